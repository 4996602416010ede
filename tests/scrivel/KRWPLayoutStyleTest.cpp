#include "KRWPLayoutStyle.h"

#include "KRWPColumns.h"
#include "KRWPController.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelUndoSupport.h"

#include "KRSStylesheet.h"

#include "KRUUndoManager.h"

#include "TestSupport.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

class KRWPLayoutStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = KRSStylesheet::make();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        standard = objectCast<KRWPLayoutStyle>(
            Ref<KRSStyle>::retain(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())));
        ASSERT_TRUE(standard);
    }

    KRWPLayoutStyle* makeStyle(const QString& identifier,
                               std::initializer_list<std::pair<QString, Ref<Object>>> entries,
                               const QString& parent = KRWPLayoutStyle::defaultStyleIdentifier(),
                               const QString& name = QString())
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style =
            sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), name, identifier, parent, map.get(), false);
        return objectCast<KRWPLayoutStyle>(style.get());
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPLayoutStyle> standard;
};

/// Counts the text-box fits a controller is asked for.
class FittingController : public KRWPController {
    TV_OBJECT(FittingController)
public:
    static Ref<FittingController> make() { return Ref<FittingController>::adopt(new FittingController); }
    void fixTextBoxForLayoutStyleChange(KRWPLayoutStyle* style) override { fitted.push_back(style); }
    std::vector<KRWPLayoutStyle*> fitted;

protected:
    FittingController() = default;
    ~FittingController() override = default;
};

/// The undo action that puts a layout style back into a storage.
class LayoutStyleReinsertion : public Object {
    TV_OBJECT(LayoutStyleReinsertion)
public:
    static Ref<LayoutStyleReinsertion> make(KRWPLayoutStyle* style, KRWPStorage* storage)
    {
        static const bool registered = [] {
            staticClass().addMethod(Selector("reinsert:"), [](Object& target, const Arguments&) -> Ref<Object> {
                auto& reinsertion = static_cast<LayoutStyleReinsertion&>(target);
                reinsertion.style->didAddToStorage(reinsertion.storage);
                return nullptr;
            });
            return true;
        }();
        (void)registered;
        auto made = Ref<LayoutStyleReinsertion>::adopt(new LayoutStyleReinsertion);
        made->style = style;
        made->storage = storage;
        return made;
    }
    KRWPLayoutStyle* style = nullptr;
    KRWPStorage* storage = nullptr;

protected:
    LayoutStyleReinsertion() = default;
    ~LayoutStyleReinsertion() override = default;
};

TV_DEFINE_CLASS(FittingController, KRWPController)
TV_DEFINE_CLASS(LayoutStyleReinsertion, Object)

} // namespace

TEST_F(KRWPLayoutStyleTest, DefaultStyleHoldsTheNormalValuesAndTheNullStyleNone)
{
    EXPECT_EQ(standard->identifier(), QStringLiteral("layout-style-default"));
    EXPECT_EQ(standard->name(), QStringLiteral("Normal"));
    EXPECT_TRUE(standard->parentIdentifier().isNull());
    EXPECT_EQ(standard->properties()->count(), 10u);
    const Ref<Dictionary> own = standard->overridePropertyMap();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->count(), 10u);
    EXPECT_TRUE(isNullObject(own->objectForKey(KRWPLayoutParagraphStyleProperty()).get()));
    EXPECT_TRUE(isNullObject(own->objectForKey(KRWPFollowingLayoutStyleProperty()).get()));
    EXPECT_TRUE(objectCast<Number>(own->objectForKey(KRWPLayoutContinuousProperty()))->boolValue());
    EXPECT_TRUE(own->objectForKey(KRWPColumnsProperty())->isEqual(KRWPColumns::columns().get()));
    EXPECT_TRUE(own->objectForKey(KRWPLayoutMarginsProperty())->isEqual(KRWPPadding::padding().get()));

    KRSStyle* null = sheet->styleWithIdentifier(KRWPLayoutStyle::nullStyleIdentifier());
    ASSERT_TRUE(null);
    EXPECT_EQ(null->name(), QStringLiteral("[Null]"));
    EXPECT_FALSE(null->overridePropertyMap());
    EXPECT_EQ(KRWPLayoutStyle::userVisibleClassName(), QStringLiteral("Layout"));
    EXPECT_EQ(standard->stylePropertiesChangedNotificationName(),
              QStringLiteral("KRWPTextStylePropertiesChangedNotification"));
    EXPECT_EQ(standard->referencedStyleProperties(),
              (QStringList{QStringLiteral("layoutParagraphStyle"), QStringLiteral("followingLayoutStyle")}));
    EXPECT_TRUE(standard->strongReferencedStyleProperties().isEmpty());
    EXPECT_EQ(standard->weakReferencedStyleProperties(), standard->referencedStyleProperties());

    // A default built from explicit values keeps the normal ones for every other key.
    Ref<KRSStylesheet> other = KRSStylesheet::make();
    KRWPParagraphStyle::ensureStylesInStylesheet(other.get(), true, false);
    Ref<MutableDictionary> given = MutableDictionary::make();
    given->setObject(Ref<Object>::retain(other->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier())),
                     KRWPLayoutParagraphStyleProperty());
    KRWPLayoutStyle::ensureStylesInStylesheet(other.get(), true, false, given.get());
    KRSStyle* given0 = other->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier());
    ASSERT_TRUE(given0);
    EXPECT_EQ(given0->overridePropertyMap()->count(), 10u);
    EXPECT_FALSE(isNullObject(given0->overridePropertyMap()->objectForKey(KRWPLayoutParagraphStyleProperty()).get()));
}

