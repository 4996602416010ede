#include "KRSStyleOrdering.h"

#include "JWStyleTableDataSource.h"
#include "JWStylesheetTableDataSource.h"
#include "KRSAnonymousStyleOrderingValue.h"
#include "KRSArrayAdditions.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "ModisteTestSupport.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "String.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace modistetest;

namespace {

class KRSStyleOrderingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureSetUp();
        sheet = KRSStylesheet::make();
    }

    Ref<KRSStyle> add(const Class& cls, const char* identifier, const char* parentIdentifier,
                      Ref<Dictionary> values = nullptr)
    {
        return sheet->createStyleOfClass(cls, QString(), identifier ? QString::fromUtf8(identifier) : QString(),
                                         parentIdentifier ? QString::fromUtf8(parentIdentifier) : QString(),
                                         values.get(), false);
    }

    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST_F(KRSStyleOrderingTest, IdentifiedStylesSortPlainFirstThenByDepthThenByIdentifier)
{
    Ref<KRSStyle> aggregate = add(TestAggregateStyle::staticClass(), "a-aggregate", nullptr);
    Ref<KRSStyle> top = add(TestStyle::staticClass(), "z-top", nullptr);
    Ref<KRSStyle> middle = add(TestStyle::staticClass(), "b-middle", "z-top");
    Ref<KRSStyle> deep = add(TestStyle::staticClass(), "a-deep", "b-middle");
    Ref<KRSStyle> sibling = add(TestStyle::staticClass(), "c-middle", "z-top");
    EXPECT_EQ(KRSDepthOfStyleInStylesheet(deep.get()), 2u);

    std::vector<KRSStyle*> styles{aggregate.get(), deep.get(), sibling.get(), middle.get(), top.get()};
    std::stable_sort(styles.begin(), styles.end(),
                     [](KRSStyle* a, KRSStyle* b) { return KRSCompareIdentifiedStylesForDiff(a, b) < 0; });
    const std::vector<KRSStyle*> expected{top.get(), middle.get(), sibling.get(), deep.get(), aggregate.get()};
    EXPECT_EQ(styles, expected);

    // The order written without diffable output also keeps ancestors first, aggregates last.
    const std::vector<Ref<KRSStyle>> ordered = sheet->p_orderedIdentifiedStyles();
    auto position = [&ordered](const KRSStyle* style) {
        return std::find_if(ordered.begin(), ordered.end(),
                            [style](const Ref<KRSStyle>& s) { return s.get() == style; })
               - ordered.begin();
    };
    EXPECT_LT(position(top.get()), position(middle.get()));
    EXPECT_LT(position(middle.get()), position(deep.get()));
    EXPECT_EQ(position(aggregate.get()), 4);
}

TEST_F(KRSStyleOrderingTest, AnonymousStylesCompareByParentIdentifierThenFirstSeenOrder)
{
    Ref<KRSStyle> x = add(TestStyle::staticClass(), nullptr, "p", map({{"size", "1"}}));
    Ref<KRSStyle> other = add(TestStyle::staticClass(), nullptr, "a", map({{"size", "5"}}));
    Ref<KRSStyle> y = add(TestStyle::staticClass(), nullptr, "p", map({{"size", "2"}}));
    Ref<MutableDictionary> ordering = MutableDictionary::make();
    EXPECT_EQ(KRSIndexOfAnonymousStyle(x.get(), *ordering), 1);
    Ref<KRSStyle> between = add(TestStyle::staticClass(), nullptr, "p", map({{"size", "3"}}));
    EXPECT_EQ(KRSIndexOfAnonymousStyle(between.get(), *ordering), 2);
    EXPECT_EQ(KRSCompareAnonymousStylesForDiff(x.get(), y.get(), *ordering), -1);
    EXPECT_EQ(KRSCompareAnonymousStylesForDiff(y.get(), x.get(), *ordering), 1);
    EXPECT_EQ(KRSCompareAnonymousStylesForDiff(y.get(), between.get(), *ordering), 1);
    EXPECT_EQ(KRSCompareAnonymousStylesForDiff(other.get(), x.get(), *ordering), -1);
    EXPECT_EQ(KRSCompareAnonymousStylesForDiff(x.get(), x.get(), *ordering), 0);

    // Removing a style frees nothing: indexes are never reused.
    auto value = ordering->objectForKeyAs<KRSAnonymousStyleOrderingValue>(QStringLiteral("p"));
    value->removeStyle(x.get());
    EXPECT_EQ(value->indexOfStyle(x.get()), 4);
}

