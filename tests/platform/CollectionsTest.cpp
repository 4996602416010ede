#include "Array.h"
#include "CountedSet.h"
#include "Data.h"
#include "Date.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableData.h"
#include "MutableDictionary.h"
#include "MutableIndexSet.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"
#include "Value.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts its own destructions, to see what a collection releases.
class Probe : public Object {
public:
    static Ref<Probe> make(int* deaths) { return Ref<Probe>::adopt(new Probe(deaths)); }

protected:
    ~Probe() override { ++*m_deaths; }

private:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    int* m_deaths;
};

TEST(CollectionsTest, CopyAnswersSelfForImmutableAndNewImmutableForMutable)
{
    struct Case {
        const char* name;
        Ref<Object> immutable;
        Ref<Object> mutableKind;
        const Class& immutableClass;
        const Class& mutableClass;
    };
    const Case cases[] = {
        {"string", str("a"), MutableString::make("a"), String::staticClass(), MutableString::staticClass()},
        {"data", Data::make("x"), MutableData::make("x"), Data::staticClass(), MutableData::staticClass()},
        {"array", Array::make({str("a")}), MutableArray::make({str("a")}), Array::staticClass(),
            MutableArray::staticClass()},
        {"dictionary", Dictionary::make({{"k", str("v")}}), MutableDictionary::make({{"k", str("v")}}),
            Dictionary::staticClass(), MutableDictionary::staticClass()},
        {"set", Set::make({str("a")}), MutableSet::make({str("a")}), Set::staticClass(), MutableSet::staticClass()},
        {"index set", IndexSet::fromIndexes({1, 2}), MutableIndexSet::fromIndexes({1, 2}), IndexSet::staticClass(),
            MutableIndexSet::staticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.immutable->copy().get(), c.immutable.get());
        const Ref<Object> copied = c.mutableKind->copy();
        EXPECT_NE(copied.get(), c.mutableKind.get());
        EXPECT_TRUE(copied->isMemberOfClass(c.immutableClass));
        EXPECT_TRUE(copied->isEqual(c.mutableKind.get()));
        EXPECT_TRUE(c.immutable->isEqual(c.mutableKind.get()));
        EXPECT_EQ(c.immutable->hash(), c.mutableKind->hash());
        for (const Ref<Object>& source : {c.immutable, c.mutableKind}) {
            const Ref<Object> mutableCopy = source->mutableCopy();
            EXPECT_NE(mutableCopy.get(), source.get());
            EXPECT_TRUE(mutableCopy->isMemberOfClass(c.mutableClass));
            EXPECT_TRUE(mutableCopy->isEqual(source.get()));
        }
    }
}

TEST(CollectionsTest, DictionaryCopiesKeysAndKeepsInsertionOrder)
{
    Ref<MutableString> key = MutableString::make("b");
    Ref<MutableDictionary> dictionary = MutableDictionary::make();
    dictionary->setObject(Number::fromInt(2), key);
    dictionary->setObject(Number::fromInt(1), "a");
    key->setString("changed"); // the stored key is a copy and keeps "b"
    EXPECT_EQ(dictionary->numberForKey("b")->intValue(), 2);
    EXPECT_FALSE(dictionary->containsKey("changed"));

    dictionary->setObject(Number::fromInt(3), "b"); // replacing keeps the place
    dictionary->setObject(str("z"), "c");
    QStringList order;
    for (const auto& [k, v] : *dictionary)
        order << k->description() + QLatin1Char('=') + v->description();
    EXPECT_EQ(order, QStringList({"b=3", "a=1", "c=z"}));

    dictionary->removeObjectForKey("a");
    EXPECT_EQ(dictionary->allKeys()->componentsJoinedByString(","), "b,c");
    EXPECT_EQ(dictionary->stringForKey("c"), "z");
    EXPECT_TRUE(dictionary->stringForKey("b").isNull()); // not a string
    EXPECT_FALSE(dictionary->objectForKey("missing"));
    EXPECT_THROW(dictionary->setObject(nullptr, "k"), Exception);

    // Numbers as keys: 1 and 1.0 are the same key.
    dictionary->setObject(str("one"), Number::fromInt(1));
    dictionary->setObject(str("uno"), Number::fromDouble(1.0));
    EXPECT_EQ(dictionary->count(), 3u);
    EXPECT_EQ(dictionary->objectForKeyAs<String>(Number::fromBool(true).get())->string(), "uno");
}

