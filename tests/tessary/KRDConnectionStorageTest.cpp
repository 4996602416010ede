#include "KRDConnectionStorage.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRUUndoManager.h"

#include "TessaryConnectionTestSupport.h"
#include "TessaryTestDrawable.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Set.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString connectionStorageReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

struct ConnectionStorageFixture {
    Ref<TessaryConnectionTestHost> host = TessaryConnectionTestHost::make();
    Ref<TessaryTestDrawable> a = host->addDrawable(Rect::makeXYWH(0, 0, 100, 50));
    Ref<TessaryTestDrawable> b = host->addDrawable(Rect::makeXYWH(300, 0, 100, 50));
    Ref<TessaryTestDrawable> c = host->addDrawable(Rect::makeXYWH(0, 300, 100, 50));
    KRDConnectionStorage& registry = *host->connectionStorage();
};

std::size_t recordsOf(const KRDConnectionStorage& registry, const KRDDrawableInfo* drawable)
{
    const MutableArray* records = registry.connectionInfosForDrawable(drawable);
    return records ? records->count() : 0;
}

} // namespace

TEST(KRDConnectionStorageTest, UndoingAConnectionRemovesLineAndRecordAndRedoRestoresBoth)
{
    ConnectionStorageFixture f;
    const Ref<KRDConnectionInfo> record = f.host->connect(*f.a, *f.b);
    KRDConnectionLineInfo* line = record->lineInfo();
    EXPECT_EQ(line->storage(), f.host.get()) << "the host put the line in";
    EXPECT_EQ(line->connectionInfo(), record.get());
    EXPECT_TRUE(f.registry.isDrawableConnectedToDrawable(f.a.get(), f.b.get()));
    EXPECT_TRUE(f.registry.isDrawableConnectedToDrawable(f.b.get(), f.a.get()));
    EXPECT_FALSE(f.registry.isDrawableConnectedToDrawable(f.a.get(), f.c.get()));
    EXPECT_TRUE(f.a->isConnected());
    EXPECT_FALSE(f.c->isConnected());
    EXPECT_EQ(f.registry.connectionInfosForDrawable(line), nullptr) << "a line is never a key";

    f.host->undo().undo();
    EXPECT_EQ(line->storage(), nullptr);
    EXPECT_FALSE(f.host->holds(line));
    EXPECT_FALSE(f.registry.isDrawableConnected(f.a.get()));
    EXPECT_FALSE(f.registry.isDrawableConnected(f.b.get()));
    EXPECT_EQ(f.registry.connectionInfosForDrawable(f.a.get()), nullptr) << "an empty array goes with its key";
    EXPECT_EQ(record->info1(), f.a.get()) << "a removed record stays whole";

    f.host->undo().redo();
    EXPECT_EQ(line->storage(), f.host.get());
    EXPECT_EQ(recordsOf(f.registry, f.a.get()), 1u);
    EXPECT_EQ(recordsOf(f.registry, f.b.get()), 1u);
    EXPECT_EQ(f.registry.connectionInfosForDrawable(f.b.get())->objectAtIndex(0).get(), record.get());
}

TEST(KRDConnectionStorageTest, ReplacingADrawableMovesTheRightEndOfEachConnectionAndUndoMovesThemBack)
{
    ConnectionStorageFixture f;
    const Ref<KRDConnectionInfo> fromA = f.host->connect(*f.a, *f.b);
    const Ref<KRDConnectionInfo> toA = f.host->connect(*f.c, *f.a);
    f.host->undo().removeAllActions();
    const Ref<TessaryTestDrawable> d = f.host->addDrawable(Rect::makeXYWH(600, 600, 40, 40));
    const float lengthBefore = fromA->lineInfo()->naturalSize().height;

    f.registry.replaceInfo(f.a.get(), d.get());
    EXPECT_EQ(fromA->info1(), d.get());
    EXPECT_EQ(fromA->info2(), f.b.get());
    EXPECT_EQ(toA->info1(), f.c.get());
    EXPECT_EQ(toA->info2(), d.get());
    EXPECT_FALSE(f.registry.isDrawableConnected(f.a.get()));
    EXPECT_EQ(recordsOf(f.registry, d.get()), 2u);
    EXPECT_NE(fromA->lineInfo()->naturalSize().height, lengthBefore) << "a moved end routes the line again";

    f.host->undo().undo();
    EXPECT_EQ(fromA->info1(), f.a.get());
    EXPECT_EQ(toA->info2(), f.a.get());
    EXPECT_EQ(recordsOf(f.registry, f.a.get()), 2u);
    EXPECT_FALSE(f.registry.isDrawableConnected(d.get()));
    EXPECT_EQ(fromA->lineInfo()->naturalSize().height, lengthBefore);
}