TEST_F(KRSStyleOrderingTest, SettingOnManyObjectsLeavesLockedStylesAlone)
{
    Ref<KRSStyle> open = add(TestStyle::staticClass(), "open", nullptr);
    Ref<KRSStyle> locked = add(TestStyle::staticClass(), "locked", nullptr);
    locked->setIsLocked(true);
    Ref<Array> styles = Array::make({open, locked});
    makeObjectsSetValue(*styles, str(QStringLiteral("blue")), QStringLiteral("color"));
    EXPECT_EQ(text(*open, QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_FALSE(locked->overridesProperty(QStringLiteral("color")));

    Ref<TestValue> shared = TestValue::make(QStringLiteral("v"));
    makeObjectsSetCopiedValue(*styles, shared, QStringLiteral("size"));
    EXPECT_FALSE(locked->overridesProperty(QStringLiteral("size")));
    const Ref<Object> copied = open->valueForProperty(QStringLiteral("size"));
    EXPECT_NE(copied.get(), shared.get());
    EXPECT_TRUE(copied->isEqual(shared.get()));

    setValuesForProperties(*styles, *map({{"font", "Times"}})); // no mutability test
    EXPECT_EQ(text(*locked, QStringLiteral("font")), QStringLiteral("Times"));
}

TEST_F(KRSStyleOrderingTest, TableDataSourcesAnswerByColumnIdentifier)
{
    Ref<KRSStyle> list = add(TestStyle::staticClass(), "list", nullptr);
    Ref<KRSStyle> paragraph = add(TestAggregateStyle::staticClass(), "para", nullptr);
    paragraph->setValue(list, QStringLiteral("next"));
    Ref<JWStyleTableDataSource> source = JWStyleTableDataSource::dataSourceWithStyles(Array::make({list}).get());
    source->setReferencingStyle(static_cast<KRSAggregateStyle*>(paragraph.get()));
    EXPECT_EQ(source->numberOfRowsInTableView(nullptr), 1);
    EXPECT_EQ(source->objectValue(nullptr, QStringLiteral("identifier"), 0)->description(), QStringLiteral("list"));
    EXPECT_EQ(source->objectValue(nullptr, QStringLiteral("class"), 0)->description(), QStringLiteral("TestStyle"));
    EXPECT_EQ(source->objectValue(nullptr, QStringLiteral("key"), 0)->description(), QStringLiteral("next"));
    EXPECT_EQ(source->objectValue(nullptr, QStringLiteral("width"), 0)->description(),
              QStringLiteral("width is not a known table column identifier"));
    source->setStyle(paragraph.get());
    EXPECT_EQ(source->objectValue(nullptr, QStringLiteral("key"), 0)->description(), QStringLiteral("no key found"));

    Ref<JWStylesheetTableDataSource> sheetSource = JWStylesheetTableDataSource::make();
    sheetSource->setStylesheet(sheet.get());
    EXPECT_EQ(sheetSource->objectValue(nullptr, QStringLiteral("parentAddress"), 0)->description(),
              QStringLiteral("0x0"));
    paragraph->setValue(nullptr, QStringLiteral("next"));
}

TEST_F(KRSStyleOrderingTest, PropertiesCanBeWrittenSortedByKey)
{
    Ref<KRSStyle> style = add(TestStyle::staticClass(), "s", nullptr, map({{"size", "1"}, {"color", "red"}}));
    KRSStyle::setSortXMLPropertiesByKey(true);
    const QByteArray sorted = archive(style.get());
    KRSStyle::setSortXMLPropertiesByKey(false);
    const QByteArray unsorted = archive(style.get());
    EXPECT_LT(sorted.indexOf("<kr:color>"), sorted.indexOf("<kr:size>"));
    EXPECT_GT(unsorted.indexOf("<kr:color>"), unsorted.indexOf("<kr:size>"));
}
