#include "KRUDataRepresentation.h"

#include "KRUBufferedInputStreamProtocol.h"
#include "KRUFileInputStream.h"
#include "KRUHash.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUMemoryInputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "Data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace streamtest;

namespace {

/// The bytes of a file, with a length that may claim more than the file holds.
class FileTestRepresentation : public KRUDataRepresentation {
    TV_OBJECT(FileTestRepresentation)
public:
    static Ref<FileTestRepresentation> create(const QString& path, std::int64_t length, bool readable = true)
    {
        Ref<FileTestRepresentation> r = Ref<FileTestRepresentation>::adopt(new FileTestRepresentation);
        r->path = path;
        r->length = length;
        r->readable = readable;
        return r;
    }
    QString path;
    std::int64_t length = 0;
    bool readable = true;
    mutable std::atomic<int> streamsOpened{0};

    bool isReadable() const override { return readable; }
    std::int64_t dataLength() const override { return length; }
    Ref<KRUInputStream> inputStream() const override
    {
        ++streamsOpened;
        return KRUFileInputStream::createWithPath(path, 0);
    }

protected:
    FileTestRepresentation() = default;
protected:
    ~FileTestRepresentation() override = default;
};
TV_DEFINE_CLASS(FileTestRepresentation, KRUDataRepresentation)

/// Leaves length and stream to the base.
class AbstractRepresentation : public KRUDataRepresentation {
    TV_OBJECT(AbstractRepresentation)
public:
    static Ref<AbstractRepresentation> create() { return Ref<AbstractRepresentation>::adopt(new AbstractRepresentation); }

protected:
    AbstractRepresentation() = default;
protected:
    ~AbstractRepresentation() override = default;
};
TV_DEFINE_CLASS(AbstractRepresentation, KRUDataRepresentation)

/// Answers at most a few bytes a call, as a decrypting or inflating stream may.
class TricklingInputStream : public KRUInputStream {
    TV_OBJECT(TricklingInputStream)
public:
    static Ref<TricklingInputStream> create(const Ref<KRUInputStream>& stream)
    {
        return Ref<TricklingInputStream>::adopt(new TricklingInputStream(stream));
    }
    std::int64_t offset() const override { return mStream->offset(); }
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override
    {
        return mStream->readToBuffer(buffer, std::min<std::uint32_t>(size, 100));
    }
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t) override {}
    void disableSystemCaching() override {}
    void enableSystemCaching() override {}
    void close() override { mStream->close(); }
    Ref<KRUInputStream> closeLocalStream() override { return mStream; }

protected:
    explicit TricklingInputStream(Ref<KRUInputStream> stream) : mStream(std::move(stream)) {}

private:
    Ref<KRUInputStream> mStream;
protected:
    ~TricklingInputStream() override = default;
};
TV_DEFINE_CLASS(TricklingInputStream, KRUInputStream)

/// Bytes in memory read through a trickling stream.
class TricklingRepresentation : public KRUDataRepresentation {
    TV_OBJECT(TricklingRepresentation)
public:
    static Ref<TricklingRepresentation> create(const QByteArray& bytes)
    {
        Ref<TricklingRepresentation> r = Ref<TricklingRepresentation>::adopt(new TricklingRepresentation);
        r->data = Data::make(bytes);
        return r;
    }
    Ref<Data> data;

    std::int64_t dataLength() const override { return data->length(); }
    Ref<KRUInputStream> inputStream() const override
    {
        return TricklingInputStream::create(KRUMemoryInputStream::create(data));
    }

protected:
    TricklingRepresentation() = default;
protected:
    ~TricklingRepresentation() override = default;
};
TV_DEFINE_CLASS(TricklingRepresentation, KRUDataRepresentation)

Ref<KRUMemoryDataRepresentation> memory(const QByteArray& bytes)
{
    return KRUMemoryDataRepresentation::create(Data::make(bytes));
}

} // namespace

