#include "KRSAggregateStyle.h"

#include "KRSDerivingStyle.h"
#include "KRSStylesheet.h"
#include "ModisteTestSupport.h"

#include "KRUCountedPointerSet.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modistetest;

namespace {

class KRSAggregateStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureSetUp();
        sheet = KRSStylesheet::make(host.get());
    }
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    Ref<KRSStyle> make(const Class& cls, const char* identifier)
    {
        return KRSStyle::createOfClass(cls, QString(), QString::fromUtf8(identifier), QString(), nullptr, false);
    }

    Ref<TestHost> host = TestHost::make();
    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST_F(KRSAggregateStyleTest, LinksReferencedStylesOnlyInsideAStylesheet)
{
    Ref<KRSStyle> list = make(TestStyle::staticClass(), "list");
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    paragraph->setValue(list, QStringLiteral("list"));
    paragraph->incrementUsageCount();
    EXPECT_EQ(list->observers()->count(), 0u);
    EXPECT_EQ(list->usageCount(), 0u);

    sheet->addStyle(list.get());
    sheet->addStyle(paragraph.get());
    EXPECT_EQ(list->observers()->countForObject(paragraph.get()), 1u);
    EXPECT_EQ(list->usageCount(), 1u);

    paragraph->setValue(nullptr, QStringLiteral("list"));
    EXPECT_EQ(list->observers()->count(), 0u);
    EXPECT_EQ(list->usageCount(), 0u);
    EXPECT_EQ(paragraph->referencedStyles()->count(), 0u);
    paragraph->decrementUsageCount();
}

TEST_F(KRSAggregateStyleTest, OrphanCountsReachReferencedStylesOnTheFirstAndLastChange)
{
    Ref<KRSStyle> list = make(TestStyle::staticClass(), "list");
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    sheet->addStyle(list.get());
    sheet->addStyle(paragraph.get());
    paragraph->setValue(list, QStringLiteral("list"));

    paragraph->incrementOrphanCount();
    paragraph->incrementOrphanCount();
    EXPECT_EQ(paragraph->orphanCount(), 2u);
    EXPECT_EQ(list->orphanCount(), 1u);
    paragraph->decrementOrphanCount();
    EXPECT_EQ(list->orphanCount(), 1u);
    paragraph->decrementOrphanCount();
    EXPECT_EQ(paragraph->orphanCount(), 0u);
    EXPECT_EQ(list->orphanCount(), 0u);
    paragraph->setValue(nullptr, QStringLiteral("list"));
}

TEST_F(KRSAggregateStyleTest, SelfAndMutualReferencesCountOnce)
{
    Ref<KRSStyle> a = make(TestAggregateStyle::staticClass(), "a");
    Ref<KRSStyle> b = make(TestAggregateStyle::staticClass(), "b");
    sheet->addStyle(a.get());
    sheet->addStyle(b.get());
    a->setValue(a, QStringLiteral("next"));
    EXPECT_EQ(a->observers()->count(), 0u);
    a->incrementUsageCount();
    EXPECT_EQ(a->usageCount(), 1u);
    a->decrementUsageCount();

    a->setValue(b, QStringLiteral("next"));
    b->setValue(a, QStringLiteral("next"));
    a->incrementUsageCount();
    EXPECT_EQ(a->usageCount(), 1u);
    EXPECT_EQ(b->usageCount(), 1u);
    a->decrementUsageCount();
    EXPECT_EQ(a->usageCount(), 0u);
    EXPECT_EQ(b->usageCount(), 0u);
    EXPECT_EQ(a->recursivelyReferencedStyles()->count(), 1u); // b, never a itself
    a->setValue(nullptr, QStringLiteral("next"));
    b->setValue(nullptr, QStringLiteral("next"));
}

TEST_F(KRSAggregateStyleTest, NonStyleValueForAReferencedKeyIsRefused)
{
    Ref<KRSStyle> a = make(TestAggregateStyle::staticClass(), "a");
    EXPECT_THROW(a->setValue(str(QStringLiteral("oops")), QStringLiteral("list")), Exception);
    EXPECT_FALSE(a->overridesProperty(QStringLiteral("list")));
}

