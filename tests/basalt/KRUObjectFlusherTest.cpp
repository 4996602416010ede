#include "KRUFlushable.h"
#include "KRUObjectFlusher.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

/// Holds `bytes` until flushed; then holds `bytesAfterFlush` and, when told to, says it can no
/// longer be flushed. Logs each flush into a shared journal.
class Picture : public Object, public KRUFlushable {
    TV_OBJECT(Picture)
public:
    static Ref<Picture> make(char name, std::uint64_t bytes, QString* journal = nullptr)
    {
        auto picture = Ref<Picture>::adopt(new Picture);
        picture->name = name;
        picture->bytes = bytes;
        picture->journal = journal;
        return picture;
    }

    bool isFlushable() const override { return flushable; }
    void flushLocalData() override
    {
        ++flushes;
        if (journal)
            journal->append(QLatin1Char(name));
        bytes = bytesAfterFlush;
        if (pinnedAfterFlush)
            flushable = false;
    }
    std::uint64_t bytesUsed() const override { return bytes; }
    QString description() const override { return QString(QLatin1Char(name)); }

    char name = '?';
    std::atomic<std::uint64_t> bytes = 0; // read by its own thread while another flushes it
    std::uint64_t bytesAfterFlush = 0;
    bool flushable = true;
    bool pinnedAfterFlush = false;
    int flushes = 0;
    QString* journal = nullptr;

private:
    Picture() = default;
};

TV_DEFINE_CLASS(Picture, Object)

/// Knows nothing of flushing.
class PlainObject : public Object {
    TV_OBJECT(PlainObject)
public:
    static Ref<PlainObject> make() { return Ref<PlainObject>::adopt(new PlainObject); }

private:
    PlainObject() = default;
};

TV_DEFINE_CLASS(PlainObject, Object)

} // namespace

TEST(KRUObjectFlusherTest, CapIsAFractionOfPhysicalMemory)
{
    const std::uint64_t memory = 64ull << 30; // more than 32 bits can count
    struct {
        float percentage;
        std::uint64_t cap;
    } const cases[] = {
        {0.0f, 16ull << 30},
        {0.001f, std::uint64_t(double(0.01f) * double(memory))},
        {25.0f, memory},
        {0.5f, 32ull << 30},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.percentage);
        EXPECT_EQ(KRUObjectFlusher::maxBytesForCachePercentage(row.percentage, memory), row.cap);
    }
}

TEST(KRUObjectFlusherTest, AddingFlushesTheLeastRecentlyTouchedFirst)
{
    QString journal;
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(1000);
    const Ref<Picture> a = Picture::make('a', 400, &journal);
    const Ref<Picture> b = Picture::make('b', 400, &journal);
    const Ref<Picture> c = Picture::make('c', 400, &journal);
    flusher->objectAddedData(a.get());
    flusher->objectAddedData(b.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 800u);
    flusher->objectTouched(a.get()); // b is now the oldest
    flusher->objectAddedData(c.get());
    EXPECT_EQ(journal, QStringLiteral("b"));
    EXPECT_EQ(flusher->totalBytesUsed(), 800u) << "b gave up all its bytes and is forgotten";
    EXPECT_EQ(flusher->description(), QStringLiteral("mData: (\n    a,\n    c\n), mMaximumMemoryToUse: 1000"));

    // b takes on data again: a is the oldest now.
    b->bytes = 400;
    flusher->objectAddedData(b.get());
    EXPECT_EQ(journal, QStringLiteral("ba"));
    flusher->objectRemoved(a.get());
    flusher->objectRemoved(b.get());
    flusher->objectRemoved(c.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 0u);
}

TEST(KRUObjectFlusherTest, AnObjectLargerThanTheCapIsRecordedAfterBoundedFlushing)
{
    QString journal;
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(1000);
    const Ref<Picture> a = Picture::make('a', 300, &journal);
    const Ref<Picture> b = Picture::make('b', 300, &journal);
    a->bytesAfterFlush = 300; // flushing frees nothing
    b->bytesAfterFlush = 300;
    flusher->objectAddedData(a.get());
    flusher->objectAddedData(b.get());
    const Ref<Picture> huge = Picture::make('h', 5000, &journal);
    flusher->objectAddedData(huge.get());
    EXPECT_EQ(journal, QStringLiteral("abab")) << "twice as many passes as flushable objects";
    EXPECT_EQ(flusher->totalBytesUsed(), 5600u);
    flusher->objectRemoved(a.get());
    flusher->objectRemoved(b.get());
    flusher->objectRemoved(huge.get());
}