TEST(CollectionsTest, EqualityIsByContentInAnyOrderForDictionariesAndSets)
{
    const Ref<Dictionary> a = Dictionary::make({{"x", Number::fromInt(1)}, {"y", str("s")}});
    const Ref<Dictionary> b = Dictionary::make({{"y", str("s")}, {"x", Number::fromDouble(1.0)}});
    const Ref<Dictionary> c = Dictionary::make({{"y", str("t")}, {"x", Number::fromInt(1)}});
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_TRUE(Set::make({str("a"), str("b")})->isEqual(Set::make({str("b"), str("a"), str("a")}).get()));
    EXPECT_FALSE(Set::make({str("a")})->isEqual(Array::make({str("a")}).get()));
    EXPECT_FALSE(Array::make({str("a"), str("b")})->isEqual(Array::make({str("b"), str("a")}).get()));
}

TEST(CollectionsTest, DescriptionsNestInThePlainForm)
{
    const Ref<Array> array = Array::make({str("a"), str("two words"),
        Dictionary::make({{"key", Array::make({Number::fromInt(1)})}, {"", Null::ref()}}), Array::make()});
    EXPECT_EQ(array->description(),
        "(\n"
        "    a,\n"
        "    \"two words\",\n"
        "    {\n"
        "        key = (\n"
        "            1\n"
        "        );\n"
        "        \"\" = <null>;\n"
        "    },\n"
        "    (\n"
        "    )\n"
        ")");
    EXPECT_EQ(str("two words")->description(), "two words");
    EXPECT_EQ(Set::make({str("a"), str("b\"c")})->description(), "{(\n    a,\n    \"b\\\"c\"\n)}");
    EXPECT_EQ(Data::make(QByteArray::fromHex("0102abcdef"))->description(), "<0102abcd ef>");
}

TEST(CollectionsTest, MutableArrayRaisesOnNilAndBadIndexes)
{
    Ref<MutableArray> array = MutableArray::make({str("a"), str("b")});
    array->insertObject(str("c"), 2);
    EXPECT_EQ(array->componentsJoinedByString(""), "abc");
    try {
        (void)array->objectAtIndex(5);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), ExceptionName::Range);
        EXPECT_EQ(e.reason(), "*** -[MutableArray objectAtIndex:]: index 5 beyond bounds [0 .. 2]");
    }
    EXPECT_THROW(array->insertObject(str("d"), 4), Exception);
    EXPECT_THROW(array->addObject(nullptr), Exception);
    EXPECT_THROW(Array::make({str("a"), nullptr}), Exception);

    array->addObjectsFromArray(*array);
    array->removeObject(str("a").get());
    EXPECT_EQ(array->componentsJoinedByString(""), "bcbc");
    EXPECT_EQ(array->indexOfObject(str("c").get()), 1u);
    EXPECT_EQ(array->indexOfObject(str("zz").get()), Range::NotFound);
    array->sort([](const Object& x, const Object& y) { return x.description() < y.description(); });
    EXPECT_EQ(array->componentsJoinedByString(""), "bbcc");
}

TEST(CollectionsTest, CollectionsReleaseWhatTheyRemove)
{
    int deaths = 0;
    {
        Ref<MutableArray> array = MutableArray::make({Probe::make(&deaths), Probe::make(&deaths)});
        array->removeObjectAtIndex(0);
        EXPECT_EQ(deaths, 1);
        Ref<MutableDictionary> dictionary = MutableDictionary::make({{"p", Probe::make(&deaths)}});
        dictionary->removeObjectForKey("p");
        EXPECT_EQ(deaths, 2);
        Ref<MutableSet> set = MutableSet::make({Probe::make(&deaths)});
        Ref<CountedSet> counted = CountedSet::make();
        Ref<Object> probe = Probe::make(&deaths);
        counted->addObject(probe);
        counted->addObject(probe);
        probe.reset();
        counted->removeObject(counted->anyObject().get());
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(counted->countForObject(counted->anyObject().get()), 1u);
        counted->removeObject(counted->anyObject().get());
        EXPECT_EQ(deaths, 3);
    }
    EXPECT_EQ(deaths, 5);
}

// Sees, as it goes, what the dictionary that held it answers.
class Watcher : public Object {
public:
    static Ref<Watcher> make(const Dictionary* dictionary, std::size_t* countSeen, bool* stillFound)
    {
        return Ref<Watcher>::adopt(new Watcher(dictionary, countSeen, stillFound));
    }

protected:
    ~Watcher() override
    {
        *m_countSeen = m_dictionary->count();
        *m_stillFound = bool(m_dictionary->objectForKey("w"));
    }

private:
    Watcher(const Dictionary* dictionary, std::size_t* countSeen, bool* stillFound)
        : m_dictionary(dictionary), m_countSeen(countSeen), m_stillFound(stillFound)
    {
    }
    const Dictionary* m_dictionary;
    std::size_t* m_countSeen;
    bool* m_stillFound;
};

