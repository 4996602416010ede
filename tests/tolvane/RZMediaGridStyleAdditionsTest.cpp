#include "RZMediaGridStyleAdditions.h"

#include "RZStylesheetAdditions.h"

#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"
#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRSStylesheet.h"
#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "Exception.h"
#include "Number.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<KRSStylesheet> makeGridSheet()
{
    KRWPLayoutStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    KRDGraphicStyle::registerClass();
    KRDMediaGridStyle::registerClass();
    RZInstallMediaGridStyleAdditions();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    return sheet;
}

double numberValue(const KRSStyle& style, const QString& key)
{
    const Ref<Number> number = objectCast<Number>(style.valueForProperty(key));
    return number ? number->doubleValue() : -1;
}

} // namespace

TEST(RZMediaGridStyleAdditionsTest, TheDefaultGridStyleHoldsTheProgramsValues)
{
    const Ref<KRDMediaGridStyle> style = defaultMediaGridStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->name(), QStringLiteral("image-cluster-style-default"));
    EXPECT_EQ(style->identifier(), QStringLiteral("image-cluster-style-default"));
    EXPECT_TRUE(style->parentIdentifier().isNull());
    EXPECT_FALSE(style->isLocked());
    EXPECT_FLOAT_EQ(numberValue(*style, KRDSpacingProperty), 0.2);
    EXPECT_EQ(numberValue(*style, KRDShowCaptionsProperty), 1);
    EXPECT_EQ(numberValue(*style, KRDCaptionLineCountProperty), 2);
    EXPECT_EQ(numberValue(*style, KRDColumnCountProperty), 3);
    EXPECT_EQ(numberValue(*style, KRDOpacityProperty), 1);
    EXPECT_TRUE(style->overrideValueForProperty(KRDLayoutStyleProperty).get() == KRSStyle::nullValue())
        << "an explicit nothing, so that the stylesheet's caption layout applies";
    const Ref<KRRStroke> stroke = objectCast<KRRStroke>(style->valueForProperty(KRDStrokeProperty));
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->isEqual(KRRStroke::emptyStroke().get()));
}

TEST(RZMediaGridStyleAdditionsTest, TheGridDefaultOfAStylesheetIsAGridStyleAlsoWhenFirstAskedForByType)
{
    for (const bool allAtOnce : {true, false}) {
        SCOPED_TRACE(allAtOnce ? "made with all defaults" : "made on first use");
        const Ref<KRSStylesheet> sheet = makeGridSheet();
        if (allAtOnce)
            createAllDefaultGraphicStyles(*sheet, false);
        auto* grid = dynamic_cast<KRDMediaGridStyle*>(defaultGraphicStyle(*sheet, 8));
        ASSERT_TRUE(grid) << "type 8 is the media grid's own default";
        EXPECT_EQ(grid->identifier(), KRDMediaGridStyle::defaultStyleIdentifier());
        EXPECT_EQ(numberValue(*grid, KRDColumnCountProperty), 3);
        EXPECT_EQ(defaultGraphicStyle(*sheet, 8), grid);
    }
}

TEST(RZMediaGridStyleAdditionsTest, AGridWithoutCaptionLayoutFallsBackToTheStylesheetsWhichGainsAParagraphStyle)
{
    const Ref<KRSStylesheet> sheet = makeGridSheet();
    createAllDefaultGraphicStyles(*sheet, false);
    auto* layout = dynamic_cast<KRWPLayoutStyle*>(sheet->styleWithIdentifier(RZMediaGridDefaultCaptionLayoutStyleIdentifier()));
    ASSERT_TRUE(layout);
    ASSERT_FALSE(layout->valueForProperty(KRWPLayoutParagraphStyleProperty())) << "made without paragraph style";

    KRSStyle* grid = defaultGraphicStyle(*sheet, 8);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->valueForProperty(KRDLayoutStyleProperty).get(), layout);
    const Ref<KRWPParagraphStyle> paragraph
        = objectCast<KRWPParagraphStyle>(layout->valueForProperty(KRWPLayoutParagraphStyleProperty()));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->identifier(), KRWPParagraphStyle::defaultStyleIdentifier());
    EXPECT_EQ(sheet->styleWithIdentifier(paragraph->identifier()), paragraph.get()) << "added to the stylesheet";
    // Asked again, the same styles answer.
    EXPECT_EQ(grid->valueForProperty(KRDLayoutStyleProperty).get(), layout);
    EXPECT_FALSE(grid->valueForProperty(QStringLiteral("anything else")));
}

TEST(RZMediaGridStyleAdditionsTest, AStylesheetWithoutTheCaptionLayoutIsReportedAndGivesNone)
{
    const Ref<KRSStylesheet> sheet = makeGridSheet();
    const Ref<KRDMediaGridStyle> grid = defaultMediaGridStyle();
    sheet->addStyle(grid.get());
    EXPECT_THROW(grid->valueForProperty(KRDLayoutStyleProperty), Exception);
    const testsupport::AssertionsAsInProgram asInProgram;
    EXPECT_FALSE(grid->valueForProperty(KRDLayoutStyleProperty));
}

TEST(RZMediaGridStyleAdditionsTest, GridStyleValuesAreValidatedByKey)
{
    const Ref<KRDMediaGridStyle> style = defaultMediaGridStyle();
    struct Case {
        const char* name;
        QString key;
        Ref<Object> value;
        bool valid;
    };
    const Case cases[] = {
        {"0 columns", KRDColumnCountProperty, Number::fromInt(0), false},
        {"1 column", KRDColumnCountProperty, Number::fromInt(1), true},
        {"6 columns", KRDColumnCountProperty, Number::fromInt(6), true},
        {"7 columns", KRDColumnCountProperty, Number::fromInt(7), false},
        {"no stroke", KRDStrokeProperty, nullptr, true},
        {"a stroke", KRDStrokeProperty, KRRStroke::emptyStroke(), true},
        {"no shadow", KRDShadowProperty, nullptr, false},
        {"a shadow", KRDShadowProperty, KRRShadow::nullShadow(), true},
        {"opacity 1", KRDOpacityProperty, Number::fromFloat(1.0f), true},
        {"opacity 1.01", KRDOpacityProperty, Number::fromFloat(1.01f), false},
        {"opacity -0", KRDOpacityProperty, Number::fromFloat(-0.0f), true},
        {"no opacity", KRDOpacityProperty, nullptr, false},
        {"a number of spacing", KRDSpacingProperty, Number::fromFloat(0.5f), true},
        {"a fill", KRDFillProperty, nullptr, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(style->validateValue(test.value.get(), test.key), test.valid);
    }
}
