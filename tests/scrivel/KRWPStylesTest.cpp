#include "KRWPStyles.h"

#include "ScrivelTestSupport.h"

#include "KRWPParagraphStyle.h"

#include "KRSStylesheet.h"

#include "Color.h"

#include <gtest/gtest.h>

namespace {

Ref<KRWPParagraphStyle> stylesTestParagraph(KRSStylesheet& sheet, const QString& name, const QString& parent = {})
{
    KRWPParagraphStyle::registerClass();
    Ref<KRWPParagraphStyle> style = KRSStyle::createAs<KRWPParagraphStyle>(name, name, parent, nullptr);
    sheet.addStyle(style.get());
    return style;
}

} // namespace

TEST(KRWPStylesTest, NewNamesCountOnFromTheParentsName)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    stylesTestParagraph(*sheet, QStringLiteral("Heading 2"));
    stylesTestParagraph(*sheet, QStringLiteral("Heading 3"));
    stylesTestParagraph(*sheet, QStringLiteral("Style 2"));
    const Class& cls = KRWPParagraphStyle::staticClass();
    struct Case {
        QString parent;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Heading 2"), QStringLiteral("Heading 4")}, {QStringLiteral("Title "), QStringLiteral("Title 2")},
        {QStringLiteral("7"), QStringLiteral("8")},                 {QStringLiteral(""), QStringLiteral("2")},
        {QString(), QStringLiteral("Style 3")},                     {QStringLiteral("Body"), QStringLiteral("Body 2")},
        {QStringLiteral("H2"), QStringLiteral("H2 2")},             {QStringLiteral(" 5"), QStringLiteral("6")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent.toStdString());
        EXPECT_EQ(KRWPUniqueNameWithParentName(c.parent, cls, sheet.get()), c.expected);
    }
}

TEST(KRWPStylesTest, ColoursOutsideTheListsAreNamedByHueAndBrightness)
{
    struct Case {
        Ref<Color> color;
        const char* expected;
    };
    const Case cases[] = {
        {Color::calibratedRGB(0.5f, 0.5f, 0.5f), "Gray"},     {Color::calibratedHSB(0.08f, 1, 0.5f), "Brown"},
        {Color::calibratedHSB(0.08f, 1, 0.9f), "Orange"},     {Color::calibratedHSB(0.95f, 1, 1), "Red"},
        {Color::calibratedRGB(0.01f, 0.0f, 0.01f), "Black"},  {Color::calibratedHSB(0.8f, 1, 0.5f), "Purple"},
        {Color::calibratedWhite(1), "White"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(KRWPColorName(*c.color), QString::fromLatin1(c.expected));
    }
}

TEST(KRWPStylesTest, SeparatorsAndParents)
{
    QString empty;
    KRWPAppendPropertyNameSeparator(empty);
    EXPECT_TRUE(empty.isEmpty());
    QString bold = QStringLiteral("Bold");
    KRWPAppendPropertyNameSeparator(bold);
    EXPECT_EQ(bold, QStringLiteral("Bold, "));

    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPParagraphStyle> root = stylesTestParagraph(*sheet, QStringLiteral("root"));
    Ref<KRWPParagraphStyle> middle = stylesTestParagraph(*sheet, QStringLiteral("middle"), QStringLiteral("root"));
    Ref<KRWPParagraphStyle> leaf = stylesTestParagraph(*sheet, QStringLiteral("leaf"), QStringLiteral("middle"));
    EXPECT_TRUE(KRWPStyleIsRoot(*root));
    EXPECT_FALSE(KRWPStyleIsRoot(*leaf));
    EXPECT_TRUE(KRWPStyleIsChildOfStyle(*leaf, *root));
    EXPECT_FALSE(KRWPStyleIsChildOfStyle(*leaf, *leaf));
    EXPECT_FALSE(KRWPStyleIsChildOfStyle(*root, *middle));
}
