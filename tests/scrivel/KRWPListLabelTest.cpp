#include "KRWPListLabel.h"

#include "KRWPCharacterStyle.h"
#include "KRWPFontResolution.h"
#include "KRWPLayoutManager.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPStringAdditions.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetterFunctions.h"

#include "ScrivelListSupport.h"

#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "KRULog.h"

#include "Font.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using scriveltest::ListLevelSetup;

class KRWPListLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeListStylesheet();
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(1), KRWPListFirstTopicNumberProperty());
        parStyle = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Body"),
                                             QStringLiteral("para-body"), QString(), map.get(), false);
        manager = KRWPLayoutManager::make(nullptr);
        numbers = KRWPTopicNumbers::create(manager.get());
        numbers->setCurContainerIndex(0);
    }

    KRWPListStyle* styleWithFormats(std::initializer_list<std::pair<const char*, int>> formats)
    {
        std::vector<ListLevelSetup> levels;
        for (const auto& [format, type] : formats)
            levels.push_back({KRWPTextLabelFormat::make(QString::fromUtf8(format), type, 1)});
        return scriveltest::makeListStyle(sheet.get(), QStringLiteral("list-%1").arg(++count), levels);
    }
    Ref<KRWPListLabel> item(KRWPListStyle* style, int level)
    {
        Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(level, numbers.get(), style, parStyle.get(), false);
        numbers->setListLabelForList(style, level, label.get());
        return label;
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRSStyle> parStyle;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPTopicNumbers> numbers;
    int count = 0;
};

TEST_F(KRWPListLabelTest, FormatCodesMakeTheLabelText)
{
    struct Case {
        const char* format;
        int listType;
        std::uint32_t number;
        const char* expected;
        const char* logged;
    } cases[] = {
        {"%L.", 1, 7, "7.", nullptr},
        {"%03L", 1, 7, "007", nullptr},
        {"%0L", 1, 7, "7", nullptr},
        {"%02L", 1, 123, "123", nullptr},
        {"%L%0", 1, 7, "70", nullptr},
        {"a%0Xb", 1, 7, "ab", nullptr},
        {"(%L)", 3, 4, "(iv)", nullptr},
        {"%Q%L", 1, 7, "7", "Illegal label format character: Q"},
        {"%L%", 1, 7, "7", nullptr},
        {"%L", 0, 7, "%L", nullptr},
        {"\u2022", 0, 7, "\u2022", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.format);
        KRWPListStyle* style = styleWithFormats({{test.format, test.listType}});
        testsupport::CapturedLog log;
        const Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(0, test.number, style, QString());
        EXPECT_EQ(label->string(), QString::fromUtf8(test.expected));
        if (test.logged)
            EXPECT_TRUE(log.messages().contains(QString::fromUtf8(test.logged))) << log.messages().join(u'\n').toStdString();
        EXPECT_EQ(label->isNumeric(), test.listType != 0);
    }
}

TEST_F(KRWPListLabelTest, ParentCodeShowsTheLabelAbove)
{
    KRWPListStyle* style = styleWithFormats({{"%L", 1}, {"%L", 1}, {"%P.%L", 1}});
    item(style, 0);
    item(style, 1);
    item(style, 1);
    item(style, 1);
    EXPECT_EQ(item(style, 2)->string(), QStringLiteral("3.1"));
    EXPECT_EQ(item(style, 2)->string(), QStringLiteral("3.2"));
    EXPECT_EQ(item(style, 1)->string(), QStringLiteral("4"));
    EXPECT_EQ(item(style, 2)->string(), QStringLiteral("4.1"));
}

TEST_F(KRWPListLabelTest, LevelsWithoutOwnLabelShowTheirFirstNumberInAParentText)
{
    KRWPListStyle* style = styleWithFormats({{"%L", 1}, {"%P.%L", 1}, {"%P.%L", 1}});
    item(style, 0);
    item(style, 0);
    EXPECT_EQ(item(style, 2)->string(), QStringLiteral("2.1.1")) << "level 1 shows its first number";
    EXPECT_EQ(KRWPListLabel::createWithLevel(2, 5, style, QString())->string(), QStringLiteral(".5"))
        << "without numbering state there is no parent";
}

TEST_F(KRWPListLabelTest, LongLabelsAreCutToAHundredCharacters)
{
    const QByteArray format = QByteArray(150, 'x') + "%L";
    KRWPListStyle* style = styleWithFormats({{format.constData(), 1}});
    EXPECT_EQ(item(style, 0)->string(), QString(100, u'x'));
    // A character outside the basic plane across the limit is dropped whole, never halved.
    const QString across = QString(99, u'y') + QStringLiteral("\U0001F600z");
    EXPECT_EQ(KRWPListLabel::createWithLevel(0, 1, style, across)->string(), QString(99, u'y'));
    const QString before = QString(98, u'y') + QStringLiteral("\U0001F600z");
    EXPECT_EQ(KRWPListLabel::createWithLevel(0, 1, style, before)->string(), before.left(100));
}

