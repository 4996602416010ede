#include "CofferTestSupport.h"

#include "KRAOverlayUIDNamespace.h"
#include "KRAUIDManager.h"
#include "KRAUIDNamespace.h"

#include "KRUPairNonRetainedSecond.h"

#include "TestSupport.h"

#include "Exception.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

class KRAUIDNamespaceTest : public ::testing::Test {
protected:
    void SetUp() override { ensureArchiving(); }
    Ref<KRAUIDNamespace> m_ns = KRAUIDNamespace::make();
};

TEST_F(KRAUIDNamespaceTest, CountersStartAtZeroPerBase)
{
    std::vector<Ref<Object>> objects = {TestItem::make(), TestItem::make(), TestItem::make(), SpecialItem::make()};
    QStringList names;
    for (const Ref<Object>& object : objects)
        names.append(QString::fromUtf8(m_ns->retrieveOrCreateUIDForObject(object.get())->name));
    EXPECT_EQ(names, QStringList({"TestItem-0", "TestItem-1", "TestItem-2", "SpecialItem-0"}));
    // Asking again answers the same record.
    EXPECT_EQ(m_ns->retrieveOrCreateUIDForObject(objects[1].get()), m_ns->uidForObject(objects[1].get()));
    EXPECT_EQ(KRAUIDManager::objectForNamespace(*m_ns, "TestItem-1"), objects[1].get());
}

TEST_F(KRAUIDNamespaceTest, BaseIsTheClassForCoding)
{
    // This pair answers the plain pair as its class for coding.
    Ref<Object> first = TestItem::make();
    Ref<KRUPairNonRetainedSecond> pair = KRUPairNonRetainedSecond::make(first, first.get());
    EXPECT_STREQ(m_ns->retrieveOrCreateUIDForObject(pair.get())->name, "KRUPair-0");
}

TEST_F(KRAUIDNamespaceTest, NamesReadFromADocumentAreTaken)
{
    KRAUID* read = nullptr;
    Object* object = nullptr;
    ASSERT_TRUE(KRAUIDManager::getUID(&read, &object, *m_ns, "TestItem-0"));
    EXPECT_EQ(object, nullptr);
    Ref<TestItem> item = TestItem::make();
    KRAUIDManager::registerUID(read, item.get());
    EXPECT_STREQ(m_ns->generateUniqueIDFromBase(QStringLiteral("TestItem"))->name, "TestItem-1");
}

TEST_F(KRAUIDNamespaceTest, BasesAreCutTo31BytesWithoutSplittingCharacters)
{
    const QString ascii(40, u'a');
    EXPECT_EQ(QByteArray(m_ns->generateUniqueIDFromBase(ascii)->name), QByteArray(31, 'a') + "-0");
    // 15 two-byte characters and a third byte would be cut mid-character at 31 bytes.
    const QString accented = QString(16, QChar(0x00e9));
    const QByteArray name = m_ns->generateUniqueIDFromBase(accented)->name;
    EXPECT_TRUE(xmlCheckUTF8(reinterpret_cast<const xmlChar*>(name.constData()))) << name.constData();
    EXPECT_EQ(QString::fromUtf8(name), QString(15, QChar(0x00e9)) + QStringLiteral("-0"));
    EXPECT_EQ(KRAUIDManager::uidInNamespace(*m_ns, QString::fromUtf8(name))->name, name);
}

TEST_F(KRAUIDNamespaceTest, SecondNameKeepsTheFirstIdentifierAndResolvesToo)
{
    Ref<TestItem> item = TestItem::make();
    KRAUID* first = m_ns->retrieveOrCreateUIDForObject(item.get());
    testsupport::CapturedLog log;
    m_ns->registerName("alias-0", item.get(), false);
    EXPECT_EQ(m_ns->uidForObject(item.get()), first);
    EXPECT_EQ(m_ns->objectForName("alias-0"), item.get());
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages()[0].contains(QStringLiteral("was already registered with another name")));
}

