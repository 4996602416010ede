#include "KRUArrayAdditions.h"
#include "KRUMutableArrayAdditions.h"
#include "KRUMutablePointerSet.h"

#include "CollectionTestObjects.h"

#include "Exception.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using collectiontest::describe;
using collectiontest::EquivalentResponder;
using collectiontest::Mute;

namespace {

Ref<Array> letters(const QString& text)
{
    std::vector<Ref<Object>> objects;
    for (QChar letter : text)
        objects.push_back(str(QString(letter)));
    return Array::make(std::move(objects));
}

QStringList list(const QString& text)
{
    QStringList result;
    for (QChar letter : text)
        result << QString(letter);
    return result;
}

} // namespace

TEST(KRUArrayAdditionsTest, RemovingAnswersTheReceiverOrNil)
{
    const Ref<Array> abc = letters(QStringLiteral("abc"));
    const Ref<Array> one = letters(QStringLiteral("a"));
    const Ref<Array> empty = Array::make();
    EXPECT_EQ(arrayByRemovingObject(*abc, str("z").get()).get(), abc.get());
    EXPECT_EQ(arrayByRemovingObject(*one, str("a").get()), nullptr);
    EXPECT_EQ(arrayByRemovingLastObject(*one), nullptr);
    EXPECT_EQ(arrayByRemovingLastObject(*empty), nullptr);
    EXPECT_EQ(arrayByRemovingObjectAtIndex(*abc, Range::NotFound).get(), abc.get());
    EXPECT_EQ(arrayByRemovingObjectAtIndex(*abc, 3).get(), abc.get());
    EXPECT_EQ(arrayByRemovingObjectAtIndex(*one, 5).get(), one.get());
    EXPECT_EQ(arrayByRemovingFirstObject(*empty).get(), empty.get());

    EXPECT_EQ(describe(arrayByRemovingObject(*abc, str("b").get()).get()), list(QStringLiteral("ac")));
    EXPECT_EQ(describe(arrayByRemovingFirstObject(*abc).get()), list(QStringLiteral("bc")));
    EXPECT_EQ(describe(arrayByRemovingLastObject(*abc).get()), list(QStringLiteral("ab")));
    EXPECT_TRUE(objectCast<MutableArray>(arrayByRemovingFirstObject(*abc))) << "callers may change the result";

    // Identity: an equal but distinct element is not the one removed.
    const Ref<String> twin = str("b");
    EXPECT_EQ(arrayByRemovingObjectIdenticalTo(*abc, twin.get()).get(), abc.get());
    EXPECT_EQ(describe(arrayByRemovingObjectIdenticalTo(*abc, abc->objectAtIndex(1).get()).get()), list(QStringLiteral("ac")));
}

TEST(KRUArrayAdditionsTest, RemovingIdenticalObjectsOfAnotherArray)
{
    const Ref<Array> abca = Array::make({str("a"), str("b"), str("c")});
    const Ref<Array> withRepeat = abca->arrayByAddingObject(abca->objectAtIndex(0));
    EXPECT_EQ(arrayByRemovingObjectsIdenticalToObjectsInArray(*abca, letters(QStringLiteral("abc")).get()).get(), abca.get());
    EXPECT_EQ(arrayByRemovingObjectsIdenticalToObjectsInArray(*abca, nullptr).get(), abca.get());
    const Ref<Array> removed = arrayByRemovingObjectsIdenticalToObjectsInArray(
        *withRepeat, Array::make({withRepeat->objectAtIndex(0), withRepeat->objectAtIndex(2)}).get());
    EXPECT_EQ(describe(removed.get()), list(QStringLiteral("ba"))) << "only the first occurrence goes";

    Ref<MutableArray> receiver = MutableArray::make(withRepeat->objects());
    removeObjectsIdenticalToObjectsInArray(*receiver, *Array::make({withRepeat->objectAtIndex(0), str("b")}));
    EXPECT_EQ(describe(receiver.get()), list(QStringLiteral("bc"))) << "every occurrence of the very object";
    removeObjectsIdenticalToObjectsInArray(*receiver, *receiver);
    EXPECT_TRUE(receiver->isEmpty());
}

