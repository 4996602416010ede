#include "KRUDebugCollections.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Set.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

/// Equal by name, hashed by name: fit for hashed collections.
class GoodKey : public Object {
    TV_OBJECT(GoodKey)
public:
    bool isEqual(const Object* other) const override { return dynamic_cast<const GoodKey*>(other); }
    std::size_t hash() const override { return 1; }
};

/// Equal by value but hashed by address: equal keys land apart.
class BadKey : public Object {
    TV_OBJECT(BadKey)
public:
    bool isEqual(const Object* other) const override { return dynamic_cast<const BadKey*>(other); }
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<BadKey*>(this)); } // usable as a key
};

/// A subclass inherits the bad pairing.
class BadKeySubclass : public BadKey {
    TV_OBJECT(BadKeySubclass)
};

/// Keeps both of the root's methods: identity equality and hash agree.
class PlainKey : public Object {
    TV_OBJECT(PlainKey)
};

/// Object is not the first base of these, so their Object part has a table of its own.
class Interface {
public:
    virtual ~Interface() = default;
    virtual void act() {}
};
class BadSecondaryKey : public Interface, public Object {
public:
    bool isEqual(const Object* other) const override { return other == this; }
};
class PlainSecondaryKey : public Interface, public Object {};

TV_DEFINE_CLASS(GoodKey, Object)
TV_DEFINE_CLASS(BadKey, Object)
TV_DEFINE_CLASS(BadKeySubclass, BadKey)
TV_DEFINE_CLASS(PlainKey, Object)

class InstalledDebugCollections {
public:
    InstalledDebugCollections() { KRUInstallDebugCollections(); }
    ~InstalledDebugCollections() { KRURemoveDebugCollections(); }
};

QStringList insertions(const CapturedLog& log)
{
    QStringList found;
    for (const QString& message : log.messages()) {
        if (message.startsWith(u"validateCollectionObject: Inserting"_s))
            found << message;
    }
    return found;
}

QString insertion(const char* objectClass, const char* collectionClass)
{
    return u"validateCollectionObject: Inserting instance of %1 which does not properly override -hash into %2"_s.arg(
        QLatin1String(objectClass), QLatin1String(collectionClass));
}

} // namespace

TEST(KRUDebugCollectionsTest, ReportsKeysThatOverrideEqualityButNotHash)
{
    const Ref<Object> good = makeRef<GoodKey>();
    const Ref<Object> bad = makeRef<BadKey>();
    const Ref<Object> badSubclass = makeRef<BadKeySubclass>();
    const Ref<Object> plain = makeRef<PlainKey>();

    {
        // Not installed: nothing is examined.
        CapturedLog log;
        MutableArray::make({bad});
        EXPECT_TRUE(log.messages().isEmpty());
    }

    InstalledDebugCollections installed;
    CapturedLog log;
    Ref<MutableArray> array = MutableArray::make();
    array->addObject(good);
    array->addObject(plain);
    array->addObject(str(u"text"_s));
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();

    array->addObject(bad);
    array->insertObject(badSubclass, 0);
    array->replaceObjectAtIndex(1, bad);
    Set::make({bad});
    MutableSet::make()->addObject(bad);
    Array::make({plain, bad});

    // Dictionaries check their keys, not their values.
    Dictionary::make({KeyValue(str(u"k"_s), bad)});
    MutableDictionary::make()->setObject(str(u"v"_s), bad);

    const QStringList expected = {insertion("BadKey", "MutableArray"), insertion("BadKeySubclass", "MutableArray"),
                                  insertion("BadKey", "MutableArray"),   insertion("BadKey", "Set"),
                                  insertion("BadKey", "MutableSet"),     insertion("BadKey", "Array"),
                                  insertion("BadKey", "MutableDictionary")};
    EXPECT_EQ(insertions(log), expected);
    // The explanation comes once per process, before the first report: only on the first run of
    // this test in the process (the only test that makes reports), never on a repeated run.
    static bool explainedByAnEarlierRun = false;
    const qsizetype explanations = explainedByAnEarlierRun ? 0 : 2;
    explainedByAnEarlierRun = true;
    if (explanations) {
        ASSERT_GE(log.messages().size(), 3);
        EXPECT_EQ(log.messages()[0],
                  u"validateCollectionObject: An object with a custom -isEqual: but no custom -hash is being put into a collection"_s);
        EXPECT_EQ(log.messages()[1], u"validateCollectionObject: Break on reportBadHash to see caller."_s);
    }
    EXPECT_EQ(log.messages().size(), expected.size() + explanations);
}

TEST(KRUDebugCollectionsTest, FindsTheNearestDefinitions)
{
    const void* equality[4];
    const void* hash[4];
    const Ref<Object> objects[] = {makeRef<PlainKey>(), makeRef<GoodKey>(), makeRef<BadKey>(), makeRef<BadKeySubclass>()};
    for (int i = 0; i < 4; ++i)
        getMethods(*objects[i], &equality[i], &hash[i]);
    EXPECT_EQ(hash[0], hash[2]);         // BadKey keeps the root's hash
    EXPECT_NE(hash[0], hash[1]);
    EXPECT_NE(equality[0], equality[2]);
    EXPECT_EQ(equality[2], equality[3]); // inherited from BadKey
    getMethods(*objects[1], nullptr, nullptr);

    const void* secondaryEquality[2];
    const void* secondaryHash[2];
    const Ref<Object> secondary[] = {makeRef<BadSecondaryKey>(), makeRef<PlainSecondaryKey>()};
    for (int i = 0; i < 2; ++i)
        getMethods(*secondary[i], &secondaryEquality[i], &secondaryHash[i]);
    EXPECT_NE(secondaryEquality[0], equality[0]);
    EXPECT_EQ(secondaryEquality[1], equality[0]);
    EXPECT_EQ(secondaryHash[0], hash[0]);
    EXPECT_EQ(secondaryHash[1], hash[0]);
}