TEST_F(KRAUIDNamespaceTest, UnregisteredNamesStayTaken)
{
    Ref<TestItem> item = TestItem::make();
    KRAUID* uid = m_ns->retrieveOrCreateUIDForObject(item.get());
    const int countBefore = item->refCount();
    KRAUIDManager::unregisterUID(uid, item.get());
    EXPECT_LT(item->refCount(), countBefore);
    EXPECT_EQ(m_ns->objectForName("TestItem-0"), nullptr);
    EXPECT_STREQ(uid->name, "TestItem-0");
    Ref<TestItem> other = TestItem::make();
    EXPECT_STREQ(m_ns->retrieveOrCreateUIDForObject(other.get())->name, "TestItem-1");
}

TEST_F(KRAUIDNamespaceTest, RegisteringANameOfAnotherObjectFailsTheAssertion)
{
    Ref<TestItem> a = TestItem::make();
    Ref<TestItem> b = TestItem::make();
    m_ns->registerName("shared-0", a.get(), false);
    EXPECT_THROW(m_ns->registerName("shared-0", b.get(), false), Exception);
}

TEST_F(KRAUIDNamespaceTest, ConsistencyCheckReportsANameTakenOverByAnotherObject)
{
    Ref<TestItem> a = TestItem::make();
    Ref<TestItem> b = TestItem::make();
    m_ns->registerName("shared-0", a.get(), false);
    testsupport::AssertionsAsInProgram inProgram;
    m_ns->registerName("shared-0", b.get(), false);
    EXPECT_EQ(m_ns->objectForName("shared-0"), b.get());
    testsupport::CapturedLog log;
    m_ns->checkDebug();
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("NameKeyHashSet and ObjectHashMap out of sync")));
}

TEST_F(KRAUIDNamespaceTest, RecordsOfAnotherNamespaceFindNothing)
{
    Ref<TestItem> item = TestItem::make();
    KRAUID* uid = m_ns->retrieveOrCreateUIDForObject(item.get());
    Ref<KRAUIDNamespace> other = KRAUIDNamespace::make();
    testsupport::CapturedLog log;
    EXPECT_EQ(other->objectForUID(uid), nullptr);
    EXPECT_EQ(m_ns->objectForUID(uid), item.get());
}

TEST_F(KRAUIDNamespaceTest, OverlayTakesNewNamesFreeInBoth)
{
    std::vector<Ref<TestItem>> loaded;
    for (int i = 0; i < 5; ++i) {
        loaded.push_back(TestItem::make());
        m_ns->retrieveOrCreateUIDForObject(loaded.back().get());
    }
    Ref<KRAOverlayUIDNamespace> overlay = KRAOverlayUIDNamespace::namespaceOverlayingNamespace(*m_ns);
    Ref<TestItem> fresh = TestItem::make();
    EXPECT_STREQ(overlay->retrieveOrCreateUIDForObject(fresh.get())->name, "TestItem-5");
    EXPECT_EQ(m_ns->uidForObject(fresh.get()), nullptr);
    EXPECT_EQ(m_ns->p_readUIDForName("TestItem-5"), nullptr);
    // Lookups reach the overlaid namespace.
    EXPECT_EQ(overlay->objectForUID(m_ns->uidForObject(loaded[2].get())), loaded[2].get());
    EXPECT_EQ(overlay->objectForName("TestItem-3"), loaded[3].get());
    EXPECT_EQ(overlay->uidForObject(loaded[0].get()), m_ns->uidForObject(loaded[0].get()));
    EXPECT_THROW(overlay->registerName("TestItem-1", fresh.get(), false), Exception);
}