TEST(CollectionsTest, DictionaryKeepsOrderAndKeysThroughLongRunsOfChanges)
{
    // Against a plain ordered list of what it should hold: small and large sizes, removals in the
    // middle and at the end, keys coming back, and long runs of removals that leave more gaps
    // than entries.
    Ref<MutableDictionary> dictionary = MutableDictionary::makeWithCapacity(4);
    std::vector<std::pair<QString, int>> expected;
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        // Phases of mostly adding and mostly removing, so the size swings between 0 and 40.
        const bool removing = (step / 250) % 2 == 1 ? next(4) != 0 : next(4) == 0;
        const QString key = QStringLiteral("k%1").arg(next(40));
        auto place = std::find_if(expected.begin(), expected.end(), [&](const auto& entry) { return entry.first == key; });
        if (removing) {
            dictionary->removeObjectForKey(key);
            if (place != expected.end())
                expected.erase(place);
        } else {
            dictionary->setObject(Number::fromInt(step), key);
            if (place != expected.end())
                place->second = step;
            else
                expected.emplace_back(key, step);
        }
        ASSERT_EQ(dictionary->count(), expected.size()) << "step " << step;
        const QString probe = QStringLiteral("k%1").arg(next(40));
        const auto wanted = std::find_if(expected.begin(), expected.end(), [&](const auto& entry) { return entry.first == probe; });
        const Ref<Number> found = dictionary->numberForKey(probe);
        ASSERT_EQ(bool(found), wanted != expected.end()) << "step " << step << " key " << probe.toStdString();
        if (found) {
            ASSERT_EQ(found->intValue(), wanted->second) << "step " << step;
        }
        if (step % 25 == 0 || step == 2999) {
            std::vector<std::pair<QString, int>> walked;
            for (const auto& [k, v] : *dictionary)
                walked.emplace_back(k->description(), objectCast<Number>(v)->intValue());
            ASSERT_EQ(walked, expected) << "step " << step;
            const Ref<Dictionary> copied = objectCast<Dictionary>(dictionary->copy());
            ASSERT_TRUE(copied->isEqual(dictionary.get()));
            ASSERT_EQ(copied->allKeys()->componentsJoinedByString(","), dictionary->allKeys()->componentsJoinedByString(","));
        }
    }
}

TEST(CollectionsTest, ARemovedValueGoesAfterItsEntry)
{
    // What a value's release runs may look at the dictionary: the entry is gone by then.
    for (const int others : {0, 3, 12}) {
        Ref<MutableDictionary> dictionary = MutableDictionary::make();
        std::size_t countSeen = 99;
        bool stillFound = true;
        for (int i = 0; i < others; ++i)
            dictionary->setObject(Number::fromInt(i), QStringLiteral("a%1").arg(i));
        dictionary->setObject(Watcher::make(dictionary.get(), &countSeen, &stillFound), "w");
        dictionary->setObject(Number::fromInt(0), "z"); // so that the entry is not the last one
        dictionary->removeObjectForKey("w");
        EXPECT_EQ(countSeen, std::size_t(others + 1)) << others;
        EXPECT_FALSE(stillFound) << others;
    }
}

TEST(CollectionsTest, SetsKeepFirstMemberAndInsertionOrder)
{
    Ref<MutableString> first = MutableString::make("a");
    Ref<MutableSet> set = MutableSet::make({first, str("b")});
    set->addObject(str("a"));
    EXPECT_EQ(set->count(), 2u);
    EXPECT_EQ(set->member(str("a").get()).get(), first.get());
    set->unionSet(*Set::make({str("c"), str("b")}));
    EXPECT_EQ(set->allObjects()->componentsJoinedByString(","), "a,b,c");
    set->intersectSet(*Set::make({str("c"), str("a")}));
    EXPECT_EQ(set->allObjects()->componentsJoinedByString(","), "a,c");
    set->minusSet(*set);
    EXPECT_TRUE(set->isEmpty());
}