TEST(KRUArrayAdditionsTest, OrderedRemovalIsOneMergedWalk)
{
    const Ref<Array> abcd = letters(QStringLiteral("abcd"));
    const auto at = [&](std::size_t index) { return abcd->objectAtIndex(index); };
    struct Row {
        const char* name;
        Ref<Array> removed;
        QString left;
    };
    const Row rows[] = {
        {"[b, d]", Array::make({at(1), at(3)}), QStringLiteral("ac")},
        {"[d, b]", Array::make({at(3), at(1)}), QStringLiteral("abc")},
        {"[a, b, c, d]", abcd, QString()},
        {"equal strangers", letters(QStringLiteral("bd")), QStringLiteral("abcd")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<MutableArray> array = MutableArray::make(abcd->objects());
        removeObjectsIdenticalToObjectsInOrderedArray(*array, *row.removed);
        EXPECT_EQ(describe(array.get()), list(row.left));
    }
}

TEST(KRUArrayAdditionsTest, SetFiltersAnswerTheReceiverWhenNothingIsDropped)
{
    const Ref<Array> abc = letters(QStringLiteral("abc"));
    const Ref<Set> none = Set::make({str("x")});
    const Ref<Set> a = Set::make({str("a")});
    const Ref<Set> ab = Set::make({str("a"), str("b")});
    EXPECT_EQ(arrayWithoutObjectsInSet(*abc, none.get()).get(), abc.get());
    EXPECT_EQ(arrayWithoutObjectsInSet(*abc, nullptr).get(), abc.get());
    EXPECT_EQ(describe(arrayWithoutObjectsInSet(*abc, a.get()).get()), list(QStringLiteral("bc")));
    EXPECT_EQ(describe(arrayWithoutObjectsInSet(*abc, Set::make({str("b")}).get()).get()), list(QStringLiteral("ac")));

    EXPECT_EQ(arrayWithObjectsInSetButNotInSet(*abc, nullptr, nullptr).get(), abc.get());
    EXPECT_EQ(arrayWithObjectsInSetButNotInSet(*abc, nullptr, none.get()).get(), abc.get());
    EXPECT_EQ(describe(arrayWithObjectsInSetButNotInSet(*abc, ab.get(), a.get()).get()), list(QStringLiteral("b")));
    EXPECT_EQ(describe(arrayWithObjectsInSetButNotInSet(*abc, ab.get(), nullptr).get()), list(QStringLiteral("ab")));

    EXPECT_EQ(describe(arrayWithObjectsInSet(*abc, ab.get()).get()), list(QStringLiteral("ab")));
    EXPECT_TRUE(arrayWithObjectsInSet(*abc, nullptr)->isEmpty());

    EXPECT_EQ(firstObjectNotInSet(*abc, ab.get())->description(), QStringLiteral("c"));
    EXPECT_EQ(lastObjectNotInSet(*abc, Set::make({str("c")}).get())->description(), QStringLiteral("b"));
    EXPECT_EQ(firstObjectNotInSet(*abc, nullptr)->description(), QStringLiteral("a"));
    EXPECT_EQ(lastObjectNotInSet(*abc, nullptr)->description(), QStringLiteral("c"));
    EXPECT_EQ(firstObjectNotInSet(*abc, Set::make({str("a"), str("b"), str("c")}).get()), nullptr);
    EXPECT_EQ(firstObjectNotInSet(*Array::make(), nullptr), nullptr);
}

TEST(KRUArrayAdditionsTest, ContainedMeansTheSetsOwnTest)
{
    const Ref<Array> abc = letters(QStringLiteral("abc"));
    const Ref<String> stranger = str("a"); // the set does not keep its members alive
    const Ref<KRUMutablePointerSet> identity = KRUMutablePointerSet::make({stranger, abc->objectAtIndex(1)});
    EXPECT_EQ(describe(arrayWithoutObjectsInSet(*abc, identity.get()).get()), list(QStringLiteral("ac")))
        << "an equal stranger in an identity set drops nothing";
    EXPECT_EQ(describe(arrayWithObjectsInSet(*abc, identity.get()).get()), list(QStringLiteral("b")));
}

TEST(KRUArrayAdditionsTest, AddingNonContainedObjects)
{
    const Ref<Array> a = letters(QStringLiteral("a"));
    const Ref<Array> bba = letters(QStringLiteral("bba"));
    EXPECT_EQ(describe(arrayByAddingNonContainedObjectsFromArray(*a, bba.get()).get()), list(QStringLiteral("abb")));
    EXPECT_EQ(arrayByAddingNonContainedObjectsFromArray(*a, letters(QStringLiteral("aa")).get()).get(), a.get());
    EXPECT_EQ(arrayByAddingNonContainedObjectsFromArray(*a, nullptr).get(), a.get());
    EXPECT_EQ(arrayByAddingNonContainedObjectsFromArray(*a, Array::make().get()).get(), a.get());
    EXPECT_EQ(describe(arrayByAddingNonContainedObjectsFromArray(*a, letters(QStringLiteral("acb")).get()).get()),
              list(QStringLiteral("acb")));

    Ref<MutableArray> receiver = MutableArray::make(a->objects());
    addNonContainedObjectsFromArray(*receiver, *bba);
    EXPECT_EQ(describe(receiver.get()), list(QStringLiteral("ab")));
    addNonContainedObjectsFromArray(*receiver, *receiver);
    EXPECT_EQ(describe(receiver.get()), list(QStringLiteral("ab")));
}

TEST(KRUArrayAdditionsTest, FactoriesSkipNil)
{
    const Ref<String> x = str("x");
    const Ref<String> y = str("y");
    EXPECT_EQ(arrayWithObject(nullptr, nullptr), nullptr);
    EXPECT_EQ(describe(arrayWithObject(nullptr, x).get()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(describe(arrayWithObject(x, nullptr).get()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(describe(arrayWithObject(x, y).get()), list(QStringLiteral("xy")));

    const Ref<Array> ab = letters(QStringLiteral("ab"));
    const Ref<Array> empty = Array::make();
    EXPECT_EQ(arrayWithArrayObject(ab, nullptr).get(), ab.get());
    EXPECT_EQ(describe(arrayWithArrayObject(ab, x).get()), list(QStringLiteral("abx")));
    EXPECT_EQ(describe(arrayWithArrayObject(empty, x).get()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(describe(arrayWithArrayObject(nullptr, x).get()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(arrayWithArrayObject(empty, nullptr), nullptr);

    EXPECT_EQ(describe(arrayWithArrayArray(ab, letters(QStringLiteral("cd"))).get()), list(QStringLiteral("abcd")));
    EXPECT_EQ(arrayWithArrayArray(ab, empty).get(), ab.get());
    EXPECT_EQ(arrayWithArrayArray(nullptr, ab).get(), ab.get());
    EXPECT_EQ(arrayWithArrayArray(empty, nullptr), nullptr);
}

TEST(KRUArrayAdditionsTest, CopiedContentsAndReverse)
{
    const Ref<MutableString> text = MutableString::make(QStringLiteral("t"));
    const Ref<Array> source = Array::make({text, str("u")});
    const Ref<Array> copied = arrayWithCopiedContentsOfArray(*source);
    const Ref<MutableArray> mutableCopied = mutableArrayWithCopiedContentsOfArray(*source);
    EXPECT_FALSE(objectCast<MutableArray>(copied));
    for (const Ref<Array>& copy : {copied, Ref<Array>(mutableCopied)}) {
        EXPECT_NE(copy->objectAtIndex(0).get(), text.get());
        EXPECT_TRUE(copy->isEqual(source.get()));
    }
    EXPECT_EQ(describe(arrayWithReverseOfArray(letters(QStringLiteral("abc")).get()).get()), list(QStringLiteral("cba")));
    EXPECT_EQ(arrayWithReverseOfArray(nullptr), nullptr);
}

TEST(KRUArrayAdditionsTest, LookupsByIndexIdentityAndOrder)
{
    const Ref<Array> abcd = letters(QStringLiteral("abcd"));
    EXPECT_EQ(describe(objectsAtIndexes(*abcd, *IndexSet::fromIndexes({3, 0, 2})).get()), list(QStringLiteral("acd")));
    EXPECT_EQ(describe(objectsInRange(*abcd, Range{1, 2}).get()), list(QStringLiteral("bc")));
    EXPECT_THROW(objectsAtIndexes(*abcd, *IndexSet::fromIndex(4)), Exception);

    EXPECT_TRUE(containsObjectIdenticalTo(*abcd, abcd->objectAtIndex(2).get()));
    EXPECT_FALSE(containsObjectIdenticalTo(*abcd, str("c").get()));
    const Ref<Array> other = Array::make({abcd->objectAtIndex(3), str("a"), abcd->objectAtIndex(1)});
    EXPECT_EQ(describe(intersectionWithArray(*abcd, *other).get()), list(QStringLiteral("bd")));

    EXPECT_TRUE(areObjectsKindOfClass(*abcd, String::staticClass()));
    EXPECT_TRUE(areObjectsKindOfClass(*Array::make(), Number::staticClass()));
    EXPECT_FALSE(areObjectsKindOfClass(*abcd->arrayByAddingObject(Number::fromInt(1)), String::staticClass()));

    const Ref<Array> numbers = Array::make({Number::fromInt(3), Number::fromInt(1), Number::fromInt(1)});
    EXPECT_EQ(indexOfSmallestObject(*numbers), 1u);
    EXPECT_EQ(indexOfSmallestObject(*letters(QStringLiteral("dbca"))), 3u);
    EXPECT_EQ(indexOfSmallestObject(*Array::make()), Range::NotFound);
}

TEST(KRUArrayAdditionsTest, EquivalenceAsksElementsThatCanTell)
{
    const Ref<Array> array = Array::make({collectiontest::Responder::make(QStringLiteral("p")), EquivalentResponder::make(QStringLiteral("q"), QStringLiteral("p")),
                                          collectiontest::Responder::make(QStringLiteral("p"))});
    // The first element is equal to the argument; the second one says it is equivalent.
    EXPECT_EQ(indexOfObjectEquivalentTo(*array, collectiontest::Responder::make(QStringLiteral("p")).get()), 0u);
    const Ref<Array> tail = array->subarrayWithRange(Range{1, 2});
    EXPECT_EQ(indexOfObjectEquivalentTo(*tail, collectiontest::Responder::make(QStringLiteral("p")).get()), 0u);
    EXPECT_EQ(indexOfObjectEquivalentTo(*tail, collectiontest::Responder::make(QStringLiteral("q")).get()), Range::NotFound)
        << "an element that can tell is not asked for equality";
    EXPECT_EQ(indexOfObjectEquivalentTo(*array, nullptr), Range::NotFound);
    EXPECT_EQ(indexOfObjectEquivalentTo(*Array::make(), str("p").get()), Range::NotFound);
}

TEST(KRUArrayAdditionsTest, CollectsAnswers)
{
    const Ref<Array> array = Array::make({collectiontest::Responder::make(QStringLiteral("a")), collectiontest::Responder::make(QString()),
                                          collectiontest::Responder::make(QStringLiteral("c"))});
    const Ref<Array> names = arrayByMakingObjectsPerformSelector(*array, Selector("name"));
    EXPECT_EQ(describe(names.get()), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    EXPECT_TRUE(objectCast<MutableArray>(names));
    EXPECT_EQ(describe(arrayByMakingObjectsPerformSelectorIgnoringNil(*array, Selector("nameOrNil")).get()),
              list(QStringLiteral("ac")));
    EXPECT_THROW(arrayByMakingObjectsPerformSelector(*array, Selector("nameOrNil")), Exception);

    objectCast<collectiontest::Responder>(array->objectAtIndex(2))->visible = true;
    const Ref<MutableArray> answers = mutableArrayByMakingObjectsPerformSelector(*array, Selector("isVisibleTo:"), str("viewer").get());
    EXPECT_EQ(describe(answers.get()), list(QStringLiteral("001")));
}

TEST(KRUArrayAdditionsTest, FiltersByBooleanAnswers)
{
    const Ref<Array> array = Array::make({collectiontest::Responder::make(QStringLiteral("shown"), true),
                                          collectiontest::Responder::make(QStringLiteral("hidden"), false)});
    EXPECT_EQ(describe(arrayWithObjectsReturningBOOL(*array, true, Selector("isVisible")).get()),
              QStringList{QStringLiteral("shown")});
    EXPECT_EQ(describe(arrayWithObjectsReturningBOOL(*array, false, Selector("isVisible")).get()),
              QStringList{QStringLiteral("hidden")});
    EXPECT_EQ(describe(arrayWithObjectsReturningBOOL(*array, true, Selector("isVisibleTo:"), str("viewer").get()).get()),
              QStringList{QStringLiteral("shown")});
    EXPECT_TRUE(arrayWithObjectsReturningBOOL(*array, true, Selector("isVisibleTo:"), str("other").get())->isEmpty());

    const Ref<Array> mixed = array->arrayByAddingObject(Mute::make());
    EXPECT_EQ(describe(arrayWithObjectsReturningBOOLWhenPerformingSelectorIfImplemented(*mixed, true, Selector("isVisible")).get()),
              QStringList{QStringLiteral("shown")});

    // An element that does not respond is reported, then sent the selector anyway, which raises.
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    try {
        (void)arrayWithObjectsReturningBOOL(*mixed, true, Selector("isVisible"));
        ADD_FAILURE() << "the unknown selector should raise";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
        EXPECT_TRUE(exception.reason().contains(QLatin1String("unrecognized selector")));
    }
    const QString report = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QLatin1String("File: src/basalt/NSArrayAdditions\nLine #: 492\nan object did not respond to the selector")))
        << report.toStdString();
}

TEST(KRUArrayAdditionsTest, MakesObjectsPerformWithArguments)
{
    const Ref<collectiontest::Responder> first = collectiontest::Responder::make(QStringLiteral("1"));
    const Ref<collectiontest::Responder> second = collectiontest::Responder::make(QStringLiteral("2"));
    const Ref<Array> array = Array::make({first, second});

    makeObjectsPerformSelectorWithBool(*array, Selector("setVisible:"), true);
    EXPECT_TRUE(first->visible && second->visible);
    makeObjectsPerformSelectorWithObjectWithObject(*array, Selector("record:with:"), str("x").get(), nullptr);
    EXPECT_EQ(second->calls, QStringList{QStringLiteral("x+nil")});

    makeObjectsPerformSelectorArguments(*array, Selector("record:"), *letters(QStringLiteral("pq")));
    EXPECT_EQ(first->calls.last(), QStringLiteral("p"));
    EXPECT_EQ(second->calls.last(), QStringLiteral("q"));

    const Ref<Array> withMute = array->arrayByAddingObject(Mute::make());
    makeObjectsPerformSelectorIfImplemented(*withMute, Selector("record:"), str("once").get());
    makeObjectsPerformSelectorIfImplemented(*withMute, Selector("record:"));
    EXPECT_EQ(first->calls.mid(2), (QStringList{QStringLiteral("once"), QStringLiteral("nil")}));

    // Counts that differ are reported; the walk goes on over the receiver's count.
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    makeObjectsPerformSelectorArguments(*array, Selector("record:"), *letters(QStringLiteral("rst")));
    EXPECT_EQ(second->calls.last(), QStringLiteral("s"));
    EXPECT_THROW(makeObjectsPerformSelectorArguments(*array, Selector("record:"), *letters(QStringLiteral("u"))), Exception);
    EXPECT_EQ(first->calls.last(), QStringLiteral("u"));
    const QString report = log.messages().join(QLatin1Char('\n'));
    EXPECT_EQ(report.count(QLatin1String("Line #: 305\nMismatched parameters.  There must be an argument for each object.")), 2)
        << report.toStdString();
}

TEST(KRUArrayAdditionsTest, InsertsReplacesAndRemovesAtIndexes)
{
    Ref<MutableArray> array = MutableArray::make(letters(QStringLiteral("abc"))->objects());
    insertObjects(*array, *letters(QStringLiteral("xy")), 1);
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("axybc")));
    insertObjects(*array, *letters(QStringLiteral("z")), array->count());
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("axybcz")));
    EXPECT_THROW(insertObjects(*array, *letters(QStringLiteral("q")), 99), Exception);
    EXPECT_EQ(array->count(), 6u);

    removeObjectsAtIndexes(*array, *IndexSet::fromIndexes({1, 2, 5}));
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("abc")));

    insertObjects(*array, *letters(QStringLiteral("12")), *IndexSet::fromIndexes({0, 2}));
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("1a2bc")));
    replaceObjectsAtIndexes(*array, *IndexSet::fromIndexes({0, 2}), *letters(QStringLiteral("AB")));
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("AaBbc")));
    insertObjects(*array, *array, 0);
    EXPECT_EQ(describe(array.get()), list(QStringLiteral("AaBbcAaBbc")));

    Ref<MutableArray> appended = MutableArray::make();
    const Ref<String> p = str("p");
    const Ref<String> q = str("q");
    Object* objects[] = {p.get(), q.get()};
    addObjects(*appended, objects, 2);
    EXPECT_EQ(describe(appended.get()), list(QStringLiteral("pq")));
}