TEST(KRDConnectionStorageTest, RemovingEveryConnectionOfADrawableTakesOutTheirLines)
{
    ConnectionStorageFixture f;
    const Ref<KRDConnectionInfo> ab = f.host->connect(*f.a, *f.b);
    const Ref<KRDConnectionInfo> ca = f.host->connect(*f.c, *f.a);
    const Ref<KRDConnectionInfo> bc = f.host->connect(*f.b, *f.c);
    f.registry.removeConnectionsForInfo(f.a.get());
    EXPECT_FALSE(f.registry.isDrawableConnected(f.a.get()));
    EXPECT_FALSE(f.host->holds(ab->lineInfo()));
    EXPECT_FALSE(f.host->holds(ca->lineInfo()));
    EXPECT_TRUE(f.host->holds(bc->lineInfo()));
    EXPECT_EQ(recordsOf(f.registry, f.b.get()), 1u);
    EXPECT_EQ(f.host->removed, 2);

    const Ref<Array> among = f.registry.connectionInfosForDrawables(Array::make({f.b, f.c}).get());
    ASSERT_EQ(among->count(), 1u);
    EXPECT_EQ(among->objectAtIndex(0).get(), bc.get());
    EXPECT_EQ(f.registry.connectionInfosForDrawables(Set::make({f.b, f.a}).get())->count(), 0u);
    EXPECT_EQ(f.registry.connectionInfosForDrawables(Array::make().get())->count(), 0u);
}

TEST(KRDConnectionStorageTest, MisuseIsReportedBeforeAnythingBreaks)
{
    ConnectionStorageFixture f;
    const Ref<KRDConnectionInfo> record = f.host->connect(*f.a, *f.b);
    EXPECT_TRUE(connectionStorageReason([&] { f.registry.addConnectionInfo(record.get()); })
                    .contains("connection's lineInfo is in a storage before adding connection"));
    const Ref<KRDConnectionInfo> stray = f.host->connect(*f.a, *f.c);
    f.registry.removeConnectionInfo(stray.get());
    EXPECT_TRUE(connectionStorageReason([&] { f.registry.removeConnectionInfo(stray.get()); })
                    .contains("can't remove a connection that doesn't exist"));
    EXPECT_TRUE(connectionStorageReason([&] { f.registry.addConnectionInfo(nullptr); }).contains("connInfo"));
    EXPECT_TRUE(connectionStorageReason([&] { f.registry.replaceInfo(nullptr, f.a.get()); }).contains("oldInfo"));

    // In the program the handler lets the caller go on. What goes on must still keep every
    // record once under each of its two drawables: no second registration, no removal of what
    // is not there, and never a record without a drawable, which would stand under no key.
    testsupport::AssertionsAsInProgram asInProgram;
    const int addedBefore = f.host->added;
    f.registry.addConnectionInfo(record.get());
    EXPECT_EQ(recordsOf(f.registry, f.a.get()), 1u);
    EXPECT_EQ(f.host->added, addedBefore);
    const int removedBefore = f.host->removed;
    f.registry.removeConnectionInfo(stray.get());
    EXPECT_EQ(f.host->removed, removedBefore);
    const Ref<KRDConnectionInfo> halfMade = KRDConnectionInfo::makeForUnarchiving();
    f.registry.addConnectionInfo(halfMade.get());
    EXPECT_EQ(f.host->added, addedBefore);
    EXPECT_EQ(f.registry.p_connectionInfosAsArray()->count(), 1u);
    f.registry.setInfo1OnConnection(f.c.get(), stray.get());
    EXPECT_FALSE(f.registry.isDrawableConnected(f.c.get())) << "a record it never held is not moved in";

    f.host->undo().undo();
    EXPECT_FALSE(f.registry.isDrawableConnected(f.a.get())) << "undo replays only what happened";
    EXPECT_FALSE(f.registry.isDrawableConnected(f.c.get()));
}