TEST(KRUObjectFlusherTest, TotalsBeyondThirtyTwoBits)
{
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(10ull << 30);
    const Ref<Picture> a = Picture::make('a', 3ull << 30);
    const Ref<Picture> b = Picture::make('b', 3ull << 30);
    flusher->objectAddedData(a.get());
    flusher->objectAddedData(b.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 6ull << 30);
    EXPECT_EQ(a->flushes + b->flushes, 0) << "6 GB fit under a 10 GB cap";
    const Ref<Picture> c = Picture::make('c', 5ull << 30);
    flusher->objectAddedData(c.get());
    EXPECT_EQ(a->flushes, 1);
    EXPECT_EQ(b->flushes, 0);
    EXPECT_EQ(flusher->totalBytesUsed(), 8ull << 30);
    for (Picture* picture : {a.get(), b.get(), c.get()})
        flusher->objectRemoved(picture);
}

TEST(KRUObjectFlusherTest, ObjectsThatCannotBeFlushedAreOnlyCounted)
{
    QString journal;
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(1000);
    const Ref<Picture> pinned = Picture::make('p', 600, &journal);
    pinned->flushable = false;
    const Ref<Picture> turning = Picture::make('t', 300, &journal);
    turning->bytesAfterFlush = 200;
    turning->pinnedAfterFlush = true;
    flusher->objectAddedData(pinned.get());
    flusher->objectAddedData(turning.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 900u);

    pinned->bytes = 50;
    flusher->objectTouched(pinned.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 900u) << "touching a non-flushable object changes nothing";

    const Ref<Picture> next = Picture::make('n', 300, &journal);
    flusher->objectAddedData(next.get());
    EXPECT_EQ(journal, QStringLiteral("t"));
    EXPECT_EQ(flusher->totalBytesUsed(), 1100u) << "t stays counted with its new size";

    const Ref<Picture> more = Picture::make('m', 500, &journal);
    flusher->objectAddedData(more.get());
    EXPECT_EQ(journal, QStringLiteral("tn")) << "t is never asked again";

    flusher->objectRemoved(Picture::make('x', 5).get()); // not tracked: nothing changes
    flusher->objectAddedData(PlainObject::make().get());       // not flushable at all: ignored
    const std::uint64_t total = flusher->totalBytesUsed();
    flusher->objectRemoved(pinned.get());
    EXPECT_EQ(flusher->totalBytesUsed(), total - 600) << "the size recorded when it was added";
    for (Picture* picture : {turning.get(), next.get(), more.get()})
        flusher->objectRemoved(picture);
    EXPECT_EQ(flusher->totalBytesUsed(), 0u);
}

TEST(KRUObjectFlusherTest, RaisingTheCapFlushesNothing)
{
    QString journal;
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(100);
    const Ref<Picture> a = Picture::make('a', 80, &journal);
    flusher->objectAddedData(a.get());
    flusher->setMaxBytes(10);
    EXPECT_EQ(flusher->maxBytes(), 10u);
    EXPECT_TRUE(journal.isEmpty());
    flusher->makeRoomForObjectOfSize(0);
    EXPECT_EQ(journal, QStringLiteral("a"));
    EXPECT_EQ(flusher->totalBytesUsed(), 0u);
}

TEST(KRUObjectFlusherTest, ObjectsReportFromManyThreads)
{
    const Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(4000);
    std::vector<Ref<Picture>> pictures;
    for (int index = 0; index < 8; ++index)
        pictures.push_back(Picture::make(char('a' + index), 1000));
    std::vector<std::thread> threads;
    for (const Ref<Picture>& picture : pictures) {
        threads.emplace_back([&flusher, object = picture.get()] {
            for (int round = 0; round < 200; ++round) {
                flusher->objectAddedData(object);
                flusher->objectTouched(object);
                flusher->objectRemoved(object);
            }
            flusher->objectAddedData(object);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(flusher->totalBytesUsed(), 8000u);
    for (const Ref<Picture>& picture : pictures)
        flusher->objectRemoved(picture.get());
    EXPECT_EQ(flusher->totalBytesUsed(), 0u);
}