TEST_F(KRWPListLabelTest, AlignmentPlacesTheLabelInItsArea)
{
    KRWPListStyle* style = styleWithFormats({{"%L", 1}});
    const Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(0, 1, style, QString());
    label->setLabelIndent(10);
    label->setTextIndent(36);
    struct Case {
        int alignment;
        float width;
        float adjustment;
    } cases[] = {{0, 10, 0}, {1, 10, 13}, {2, 10, 26}, {1, 50, 0}, {2, 50, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << test.alignment << " width " << test.width);
        label->setAlignment(test.alignment);
        label->setSize(Size::make(test.width, 12));
        EXPECT_EQ(label->alignmentAdjustment(), test.adjustment);
        const float left = 100 + 10 + test.adjustment;
        EXPECT_TRUE(label->containsXPosition(left, 100));
        EXPECT_FALSE(label->containsXPosition(left - 0.5f, 100));
        EXPECT_FALSE(label->containsXPosition(left + test.width, 100));
    }
    EXPECT_EQ(label->adjustedTextIndent(), 46.0f);

    // The warning shows only at the warning level.
    UserDefaults::standard().setObject(Number::fromInt(10), QStringLiteral("KRULogLevel"));
    KRUResetLogLevelCache();
    {
        testsupport::CapturedLog log;
        label->setAlignment(7);
        EXPECT_EQ(label->alignmentAdjustment(), 0.0f);
        EXPECT_TRUE(log.messages().contains(QStringLiteral("Bad alignment in ListLabel: 7")));
    }
    UserDefaults::standard().removeObjectForKey(QStringLiteral("KRULogLevel"));
    KRUResetLogLevelCache();
}

TEST_F(KRWPListLabelTest, GeometryComesFromTheLevel)
{
    KRWPListStyle* style = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("list-placed"),
        {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 18, 24, KRWPListLabel::Right}});
    const Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(0, 4, style, QString());
    EXPECT_EQ(label->labelType(), KRWPListLabel::Text);
    EXPECT_EQ(label->labelIndent(), 18.0f);
    EXPECT_EQ(label->textIndent(), 24.0f);
    EXPECT_EQ(label->alignment(), int(KRWPListLabel::Right));
    EXPECT_EQ(label->adjustedTextIndent(), 42.0f);

    const Ref<KRWPListLabel> none = KRWPListLabel::createWithLevel(3, 4, style, QString());
    EXPECT_EQ(none->labelType(), KRWPListLabel::None);
    EXPECT_EQ(none->adjustedTextIndent(), 36.0f) << "a level without label still places the text";
    EXPECT_EQ(none->string(), QString());
}

TEST_F(KRWPListLabelTest, EqualLabelsShowTheSameNumberOfTheSameList)
{
    KRWPListStyle* style = styleWithFormats({{"%L", 1}});
    KRWPListStyle* other = styleWithFormats({{"%L", 1}});
    const Ref<KRWPListLabel> a = KRWPListLabel::createWithLevel(0, 3, style, QString());
    EXPECT_TRUE(a->isEqual(KRWPListLabel::createWithLevel(0, 3, style, QString()).get()));
    EXPECT_FALSE(a->isEqual(KRWPListLabel::createWithLevel(0, 4, style, QString()).get()));
    EXPECT_FALSE(a->isEqual(KRWPListLabel::createWithLevel(0, 3, other, QString()).get())) << "another list object";
    const Ref<KRWPListLabel> sized = KRWPListLabel::createWithLevel(0, 3, style, QString());
    sized->setSize(Size::make(5, 5));
    EXPECT_FALSE(a->isEqual(sized.get()));
}

} // namespace

namespace {

/// Labels measured in real fonts.
class KRWPListLabelFontTest : public KRWPListLabelTest {
protected:
    KRSStyle* characterStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        return sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QString(),
                                         QStringLiteral("char-%1").arg(++count), QString(), map.get(), false)
            .get();
    }
    KRSStyle* paragraph(const char* font, float size)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(1), KRWPListFirstTopicNumberProperty());
        map->setObject(String::make(QString::fromUtf8(font)), KRWPFontNameProperty());
        map->setObject(Number::fromFloat(size), KRWPFontSizeProperty());
        ++count;
        return sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("P%1").arg(count),
                                         QStringLiteral("para-%1").arg(count), QString(), map.get(), false)
            .get();
    }
    Ref<KRWPListLabel> label(KRWPListStyle* style, const KRSStyle* own, const KRSStyle* par,
                             const KRSStyle* textBody, int percent = 100)
    {
        const KRSStyle* styles[] = {own, par};
        return KRWPListLabel::createWithLevel(0, numbers.get(), style, styles, 2, textBody, false, percent);
    }
    static Ref<KRRImageBinary> picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return KRRImageBinary::unsharedImageBinaryWithData(bytes, QStringLiteral("bullet.png"), 0, nullptr);
    }
};