TEST_F(KRWPLayoutStyleTest, MissingValuesResolveToTheDefaultParagraphStyleAndTheStyleItself)
{
    KRSStyle* paragraph = sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
    EXPECT_EQ(standard->valueForProperty(KRWPLayoutParagraphStyleProperty()).get(), paragraph);
    EXPECT_EQ(standard->valueForProperty(KRWPFollowingLayoutStyleProperty()).get(), standard.get());

    KRWPLayoutStyle* bare = makeStyle(QStringLiteral("layout-bare"), {}, QString());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->valueForProperty(KRWPFollowingLayoutStyleProperty()).get(), bare);
    EXPECT_EQ(objectCast<Number>(bare->valueForProperty(KRWPMinimumHorizontalInsetProperty()))->floatValue(), 0);
    EXPECT_FALSE(objectCast<Number>(bare->valueForProperty(KRWPShrinkTextToFitProperty()))->boolValue());
    EXPECT_FALSE(objectCast<Number>(bare->valueForProperty(KRWPVerticalTextProperty()))->boolValue());
    EXPECT_FALSE(bare->valueForProperty(KRWPColumnsProperty()));

    // Without a columns value the body is one column.
    EXPECT_EQ(bare->columnCount(), 1u);
    EXPECT_EQ(bare->widthForColumnIndex(0, 300), 300);
    EXPECT_EQ(bare->gapForColumnIndex(0, 300), 0);
    float width = -1;
    EXPECT_EQ(bare->positionForColumnIndex(0, 300, &width, nullptr), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(bare->adjustedInsets(), Size::make(0, 0));
}

TEST_F(KRWPLayoutStyleTest, ColumnQuestionsAndInsetsComeFromTheValues)
{
    KRWPLayoutStyle* three = makeStyle(
        QStringLiteral("layout-three"),
        {{KRWPColumnsProperty(), KRWPColumns::columnsWithColumnCount(3, true)},
         {KRWPPaddingProperty(), KRWPPadding::make(0, 4, 0, 6)},
         {KRWPMinimumHorizontalInsetProperty(), Number::fromFloat(10)}});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->columnCount(), 3u);
    EXPECT_NEAR(three->widthForColumnIndex(1, 360), 108, 1e-3);
    EXPECT_NEAR(three->gapForColumnIndex(0, 360), 18, 1e-3);
    float width = 0;
    float gap = -1;
    EXPECT_NEAR(three->positionForColumnIndex(2, 360, &width, &gap), 252, 1e-3);
    EXPECT_NEAR(width, 108, 1e-3);
    EXPECT_EQ(gap, 0);
    EXPECT_EQ(three->adjustedInsets(), Size::make(10, 6));

    KRWPLayoutStyle* wide = makeStyle(QStringLiteral("layout-wide"),
                                      {{KRWPPaddingProperty(), KRWPPadding::make(0, 14, 0, 2)}}, QStringLiteral("layout-three"));
    EXPECT_EQ(wide->adjustedInsets(), Size::make(14, 2));
}