TEST(KRDConnectionStorageTest, ACopiedRegistryKeepsItsOwnRecordLists)
{
    ConnectionStorageFixture f;
    f.host->connect(*f.a, *f.b);
    ConnectionStorageFixture other;
    other.registry.copyConnectionsFromStorage(&f.registry);
    ASSERT_EQ(recordsOf(other.registry, f.a.get()), 1u);
    f.host->connect(*f.a, *f.c);
    EXPECT_EQ(recordsOf(f.registry, f.a.get()), 2u);
    EXPECT_EQ(recordsOf(other.registry, f.a.get()), 1u);
}

namespace {

/// Whether the line runs between the anchors of its drawables as they stand now.
bool lineFollowsItsDrawables(const KRDConnectionInfo& record)
{
    const Point p1 = record.info1()->connectionAnchorPoint();
    const Point p2 = record.info2()->connectionAnchorPoint();
    const float length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    return std::fabs(record.lineInfo()->naturalSize().height - length) < 0.01f;
}

KRDConnectionInfo* onlyRecord(const TessaryConnectionTestHost& host)
{
    const Ref<Array> records = host.connectionStorage()->p_connectionInfosAsArray();
    return records->count() == 1 ? objectCast<KRDConnectionInfo>(records->objectAtIndex(0).get()) : nullptr;
}

} // namespace

TEST(KRDConnectionStorageTest, ARegistryReadsBackWithItsDrawablesAndLine)
{
    ConnectionStorageFixture f;
    f.host->connect(*f.a, *f.b);
    const QByteArray text = tessarytest::writeConnectionDocument(*f.host, kConnectionLinesCorrectlyAvoidCentersVersion);
    EXPECT_TRUE(text.contains("<kr:connections")) << text.constData();

    const Ref<TessaryConnectionTestHost> read = tessarytest::readConnectionDocument(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->drawables().size(), 4u);
    KRDConnectionInfo* record = onlyRecord(*read);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->info1(), read->drawables()[0].get());
    EXPECT_EQ(record->info2(), read->drawables()[1].get());
    EXPECT_EQ(record->lineInfo(), read->drawables()[3].get());
    EXPECT_EQ(record->lineInfo()->connectionInfo(), record);
    EXPECT_TRUE(read->connectionStorage()->isDrawableConnectedToDrawable(record->info2(), record->info1()));
    EXPECT_EQ(read->added, 0) << "the lines read are already in the storage";
}