TEST_F(KRWPListLabelFontTest, TextLabelsScaleWithTheTextTheyStandBefore)
{
    KRWPListStyle* style = styleWithFormats({{"%L.", 1}});
    KRSStyle* par = paragraph("DejaVuSans", 20);
    struct Case {
        const char* name;
        KRSStyle* own;
        KRSStyle* textBody;
        int percent;
        float size;
    } cases[] = {
        {"the paragraph's size", nullptr, nullptr, 100, 20},
        {"shrunk text", nullptr, nullptr, 50, 10},
        {"the text body's size", nullptr, characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(30)}}), 100, 30},
        {"a number with its own size", characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(8)}}), nullptr, 100, 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<KRWPListLabel> made = label(style, test.own, par, test.textBody, test.percent);
        ASSERT_TRUE(made->displayFont());
        EXPECT_EQ(made->displayFont()->pointSize(), test.size);
        EXPECT_EQ(made->displayFont()->fontName(), QStringLiteral("DejaVuSans"));
        EXPECT_EQ(made->width(), KRWPStringSizeWithFontSubstitution(made->string(), made->displayFont()).width);
        const KRWPHeightInfo font = KRWPFontHeightInfoForFont(made->displayFont());
        EXPECT_EQ(made->size().height, font.mAscent + font.mDescent + font.mLeadingAbove);
        EXPECT_EQ(made->fontHeightInfo().mAscent, font.mAscent);
    }
}

TEST_F(KRWPListLabelFontTest, TheBaselineOffsetMovesTheHeights)
{
    KRWPListStyle* style = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("list-raised"),
        {{KRWPTextLabelFormat::make(QStringLiteral("%L"), 1, 1), 0, 36, 0, nullptr, 1, 3}});
    const Ref<KRWPListLabel> raised = label(style, nullptr, paragraph("DejaVuSans", 12), nullptr);
    const KRWPHeightInfo font = KRWPFontHeightInfoForFont(raised->displayFont());
    EXPECT_EQ(raised->baselineOffset(), 3.0f);
    EXPECT_EQ(raised->fontHeightInfo().mAscent, font.mAscent + 3);
    EXPECT_EQ(raised->fontHeightInfo().mDescent, font.mDescent - 3);
}

TEST_F(KRWPListLabelFontTest, ABulletTheFontLacksIsSetInAFontThatHasIt)
{
    KRWPListStyle* style = styleWithFormats({{"\u2603", 0}});
    const Ref<KRWPListLabel> snowman = label(style, nullptr, paragraph("LiberationSans", 12), nullptr);
    ASSERT_TRUE(snowman->displayFont());
    EXPECT_EQ(snowman->string(), QStringLiteral("\u2603"));
    EXPECT_NE(snowman->displayFont()->fontName(), QStringLiteral("LiberationSans"));
    EXPECT_TRUE(KRWPFontCoversAllCharactersInString(*snowman->displayFont(), snowman->string()));
    EXPECT_FALSE(snowman->glyphRect().size.width <= 0) << "the substitute's glyph has ink";
}

TEST_F(KRWPListLabelFontTest, PictureBulletsNextToSuperscriptAreSizedFromTheLargerFont)
{
    KRWPListStyle* style = scriveltest::makeListStyle(sheet.get(), QStringLiteral("list-pictures"),
                                                      {{nullptr, 0, 36, 0, picture(20, 10), 1, 0}});
    KRSStyle* par = paragraph("DejaVuSans", 12);
    KRSStyle* plain = characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(18)}});
    KRSStyle* raised = characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(18)},
                                       {KRWPSuperscriptProperty(), Number::fromInt(1)}});
    const Ref<KRWPListLabel> beside = label(style, nullptr, par, plain);
    const Ref<KRWPListLabel> besideRaised = label(style, nullptr, par, raised);
    EXPECT_EQ(beside->labelType(), KRWPListLabel::Image);
    const KRWPHeightInfo font = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("DejaVuSans"), 18).get());
    EXPECT_FLOAT_EQ(beside->size().height, font.mAscent + font.mDescent);
    EXPECT_FLOAT_EQ(beside->size().width, beside->size().height * 2) << "the picture keeps its proportions";
    EXPECT_FLOAT_EQ(besideRaised->size().height, beside->size().height)
        << "superscript type is set at two thirds, the picture is sized as for 1.5 times that";
}

TEST_F(KRWPListLabelFontTest, PicturesWithoutTextScaleByTheLevel)
{
    KRWPListStyle* style = scriveltest::makeListStyle(sheet.get(), QStringLiteral("list-pictures"),
                                                      {{nullptr, 0, 36, 0, picture(20, 10), 2, 0}});
    const Ref<KRWPListLabel> alone = KRWPListLabel::createWithTopicNumber(1, style, nullptr, 0);
    EXPECT_EQ(alone->size(), Size::make(40, 20));
    EXPECT_EQ(alone->glyphRect(), Rect()) << "pictures have no glyphs";
}

} // namespace