TEST_F(KRSAggregateStyleTest, RefusedMapKeepsEveryReferenceLinked)
{
    Ref<KRSStyle> list = make(TestStyle::staticClass(), "list");
    Ref<KRSStyle> next = make(TestStyle::staticClass(), "next");
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    sheet->addStyle(list.get());
    sheet->addStyle(next.get());
    sheet->addStyle(paragraph.get());
    paragraph->setValue(list, QStringLiteral("list"));
    paragraph->setValue(next, QStringLiteral("next"));
    paragraph->incrementUsageCount();

    // Whichever key the map meets first, the refusal must leave both links as they were.
    for (const char* refusedKey : {"list", "next"}) {
        SCOPED_TRACE(refusedKey);
        const QString refused = QString::fromUtf8(refusedKey);
        const QString other = refused == QLatin1String("list") ? QStringLiteral("next") : QStringLiteral("list");
        Ref<KRSStyle> replacement = make(TestStyle::staticClass(), "replacement");
        Ref<Dictionary> values = Dictionary::make({{other, replacement}, {refused, str(QStringLiteral("oops"))}});
        EXPECT_THROW(paragraph->setValuesForProperties(*values), Exception);
        for (KRSStyle* referenced : {list.get(), next.get()}) {
            EXPECT_EQ(referenced->observers()->countForObject(paragraph.get()), 1u);
            EXPECT_EQ(referenced->usageCount(), 1u);
        }
    }
    paragraph->decrementUsageCount();
    EXPECT_EQ(list->usageCount(), 0u);
    EXPECT_EQ(next->usageCount(), 0u);
    paragraph->setValue(nullptr, QStringLiteral("list"));
    paragraph->setValue(nullptr, QStringLiteral("next"));
}

TEST_F(KRSAggregateStyleTest, ReplacingAReferencedStyleRepointsTheProperty)
{
    Ref<KRSStyle> oldList = make(TestStyle::staticClass(), "old");
    Ref<KRSStyle> newList = make(TestStyle::staticClass(), "new");
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    sheet->addStyle(oldList.get());
    sheet->addStyle(newList.get());
    sheet->addStyle(paragraph.get());
    paragraph->setValue(oldList, QStringLiteral("list"));
    oldList->replaceWithStyle(newList.get());
    EXPECT_EQ(paragraph->valueForProperty(QStringLiteral("list")).get(), newList.get());
    EXPECT_EQ(oldList->observers()->count(), 0u);
    EXPECT_EQ(newList->observers()->countForObject(paragraph.get()), 1u);
}

TEST_F(KRSAggregateStyleTest, NilResolvedValueAnswersTheClassDefault)
{
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    EXPECT_EQ(text(*paragraph, QStringLiteral("font")), QStringLiteral("Helvetica"));
    EXPECT_EQ(paragraph->valueForProperty(QStringLiteral("color")), nullptr);
    paragraph->p_setValue(str(QStringLiteral("Times")), QStringLiteral("font"));
    EXPECT_EQ(text(*paragraph, QStringLiteral("font")), QStringLiteral("Times"));
}

TEST_F(KRSAggregateStyleTest, DeepCopySharesOneCopyOfACommonReference)
{
    Ref<KRSStyle> shared = make(TestStyle::staticClass(), "shared");
    Ref<KRSStyle> first = make(TestAggregateStyle::staticClass(), "first");
    Ref<KRSStyle> second = make(TestAggregateStyle::staticClass(), "second");
    first->setValue(shared, QStringLiteral("list"));
    second->setValue(shared, QStringLiteral("list"));
    std::vector<Ref<KRSStyle>> owner;
    Ref<Set> copies = KRSAggregateStyle::deepCopyStyles({first.get(), second.get()}, owner);
    ASSERT_EQ(copies->count(), 2u);
    EXPECT_EQ(owner.size(), 3u);
    std::vector<KRSStyle*> listed;
    for (Object* member : *copies) {
        auto* styleCopy = static_cast<KRSStyle*>(member);
        EXPECT_NE(styleCopy, first.get());
        EXPECT_NE(styleCopy, second.get());
        listed.push_back(static_cast<KRSStyle*>(styleCopy->valueForProperty(QStringLiteral("list")).get()));
    }
    EXPECT_EQ(listed[0], listed[1]);
    EXPECT_NE(listed[0], shared.get());
    EXPECT_EQ(listed[0]->identifier(), QStringLiteral("shared"));
}