TEST(CollectionsTest, IndexSetMergesRangesAndShifts)
{
    Ref<MutableIndexSet> set = MutableIndexSet::fromIndexes({0, 1, 2, 5, 7, 8});
    EXPECT_EQ(set->ranges(), (std::vector<Range>{{0, 3}, {5, 1}, {7, 2}}));
    EXPECT_EQ(set->count(), 6u);
    set->addIndex(6);
    EXPECT_EQ(set->ranges(), (std::vector<Range>{{0, 3}, {5, 4}}));
    set->removeIndexesInRange({1, 5});
    EXPECT_EQ(set->ranges(), (std::vector<Range>{{0, 1}, {6, 3}}));
    EXPECT_EQ(set->firstIndex(), 0u);
    EXPECT_EQ(set->lastIndex(), 8u);
    EXPECT_EQ(set->indexGreaterThanIndex(0), 6u);
    EXPECT_EQ(set->indexLessThanIndex(6), 0u);
    EXPECT_EQ(set->indexGreaterThanIndex(8), Range::NotFound);
    EXPECT_TRUE(set->containsIndexesInRange({6, 3}));
    EXPECT_FALSE(set->containsIndexesInRange({5, 2}));

    std::vector<std::uint32_t> walked(set->begin(), set->end());
    EXPECT_EQ(walked, (std::vector<std::uint32_t>{0, 6, 7, 8}));

    struct Shift {
        const char* name;
        std::initializer_list<std::uint32_t> indexes;
        std::uint32_t at;
        std::int64_t delta;
        std::vector<Range> expected;
    };
    const Shift shifts[] = {
        {"right splits a run", {0, 6, 7, 8}, 7, 2, {{0, 1}, {6, 1}, {9, 2}}},
        {"left removes the gap and merges", {0, 3, 6, 7, 8}, 6, -5, {{0, 4}}},
        {"left below 0 removes down to 0", {0, 1, 2, 3, 4, 5}, 3, -10, {{0, 3}}},
        {"right from 0 moves everything", {0, 1, 2, 5}, 0, 1, {{1, 3}, {6, 1}}},
    };
    for (const Shift& shift : shifts) {
        SCOPED_TRACE(shift.name);
        Ref<MutableIndexSet> shifted = MutableIndexSet::fromIndexes(shift.indexes);
        shifted->shiftIndexesStartingAtIndex(shift.at, shift.delta);
        EXPECT_EQ(shifted->ranges(), shift.expected);
    }

    Ref<MutableIndexSet> top = MutableIndexSet::make();
    top->addIndex(Range::NotFound - 1);
    top->shiftIndexesStartingAtIndex(0, 1); // pushed past the maximum: dropped
    EXPECT_TRUE(top->isEmpty());
    EXPECT_THROW(top->addIndex(Range::NotFound), Exception);
    EXPECT_EQ(IndexSet::make()->firstIndex(), Range::NotFound);
}

TEST(CollectionsTest, DateConvertsBetweenReferenceUnixAndQDateTime)
{
    const Ref<Date> reference = Date::make(0);
    EXPECT_EQ(reference->toQDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(reference->description(), "2001-01-01 00:00:00 +0000");
    EXPECT_EQ(reference->unixTime(), 978307200.0);
    const QDateTime moment(QDate(2008, 10, 24), QTime(15, 30), QTimeZone(7200));
    const Ref<Date> date = Date::fromQDateTime(moment);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), 246547800.0);
    EXPECT_EQ(date->toQDateTime(), moment);
    EXPECT_TRUE(Date::fromUnixTime(date->unixTime())->isEqual(date.get()));
    EXPECT_FALSE(Date::fromQDateTime(QDateTime()));
    EXPECT_EQ(Date::distantPast()->compare(*Date::now()), ComparisonResult::Ascending);
}

TEST(CollectionsTest, ValuesAndNullCompareByKindAndContent)
{
    EXPECT_TRUE(Value::fromPoint({3, 4.5f})->isEqual(Value::fromPoint({3, 4.5f}).get()));
    EXPECT_FALSE(Value::fromPoint({3, 4})->isEqual(Value::fromSize({3, 4}).get()));
    EXPECT_EQ(Value::fromPoint({0.0f, 1})->hash(), Value::fromPoint({-0.0f, 1})->hash());
    EXPECT_STREQ(Value::fromRange({5, 10})->objCType(), "{_NSRange=II}");
    EXPECT_STREQ(Value::fromRect({})->objCType(), "{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    EXPECT_EQ(Value::fromRect(Rect::makeXYWH(0, 0.5f, 10, 20))->description(), "{{0, 0.5}, {10, 20}}");
    EXPECT_EQ(Value::fromSize({1, 2})->rangeValue(), Range{});
    EXPECT_EQ(Null::null(), Null::ref().get());
    EXPECT_EQ(Null::null()->copy().get(), Null::null());
}

} // namespace

TEST(MutableDataTest, AppendsKeepEveryByteWhenTheBufferGrows)
{
    // Many small appends, then the data appended to itself: the second must read its own bytes
    // from before the buffer moved.
    const Ref<MutableData> data = MutableData::make();
    QByteArray expected;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray piece = QByteArray::number(i) + ',';
        data->appendBytes(piece.constData(), piece.size());
        expected += piece;
    }
    ASSERT_EQ(data->bytes(), expected);
    data->appendData(data->bytes());
    EXPECT_EQ(data->bytes(), expected + expected);
    data->appendBytes(data->bytes().constData() + 1, 3);
    EXPECT_EQ(data->bytes(), expected + expected + expected.mid(1, 3));
    data->appendBytes(nullptr, 0);
    EXPECT_EQ(data->length(), 2 * expected.size() + 3);
}
