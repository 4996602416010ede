#include "KRUObjectAdditions.h"
#include "KRUPair.h"

#include "CollectionTestObjects.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Enumerator.h"
#include "Exception.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using collectiontest::EquivalentResponder;
using collectiontest::Mute;

namespace objectadditionstest {

/// Overrides nothing of its own; its subclass replaces "name".
class Plain : public collectiontest::Responder {
    TV_OBJECT(Plain)
protected:
    ~Plain() override = default;
};
class Overriding : public Plain {
    TV_OBJECT(Overriding)
protected:
    ~Overriding() override = default;
};
TV_DEFINE_CLASS(Plain, collectiontest::Responder)
TV_DEFINE_CLASS(Overriding, Plain)

/// Answers "objectEnumerator" (registered by the test) without being a collection.
class ObjectEnumerating : public Object {
    TV_OBJECT(ObjectEnumerating)
public:
    static Ref<ObjectEnumerating> make() { return Ref<ObjectEnumerating>::adopt(new ObjectEnumerating); }
protected:
    ~ObjectEnumerating() override = default;
};
TV_DEFINE_CLASS(ObjectEnumerating, Object)

/// Hands out the objects of a list once.
class ListEnumerator : public Enumerator {
    TV_OBJECT(ListEnumerator)
public:
    static Ref<ListEnumerator> make(std::vector<Ref<Object>> objects)
    {
        auto enumerator = Ref<ListEnumerator>::adopt(new ListEnumerator);
        enumerator->m_objects = std::move(objects);
        return enumerator;
    }
    Ref<Object> nextObject() override { return m_next < m_objects.size() ? m_objects[m_next++] : nullptr; }

private:
    std::vector<Ref<Object>> m_objects;
    std::size_t m_next = 0;
protected:
    ~ListEnumerator() override = default;
};
TV_DEFINE_CLASS(ListEnumerator, Enumerator)

} // namespace objectadditionstest

using namespace objectadditionstest;

TEST(KRUObjectAdditionsTest, OverrideOfClass)
{
    Overriding::staticClass().addMethod(Selector("name"), [](Object&, const Arguments&) -> Ref<Object> { return str("o"); });
    const Selector name("name");
    EXPECT_TRUE(kruHasOverrideOfClass(Overriding::staticClass(), collectiontest::Responder::staticClass(), name));
    EXPECT_FALSE(kruHasOverrideOfClass(Plain::staticClass(), collectiontest::Responder::staticClass(), name));
    EXPECT_FALSE(kruHasOverrideOfClass(collectiontest::Responder::staticClass(), collectiontest::Responder::staticClass(), name));
    EXPECT_TRUE(kruHasOverrideOfClass(EquivalentResponder::staticClass(), collectiontest::Responder::staticClass(), Selector("isEquivalent:")));
    EXPECT_FALSE(kruHasOverrideOfClass(Overriding::staticClass(), collectiontest::Responder::staticClass(), Selector("noSuchMethod")));
}

TEST(KRUObjectAdditionsTest, PerformsWithEachMemberOfAnyCollection)
{
    const Ref<collectiontest::Responder> receiver = collectiontest::Responder::make(QStringLiteral("r"));
    const Selector record("record:");
    performSelectorWithEachObjectInArray(*receiver, record, Array::make({str("a"), str("b")}).get());
    performSelectorWithEachObjectInSet(*receiver, record, Set::make({str("c")}).get());
    performSelectorWithEachObjectInEnumerableCollection(*receiver, record, Dictionary::make({{"key", str("d")}}).get());
    performSelectorWithEachObjectInArray(*receiver, Selector("record:with:"), Array::make({str("e")}).get(), str("f").get());
    performSelectorWithEachObjectInArray(*receiver, record, nullptr);
    EXPECT_EQ(receiver->calls, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                            QStringLiteral("e+f")}));

    const Ref<collectiontest::Responder> named = collectiontest::Responder::make(QStringLiteral("n"));
    const Ref<Array> answers = arrayByPerformingSelectorIgnoringNilWithEachObjectInEnumerableCollection(
        *named, Selector("isVisibleTo:"), Array::make({str("viewer"), str("other")}).get());
    EXPECT_EQ(answers->count(), 2u);
    EXPECT_TRUE(arrayByPerformingSelectorIgnoringNilWithEachObjectInEnumerableCollection(*named, record, Array::make({str("x")}).get())
                    ->isEmpty())
        << "nil answers are skipped";
    EXPECT_TRUE(arrayByPerformingSelectorIgnoringNilWithEachObjectInEnumerableCollection(*named, record, nullptr)->isEmpty());
}

TEST(KRUObjectAdditionsTest, NonCollectionIsReportedThenAskedAnyway)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const Ref<collectiontest::Responder> receiver = collectiontest::Responder::make(QStringLiteral("r"));
    EXPECT_THROW(performSelectorWithEachObjectInEnumerableCollection(*receiver, Selector("record:"), Mute::make().get()),
                 Exception);
    EXPECT_THROW(performSelectorWithEachObjectInEnumerableCollection(*receiver, Selector("record:with:"), Mute::make().get(),
                                                                     nullptr),
                 Exception);
    const QString report = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QLatin1String("File: src/basalt/NSObjectAdditions\nLine #: 34\ncollection does not respond to -objectEnumerator")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("Line #: 49\n")));
    EXPECT_TRUE(receiver->calls.isEmpty());

    // An object that answers "objectEnumerator" is walked without a report, and so is an enumerator.
    ObjectEnumerating::staticClass().addMethod(Selector("objectEnumerator"), [](Object&, const Arguments&) -> Ref<Object> {
        return ListEnumerator::make({str("m"), str("n")});
    });
    const qsizetype reports = log.messages().size();
    performSelectorWithEachObjectInEnumerableCollection(*receiver, Selector("record:"), ObjectEnumerating::make().get());
    performSelectorWithEachObjectInEnumerableCollection(*receiver, Selector("record:"),
                                                        ListEnumerator::make({str("o")}).get());
    EXPECT_EQ(receiver->calls, (QStringList{QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("o")}));
    EXPECT_EQ(log.messages().size(), reports);
}

TEST(KRUObjectAdditionsTest, BundleOfTheClassesLibrary)
{
    EXPECT_EQ(bundle(*collectiontest::Responder::make(QStringLiteral("r"))).get(), Bundle::main().get())
        << "a class of the program is in the main bundle";
    EXPECT_EQ(bundle(*KRUPair::make()).get(), Bundle::forLibrary(QStringLiteral("Basalt")).get());

    // A class of the platform library is in that library's bundle, once it has a resource folder.
    // (No other code asks for that bundle, so the one made here from a passing folder harms nobody.)
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("PlatformCore")));
    const QStringList roots = Bundle::resourceRoots();
    Bundle::setResourceRoots(QStringList{root.path()} + roots);
    const Ref<Bundle> platform = bundle(*str("s"));
    const Ref<Bundle> expected = Bundle::forLibrary(QStringLiteral("PlatformCore"));
    Bundle::setResourceRoots(roots);
    ASSERT_TRUE(expected);
    EXPECT_EQ(platform.get(), expected.get());
    EXPECT_NE(platform.get(), Bundle::main().get());
}