TEST_F(KRSAggregateStyleTest, NonReferencedOverridesLookThroughReferencedStyles)
{
    Ref<KRSStyle> list = make(TestStyle::staticClass(), "list");
    Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
    paragraph->setValue(list, QStringLiteral("list"));
    Ref<Set> none = Set::make();
    EXPECT_FALSE(
        static_cast<KRSAggregateStyle*>(paragraph.get())->overridesAnyNonReferencedStylePropertyIgnoringStyles(*none));
    list->setValue(str(QStringLiteral("red")), QStringLiteral("color"));
    EXPECT_TRUE(
        static_cast<KRSAggregateStyle*>(paragraph.get())->overridesAnyNonReferencedStylePropertyIgnoringStyles(*none));
    EXPECT_FALSE(static_cast<KRSAggregateStyle*>(paragraph.get())->overridesAnyNonReferencedStyleProperty());
}

TEST_F(KRSAggregateStyleTest, DerivedKeysAreComputedAndStoredAsTheirSource)
{
    Ref<KRSStyle> style
        = KRSStyle::createOfClass(TestDerivingStyle::staticClass(), QString(), QStringLiteral("d"), QString(),
                                  Dictionary::make({{"doubleSize", Number::fromInt(20)}}).get(), false);
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->p_ownMap()->containsKey(QStringLiteral("doubleSize")));
    EXPECT_EQ(objectCast<Number>(style->p_ownMap()->objectForKey(QStringLiteral("size")))->intValue(), 10);
    EXPECT_TRUE(style->overridesProperty(QStringLiteral("doubleSize")));

    style->setValue(Number::fromInt(8), QStringLiteral("doubleSize"));
    EXPECT_EQ(objectCast<Number>(style->valueForProperty(QStringLiteral("size")))->intValue(), 4);
    EXPECT_EQ(objectCast<Number>(style->valueForProperty(QStringLiteral("doubleSize")))->intValue(), 8);
    EXPECT_EQ(objectCast<Number>(style->overridePropertyMap()->objectForKey(QStringLiteral("doubleSize")))->intValue(),
              8);
    EXPECT_EQ(objectCast<Number>(style->propertyMap()->objectForKey(QStringLiteral("doubleSize")))->intValue(), 8);

    style->removeValueForProperty(QStringLiteral("doubleSize"));
    EXPECT_FALSE(style->overridesProperty(QStringLiteral("size")));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    style->validate();
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(KRSAggregateStyleTest, AggregateGoingAwayWithItsStylesheetLeavesNoObserverBehind)
{
    Ref<KRSStylesheet> shared = KRSStylesheet::make(host.get());
    Ref<KRSStyle> list = make(TestStyle::staticClass(), "list");
    shared->addStyle(list.get());
    {
        Ref<KRSStylesheet> local = KRSStylesheet::make(host.get());
        Ref<KRSStyle> paragraph = make(TestAggregateStyle::staticClass(), "paragraph");
        local->addStyle(paragraph.get());
        paragraph->setValue(list, QStringLiteral("list"));
        EXPECT_EQ(list->observers()->count(), 1u);
        UndoManager::endTopLevelGroupings();
        host->manager->removeAllActions(); // the history keeps what it would put back
    }
    EXPECT_EQ(list->observers()->count(), 0u);
    list->setValue(str(QStringLiteral("red")), QStringLiteral("color")); // reaches no dead observer
}

TEST_F(KRSAggregateStyleTest, MisuseIsReportedAndChangesNothing)
{
    Ref<KRSStyle> aggregate = make(TestAggregateStyle::staticClass(), "a");
    Ref<KRSStyle> deriving = make(TestDerivingStyle::staticClass(), "d");
    deriving->setValue(Number::fromInt(3), QStringLiteral("size"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    aggregate->decrementUsageCount();
    EXPECT_EQ(aggregate->usageCount(), 0u);
    deriving->lockedStyleRemoveValuesForProperties(*keys({"doubleSize"}), KRSStyle::NotifyNormally);
    EXPECT_TRUE(deriving->overridesProperty(QStringLiteral("size")));
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Can't remove the value of a derived property doubleSize.")));
}