TEST_F(KRWPLayoutStyleTest, OverrideDescriptionNamesEachOverride)
{
    EXPECT_EQ(standard->overrideDescription(), QStringLiteral("Normal"));
    EXPECT_TRUE(makeStyle(QStringLiteral("layout-none"), {})->overrideDescription().isNull());

    const struct {
        const char* key;
        Ref<Object> value;
        const char* phrase;
    } rows[] = {
        {"layoutParagraphStyle", Ref<Object>::retain(KRSStyle::nullValue()), "Removed Paragraph Style"},
        {"layoutParagraphStyle",
         Ref<Object>::retain(sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier())), "Free Form"},
        {"layoutMargins", KRWPPadding::padding(), "Layout Margins"},
        {"padding", KRWPPadding::padding(), "Padding"},
        {"columns", KRWPColumns::columns(), "Columns"},
        {"verticalAlignment", Number::fromInt(1), "Vertically Align Middle"},
        {"verticalAlignment", Number::fromInt(3), "Vertically Align Justify"},
        {"verticalAlignment", Ref<Object>::retain(KRSStyle::nullValue()), "Removed Vertically Align"},
        {"followingLayoutStyle", Ref<Object>::retain(standard.get()), "Following Layout Style"},
        {"followingLayoutStyle", Ref<Object>::retain(KRSStyle::nullValue()), "Removed Following Layout"},
        {"layoutContinuous", Number::fromBool(false), "No Continuous Layout"},
        {"layoutContinuous", Ref<Object>::retain(KRSStyle::nullValue()), "Removed Continuous Layout"},
        {"verticalText", Number::fromBool(true), "Vertical Text"},
        {"shrinkTextToFit", Number::fromBool(true), ""},
        {"minimumHorizontalInset", Number::fromFloat(3), ""},
    };
    int count = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        KRWPLayoutStyle* style =
            makeStyle(QStringLiteral("layout-described-%1").arg(++count), {{QString::fromUtf8(row.key), row.value}});
        ASSERT_TRUE(style);
        EXPECT_EQ(style->overrideDescription(), QString::fromUtf8(row.phrase));
    }

    KRWPLayoutStyle* two = makeStyle(QStringLiteral("layout-two"), {{KRWPColumnsProperty(), KRWPColumns::columns()},
                                                                    {KRWPPaddingProperty(), KRWPPadding::padding()}});
    const QString both = two->overrideDescription();
    EXPECT_TRUE(both == QStringLiteral("Columns, Padding") || both == QStringLiteral("Padding, Columns"))
        << both.toStdString();

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    KRWPLayoutStyle* odd = makeStyle(QStringLiteral("layout-odd"), {{KRWPVerticalAlignmentProperty(), Number::fromInt(7)}});
    EXPECT_TRUE(odd->overrideDescription().isEmpty());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("overrideDescription: unknown KRWPVerticalAlignmentProperty.")));
}

TEST_F(KRWPLayoutStyleTest, PersistenceKnowsTheDefaultsAndTheTwoBuiltInStyles)
{
    EXPECT_TRUE(standard->hasDefaultValueForProp(KRWPColumnsProperty()));
    EXPECT_TRUE(standard->defaultValueForProp(KRWPPaddingProperty())->isEqual(KRWPPadding::padding().get()));
    KRWPLayoutStyle* three = makeStyle(QStringLiteral("layout-three"),
                                       {{KRWPColumnsProperty(), KRWPColumns::columnsWithColumnCount(3, true)}});
    EXPECT_FALSE(three->hasDefaultValueForProp(KRWPColumnsProperty()));
    EXPECT_TRUE(three->hasDefaultValueForProp(KRWPLayoutContinuousProperty()));

    EXPECT_TRUE(standard->canConstructStyleFromIdentifier(QStringLiteral("layout-style-default")));
    EXPECT_TRUE(standard->canConstructStyleFromIdentifier(QStringLiteral("layout-style-null")));
    EXPECT_FALSE(standard->canConstructStyleFromIdentifier(QStringLiteral("layout-style-3")));

    Ref<KRSStyle> rebuilt = KRSStyle::makeOfClass(KRWPLayoutStyle::staticClass());
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(rebuilt->initWithIdentifier(QStringLiteral("layout-style-default")));
    EXPECT_EQ(rebuilt->name(), QStringLiteral("Normal"));
    EXPECT_EQ(rebuilt->overridePropertyMap()->count(), 10u);
    Ref<KRSStyle> unknown = KRSStyle::makeOfClass(KRWPLayoutStyle::staticClass());
    try {
        unknown->initWithIdentifier(QStringLiteral("layout-style-3"));
        ADD_FAILURE() << "an unknown identifier was accepted";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(),
                  QStringLiteral("-[KRWPLayoutStyle initWithIdentifier:] called for identifier layout-style-3 which is unsupported"));
    }
}

TEST_F(KRWPLayoutStyleTest, OnlyAnUndoFromOutsideTheStorageFitsTheTextBox)
{
    scriveltest::TestTextServices services;
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), 0);
    Ref<FittingController> controller = FittingController::make();
    controller->setServices(&services);
    storage->setController(controller.get());

    standard->didAddToStorage(storage.get());
    EXPECT_TRUE(controller->fitted.empty());

    Ref<LayoutStyleReinsertion> reinsertion = LayoutStyleReinsertion::make(standard.get(), storage.get());
    services.manager->beginUndoGrouping();
    services.manager->registerUndo(reinsertion.get(), Selector("reinsert:"), nullptr);
    services.manager->endUndoGrouping();
    services.manager->undo();
    ASSERT_EQ(controller->fitted.size(), 1u);
    EXPECT_EQ(controller->fitted.front(), standard.get());
    storage->setController(nullptr);
}