TEST(KRDConnectionStorageTest, ASubsetWritesOnlyTheConnectionsItHoldsWhole)
{
    ConnectionStorageFixture f;
    const Ref<KRDConnectionInfo> record = f.host->connect(*f.a, *f.b);
    struct Case {
        const char* name;
        std::vector<Ref<Object>> members;
        bool written;
    };
    const Case cases[] = {
        {"both drawables and the line", {f.a, f.b, Ref<Object>::retain(record->lineInfo())}, true},
        {"both drawables without the line", {f.a, f.b}, false},
        {"one drawable and the line", {f.a, Ref<Object>::retain(record->lineInfo())}, false},
        {"neither drawable", {f.c}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.host->archivedSubset = Array::make(c.members);
        const QByteArray text = tessarytest::writeConnectionDocument(*f.host, kConnectionLinesCorrectlyAvoidCentersVersion);
        EXPECT_EQ(text.contains("connections"), c.written);
    }
    f.host->archivedSubset = nullptr;
    const KRAVersion older = KRDConnectionStorageFirstVersion - 1;
    const Ref<KRAXMLArchiver> archiver
        = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{older, older}, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("connection-test-document", KeyrackNamespace);
    f.registry.encodeWithXMLArchiver(*archiver, root, older);
    EXPECT_EQ(root->children, nullptr) << "older readers get no registry";
}

TEST(KRDConnectionStorageTest, DocumentsFromBeforeTheRoutingFixAreRoutedAgainWhenRead)
{
    const struct {
        KRAVersion version;
        bool routed;
    } cases[] = {{kConnectionLinesCorrectlyAvoidCentersVersion - 1, true}, {kConnectionLinesCorrectlyAvoidCentersVersion, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ConnectionStorageFixture f;
        const Ref<KRDConnectionInfo> record = f.host->connect(*f.a, *f.b);
        // Without a controller nothing routes the line after the move, so it is written stale.
        f.b->setPosition(Point{300, 200});
        ASSERT_FALSE(lineFollowsItsDrawables(*record));
        const Ref<TessaryConnectionTestHost> read
            = tessarytest::readConnectionDocument(tessarytest::writeConnectionDocument(*f.host, c.version));
        ASSERT_TRUE(read);
        KRDConnectionInfo* readRecord = onlyRecord(*read);
        ASSERT_TRUE(readRecord);
        EXPECT_EQ(lineFollowsItsDrawables(*readRecord), c.routed);
    }
}

TEST(KRDConnectionStorageTest, OlderDocumentsKeepTheRegistryInAnyNamespace)
{
    ConnectionStorageFixture f;
    f.host->connect(*f.a, *f.b);
    QByteArray text = tessarytest::writeConnectionDocument(*f.host, kConnectionLinesCorrectlyAvoidCentersVersion);
    ASSERT_TRUE(text.contains("<kr:connections"));
    // The same document as a reader of the 2009 generation before the registry's own namespace saw it.
    QByteArray older = text;
    older.replace("<kr:connections", "<connections").replace("</kr:connections>", "</connections>");
    older.replace(QByteArray::number(qulonglong(kConnectionLinesCorrectlyAvoidCentersVersion)), "92008062399");
    ASSERT_NE(older, text);
    // Lines of those documents had other path sources; this one's reader reports the version
    // and reads on, as the program does.
    testsupport::AssertionsAsInProgram asInProgram;
    const Ref<TessaryConnectionTestHost> read = tessarytest::readConnectionDocument(older);
    ASSERT_TRUE(read);
    EXPECT_TRUE(onlyRecord(*read));

    older.replace("92008062399", "89999999999");
    const Ref<TessaryConnectionTestHost> tooOld = tessarytest::readConnectionDocument(older);
    ASSERT_TRUE(tooOld);
    EXPECT_FALSE(tooOld->connectionStorage()->isDrawableConnected(tooOld->drawables()[0].get()));
}

TEST(KRDConnectionStorageTest, ARecordReadWithoutADrawableOrLineIsDroppedAndLogged)
{
    for (const char* child : {"from", "to", "with"}) {
        SCOPED_TRACE(child);
        ConnectionStorageFixture f;
        f.host->connect(*f.a, *f.b);
        QByteArray text = tessarytest::writeConnectionDocument(*f.host, kConnectionLinesCorrectlyAvoidCentersVersion);
        const QByteArray open = QByteArray("<kr:") + child;
        const int start = text.indexOf(open, text.indexOf("<kr:connection "));
        ASSERT_GE(start, 0);
        const int end = text.indexOf(">", start);
        // The reference children are empty elements: drop the whole element.
        text.remove(start, end - start + 1);
        testsupport::CapturedLog log;
        const Ref<TessaryConnectionTestHost> read = tessarytest::readConnectionDocument(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->connectionStorage()->p_connectionInfosAsArray()->count(), 0u);
        for (const Ref<KRDDrawableInfo>& drawable : read->drawables())
            EXPECT_FALSE(read->connectionStorage()->isDrawableConnected(drawable.get()));
        EXPECT_TRUE(log.messages().join('\n').contains(QString("without '%1'").arg(child))) << log.messages().join('\n').toStdString();
    }
}