TEST(KRUDataRepresentationTest, MemoryRepresentationsCompareByContent)
{
    const QByteArray bytes = pattern(10000);
    const Ref<KRUMemoryDataRepresentation> a = memory(bytes);
    const Ref<KRUMemoryDataRepresentation> b = memory(bytes);
    EXPECT_FALSE(a->hasSameLocationAs(b.get()));
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(memory(bytes.left(9999)).get()));
    EXPECT_FALSE(a->isEqual(Data::make(bytes).get()));

    const Ref<Data> shared = Data::make(bytes);
    const Ref<KRUMemoryDataRepresentation> c = KRUMemoryDataRepresentation::create(shared);
    EXPECT_TRUE(c->hasSameLocationAs(KRUMemoryDataRepresentation::create(shared).get()));
    EXPECT_EQ(c->data().get(), shared.get());
    EXPECT_EQ(c->dataLength(), 10000);
    EXPECT_EQ(c->encodedLength(), 10000);
    EXPECT_FALSE(c->isEncrypted());
}

TEST(KRUDataRepresentationTest, HashReadsOnlyTheBeginningAndTheLength)
{
    QByteArray first = pattern(9000);
    QByteArray second = first;
    second[8000] = char(second[8000] ^ 1);
    const Ref<KRUMemoryDataRepresentation> a = memory(first);
    const Ref<KRUMemoryDataRepresentation> b = memory(second);
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(b.get()));
    second[100] = char(second[100] ^ 1);
    EXPECT_NE(a->hash(), memory(second)->hash());

    // An empty representation hashes its 8 length bytes alone.
    const std::uint8_t zeros[8] = {};
    EXPECT_EQ(memory(QByteArray())->hash(), std::size_t(KRUHash(zeros, 8)));
    QByteArray expected = QByteArray("abc") + QByteArray(7, '\0') + QByteArray(1, '\3');
    EXPECT_EQ(memory("abc")->hash(), std::size_t(KRUHash(expected.constData(), 11)));
}

TEST(KRUDataRepresentationTest, StreamsThatAnswerInPiecesHashAlike)
{
    const QByteArray bytes = pattern(10000);
    const Ref<TricklingRepresentation> trickling = TricklingRepresentation::create(bytes);
    const Ref<KRUMemoryDataRepresentation> same = memory(bytes);
    EXPECT_TRUE(trickling->isEqual(same.get()));
    EXPECT_EQ(trickling->hash(), same->hash());
}

TEST(KRUDataRepresentationTest, DifferentKindsCompareByContent)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(600000);
    writeFile(path, bytes);
    const Ref<FileTestRepresentation> file = FileTestRepresentation::create(path, bytes.size());
    const Ref<KRUMemoryDataRepresentation> same = memory(bytes);
    EXPECT_TRUE(file->isEqual(same.get()));
    EXPECT_TRUE(same->isEqual(file.get()));
    EXPECT_EQ(file->hash(), same->hash());
    QByteArray changed = bytes;
    changed[599999] = 'x';
    EXPECT_FALSE(file->isEqual(memory(changed).get()));

    // A file shorter than its claimed length ends early: not equal.
    const Ref<FileTestRepresentation> claimsMore = FileTestRepresentation::create(path, bytes.size() + 1);
    EXPECT_FALSE(claimsMore->isEqual(memory(bytes + "!").get()));

    const Ref<FileTestRepresentation> unreadable = FileTestRepresentation::create(path, bytes.size(), false);
    EXPECT_FALSE(unreadable->isEqual(same.get()));
    EXPECT_EQ(unreadable->hash(), 0u);
    EXPECT_EQ(unreadable->streamsOpened.load(), 0);

    // Empty representations of any kind are equal.
    const QString empty = folder.filePath(QStringLiteral("empty"));
    writeFile(empty, QByteArray());
    EXPECT_TRUE(FileTestRepresentation::create(empty, 0)->isEqual(memory(QByteArray()).get()));
}

TEST(KRUDataRepresentationTest, HashIsComputedOnceAlsoFromManyThreads)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(5000));
    const Ref<FileTestRepresentation> file = FileTestRepresentation::create(path, 5000);
    std::vector<std::size_t> hashes(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < hashes.size(); ++i)
        threads.emplace_back([&, i] { hashes[i] = file->hash(); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t hash : hashes)
        EXPECT_EQ(hash, memory(pattern(5000))->hash());
    EXPECT_EQ(file->streamsOpened.load(), 1);
}