TEST_F(KRAUIDNamespaceTest, ManagerStringLookupsFindIdentifiersOfUpTo63Bytes)
{
    Ref<TestItem> item = TestItem::make();
    const QByteArray name(63, 'n');
    m_ns->registerName(name.constData(), item.get(), false);
    EXPECT_EQ(KRAUIDManager::objectForNamespace(*m_ns, QString::fromLatin1(name)), item.get());
    EXPECT_EQ(KRAUIDManager::objectForNamespace(*m_ns, QString::fromLatin1(name + "extra")), item.get());
    EXPECT_STREQ(KRAUIDManager::uidNameForObject(item.get(), *m_ns), name.constData());
    Ref<TestItem> created = TestItem::make();
    KRAUID* uid = KRAUIDManager::createUIDForObject(created.get(), *m_ns, QStringLiteral("Base"));
    EXPECT_STREQ(uid->name, "Base-0");
    EXPECT_EQ(KRAUIDManager::objectForUID(uid), created.get());
}

TEST_F(KRAUIDNamespaceTest, ManyRecordsStayFoundWhileTheTablesGrowAndObjectsLeave)
{
    // Enough objects for the tables to grow several times, read as a document's identifiers are:
    // the record first, then the object registered under its name.
    constexpr int count = 3000;
    std::vector<Ref<TestItem>> items;
    std::vector<KRAUID*> records;
    for (int i = 0; i < count; ++i) {
        items.push_back(TestItem::make());
        const QByteArray name = "Item-" + QByteArray::number(i);
        KRAUID* uid = nullptr;
        Object* registered = nullptr;
        ASSERT_TRUE(KRAUIDManager::getUID(&uid, &registered, *m_ns, name.constData()));
        EXPECT_EQ(registered, nullptr);
        records.push_back(uid);
        // A lookup of another name in between, as decoding the object's children makes.
        m_ns->uidForName(("Child-" + QByteArray::number(i)).constData());
        KRAUIDManager::registerUID(uid, items.back().get(), false);
    }
    // Every third object leaves, in an order that is not the order they came in.
    std::vector<bool> left(count, false);
    for (int step = 0; step < count; ++step) {
        const int i = int((std::int64_t(step) * 1237) % count);
        if (i % 3 != 0)
            continue;
        const int countBefore = items[i]->refCount();
        KRAUIDManager::unregisterUID(records[i], items[i].get());
        EXPECT_LT(items[i]->refCount(), countBefore);
        left[i] = true;
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const QByteArray name = "Item-" + QByteArray::number(i);
        // Records keep their address and their name, registered or not.
        EXPECT_EQ(m_ns->p_readUIDForName(name.constData()), records[i]);
        EXPECT_EQ(QByteArray(records[i]->name), name);
        EXPECT_EQ(m_ns->uidForObject(items[i].get()), left[i] ? nullptr : records[i]);
        EXPECT_EQ(m_ns->objectForName(name.constData()), left[i] ? nullptr : items[i].get());
    }
    // An object that left can come back under its name.
    KRAUIDManager::registerUID(records[0], items[0].get(), false);
    EXPECT_EQ(m_ns->uidForObject(items[0].get()), records[0]);
    EXPECT_EQ(m_ns->objectForName("Item-0"), items[0].get());
    EXPECT_EQ(m_ns->p_readUIDForName("Item-3000"), nullptr);
}

} // namespace

namespace {

// A document may name an object with any text. Names are kept in blocks of their own; names
// around and beyond a block's size must neither run into one another nor move.
TEST(KRAUIDNamespaceNamesTest, NamesOfEveryLengthKeepTheirText)
{
    ensureArchiving();
    const Ref<KRAUIDNamespace> ns = KRAUIDNamespace::make();
    const int lengths[] = {1, 16000, 383, 16384, 16385, 40000, 0, 7, 16383, 2};
    std::vector<QByteArray> names;
    std::vector<KRAUID*> records;
    for (const int length : lengths) {
        // Each name of its own letter, so that a name running into the next one shows.
        QByteArray name(length, char('a' + names.size()));
        name.prepend("n-");
        names.push_back(name);
        records.push_back(ns->uidForName(name.constData()));
        ASSERT_NE(records.back(), nullptr);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].size());
        EXPECT_EQ(QByteArray(records[i]->name), names[i]);
        EXPECT_EQ(ns->p_readUIDForName(names[i].constData()), records[i]);
    }
}

} // namespace