TEST(KRUDataRepresentationTest, MemoryStreamsIgnoreTheBufferSize)
{
    const Ref<KRUMemoryDataRepresentation> representation = memory(pattern(10000));
    const Ref<KRUBufferedInputStreamProtocol> stream = representation->bufferedInputStreamWithBufferSize(16);
    const std::uint8_t* lent = nullptr;
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 0xFFFFFFFF), 10000u);
    EXPECT_EQ(reinterpret_cast<const char*>(lent), representation->data()->bytes().constData());
    EXPECT_EQ(readAll(*representation->inputStream(), 999), pattern(10000));
}

TEST(KRUDataRepresentationTest, LoadsAnotherRepresentationIntoMemory)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(70000);
    writeFile(path, bytes);
    const Ref<KRUMemoryDataRepresentation> loaded =
        KRUMemoryDataRepresentation::createWithDataRepresentation(FileTestRepresentation::create(path, 70000));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data()->bytes(), bytes);
    EXPECT_FALSE(KRUMemoryDataRepresentation::createWithDataRepresentation(nullptr));

    const struct {
        std::int64_t length;
        const char* reason;
    } failures[] = {
        {70001, "Couldn't read enough data"},
        {std::int64_t(1) << 32, "Attempted to load a storage that is too big"},
    };
    for (const auto& failure : failures) {
        const Raised raised = raisedBy([&] {
            KRUMemoryDataRepresentation::createWithDataRepresentation(FileTestRepresentation::create(path, failure.length));
        });
        EXPECT_EQ(raised.name, QStringLiteral("KRUMemoryDataRepresentationError"));
        EXPECT_EQ(raised.reason, QString::fromLatin1(failure.reason));
    }
}

TEST(KRUDataRepresentationTest, AbstractMethodsAreReported)
{
    const Ref<AbstractRepresentation> abstract = AbstractRepresentation::create();
    EXPECT_EQ(raisedBy([&] { abstract->dataLength(); }).name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(abstract->dataLength(), 0);
    EXPECT_FALSE(abstract->inputStream());
    EXPECT_FALSE(abstract->bufferedInputStream());
    EXPECT_EQ(log.lines().join(QString()).count(QStringLiteral("Abstract method.")), 3);
}

TEST(KRUDataRepresentationTest, ParsesItselfAsXml)
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<site>");
    for (int i = 0; i < 20000; ++i)
        xml.append("<page index=\"" + QByteArray::number(i) + "\">caf\xc3\xa9</page>");
    xml.append("</site>");
    ASSERT_GT(xml.size(), 600000); // several buffers of the default size
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site.xml"));
    writeFile(path, xml);

    for (const Ref<KRUDataRepresentation>& representation :
         {Ref<KRUDataRepresentation>(memory(xml)),
          Ref<KRUDataRepresentation>(FileTestRepresentation::create(path, xml.size()))}) {
        xmlDocPtr document = representation->xmlDocument();
        ASSERT_TRUE(document);
        const xmlNode* root = xmlDocGetRootElement(document);
        EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "site");
        EXPECT_EQ(xmlChildElementCount(const_cast<xmlNode*>(root)), 20000u);
        xmlFreeDoc(document);
    }

    xmlTextReaderPtr reader = memory(xml)->xmlReader();
    ASSERT_TRUE(reader);
    int pages = 0;
    while (xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT
            && xmlStrEqual(xmlTextReaderConstName(reader), BAD_CAST "page"))
            ++pages;
    }
    EXPECT_EQ(pages, 20000);
    xmlFreeTextReader(reader);
}

TEST(KRUDataRepresentationTest, XmlThatIsNotWellFormedRaises)
{
    for (const char* text : {"<site><page></site>", "", "not xml at all"}) {
        SCOPED_TRACE(text);
        const Raised raised = raisedBy([&] { memory(QByteArray(text))->xmlDocument(); });
        EXPECT_EQ(raised.name, QStringLiteral("KRUDataRepresentationError"));
        EXPECT_FALSE(raised.reason.isEmpty());
    }
}
