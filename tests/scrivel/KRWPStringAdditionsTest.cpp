#include "KRWPStringAdditions.h"

#include "CUTF8Converter.h"
#include "KRWPAttributedStringAdditions.h"
#include "KRWPBaseSelection.h"
#include "KRWPCharacterSetAdditions.h"
#include "KRWPCountedObject.h"

#include "AttributedString.h"
#include "CharacterSet.h"
#include "Font.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextBlock.h"
#include "TextList.h"

#include "TestSupport.h"

#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KRWPStringAdditionsTest, StringTests)
{
    EXPECT_TRUE(allWhitespace(QString::fromUtf16(u" \t\u2028\u0004")));
    EXPECT_TRUE(allWhitespace(QString()));
    EXPECT_FALSE(allWhitespace(QStringLiteral(" a")));
    EXPECT_TRUE(isHomogenousForCharacterSet(QString::fromUtf16(u" \n\u0004"), 3));
    EXPECT_FALSE(isHomogenousForCharacterSet(QString::fromUtf16(u" \u0004"), 2));
    EXPECT_TRUE(isHomogenousForCharacterSet(QStringLiteral("123"), 4));
    EXPECT_EQ(countOfSmartQuotes(QString::fromUtf16(u"\u2018a\u201D'")), 2u);
    EXPECT_EQ(countOfNormalQuotes(QString::fromUtf16(u"\u2018a\"'")), 2u);
    EXPECT_EQ(findIndexOfCharacter(QStringLiteral("abcb"), u'b', 2), 3u);
    EXPECT_EQ(findIndexOfCharacter(QStringLiteral("abc"), u'x', 0), 3u);
    EXPECT_EQ(stringByConvertingCRLFLineEndings(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\rc"));
    EXPECT_EQ(stringByRemovingCharactersInSet(QStringLiteral("a-b-c"), CharacterSet::punctuation()), QStringLiteral("abc"));
    EXPECT_TRUE(allNumbersInRange(QStringLiteral("a123"), {1, 3}));
    EXPECT_FALSE(allUppercaseCharactersInRange(QStringLiteral("AB-c"), {0, 4}));
    EXPECT_TRUE(allUppercaseCharactersInRange(QStringLiteral("AB-1"), {0, 4}));
    EXPECT_TRUE(allLowercaseCharactersInRange(QStringLiteral("ab-1"), {0, 4}));
    EXPECT_TRUE(hasUppercaseCharactersInRange(QStringLiteral("abC"), {0, 3}));
    EXPECT_TRUE(wordCapitalizedInRange(QStringLiteral("Word"), {0, 4}));
    EXPECT_FALSE(wordCapitalizedInRange(QStringLiteral("WOrd"), {0, 4}));
    Ref<KRWPBaseSelection> found = selectionFromRangesOfString(QStringLiteral("abcabcab"), QStringLiteral("ab"), {1, 7});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->rangeCount(), 2u);
    EXPECT_EQ(found->rangeAtIndex(0), (Range{3, 2}));
    EXPECT_FALSE(selectionFromRangesOfString(QStringLiteral("abc"), QStringLiteral("x"), {0, 3}));
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_FALSE(wordCapitalizedInRange(QStringLiteral("Ab"), {1, 5}));
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Bad range")));
    }
}

TEST(KRWPStringAdditionsTest, SentenceStarts)
{
    struct Case {
        const char* text;
        std::uint32_t index;
        bool starts;
    } cases[] = {
        {"Stop. Go", 6, true}, {"Stop.Go", 5, false}, {"a b", 2, false}, {"  b", 2, true},
        {"x\nb", 2, true},     {"Why? b", 5, true},   {"1 2", 2, false}, {"ab", 5, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(startsSentenceAtIndex(QLatin1String(test.text), test.index), test.starts);
    }
    EXPECT_TRUE(startsSentenceAtIndex(QString::fromUtf16(u"\u00BFQu\u00E9"), 1));
}

TEST(KRWPStringAdditionsTest, NumbersWithSuffixes)
{
    QStringList suffixes;
    for (int n = 0; n < 100; ++n) {
        const int last = n % 10;
        const bool teen = n / 10 == 1;
        suffixes << (teen || last == 0 || last > 3 ? QStringLiteral("th")
                     : last == 1                     ? QStringLiteral("st")
                     : last == 2                     ? QStringLiteral("nd")
                                                     : QStringLiteral("rd,d"));
    }
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("21st"), suffixes), (Range{2, 2}));
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("3D"), suffixes), (Range{1, 1})) << "one of several, any case";
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("112th"), suffixes), (Range{3, 2}));
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("101st"), suffixes), (Range{3, 2})) << "the last digits decide";
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("21th"), suffixes), Range::notFound());
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("2024"), suffixes), Range::notFound()) << "digits alone";
    EXPECT_EQ(isNumberWithSuffix(QStringLiteral("st"), suffixes), Range::notFound());
}

TEST(KRWPStringAdditionsTest, MutableStringOperations)
{
    QString breaks = QString::fromUtf16(u"a\nb\u000Bc\u2029d\u000Fe\u0005f");
    replaceBreaksWithPlainTextVersions(breaks);
    EXPECT_EQ(breaks, QString::fromUtf16(u"a\rb\rc\rd\re\u000Cf"));
    QString quotes = QStringLiteral("a''b");
    EXPECT_EQ(replaceOccurrencesOfCharactersInSet(quotes, normalQuotesCharacterSet(), QString()), 2u);
    EXPECT_EQ(quotes, QStringLiteral("ab")) << "two neighbours with an empty replacement";
    QString again = QStringLiteral("x'y");
    EXPECT_EQ(replaceOccurrencesOfCharactersInSet(again, normalQuotesCharacterSet(), QStringLiteral("''")), 1u);
    EXPECT_EQ(again, QStringLiteral("x''y")) << "the search goes on behind the replacement";
    QString text;
    appendUTF16Char(text, 0x00E9);
    appendUTF8String(text, "\xC3\xA9t\xC3\xA9");
    appendUTF8String(text, nullptr);
    appendUTF8String(text, "");
    EXPECT_EQ(text, QString::fromUtf16(u"\u00E9\u00E9t\u00E9"));
    EXPECT_EQ(caseInsensitiveCompare(QStringLiteral("abc"), QStringLiteral("ABD")), ComparisonResult::Ascending);
    EXPECT_EQ(caseInsensitiveCompare(QStringLiteral("Abc"), QStringLiteral("aBC")), ComparisonResult::Same);
}

TEST(KRWPStringAdditionsTest, CountedObjectsAreKeysByTheirObject)
{
    Ref<KRWPCountedObject> a = KRWPCountedObject::create(String::make(QStringLiteral("style")), 1);
    Ref<KRWPCountedObject> b = KRWPCountedObject::create(String::make(QStringLiteral("style")), 5);
    a->adjustCount(-3);
    EXPECT_EQ(a->count(), -2);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    Ref<MutableSet> set = MutableSet::make();
    set->addObject(a);
    set->addObject(b);
    EXPECT_EQ(set->count(), 1u);
}

TEST(KRWPStringAdditionsTest, UTF8ConverterAllocatesOnlyForLongStrings)
{
    const QString sixtyTwo(62, QChar(0x00E9));
    CUTF8Converter<256> inPlace(sixtyTwo);
    ASSERT_TRUE(inPlace.result());
    EXPECT_TRUE(inPlace.usesInPlaceBuffer());
    EXPECT_FALSE(inPlace.allocated());
    EXPECT_EQ(std::strlen(inPlace.result()), 124u);
    CUTF8Converter<256> onHeap(QString(63, QLatin1Char('a')));
    ASSERT_TRUE(onHeap.result());
    EXPECT_TRUE(onHeap.allocated());
    EXPECT_EQ(QByteArray(onHeap.result()), QByteArray(63, 'a'));
    CUTF8Converter<1024> large(QString(254, QLatin1Char('b')));
    EXPECT_TRUE(large.usesInPlaceBuffer());

    const QString lone = QString(QChar(u'a')) + QChar(char16_t(0xD800)) + QChar(u'b');
    CUTF8Converter<256> damaged(lone);
    ASSERT_TRUE(damaged.result()) << "a lone surrogate does not fail the conversion";
    EXPECT_EQ(QByteArray(damaged.result()), QByteArray("a\xEF\xBF\xBD" "b"));
    CUTF8Converter<256> longDamaged(QString(80, QLatin1Char('x')) + QChar(char16_t(0xDC00)));
    ASSERT_TRUE(longDamaged.result());
    EXPECT_TRUE(QByteArray(longDamaged.result()).endsWith("x\xEF\xBF\xBD"));
    CUTF8Converter<256> trailingHigh(QStringLiteral("ab") + QChar(char16_t(0xD83D)));
    ASSERT_TRUE(trailingHigh.result());
    EXPECT_EQ(QByteArray(trailingHigh.result()), QByteArray("ab\xEF\xBF\xBD")) << "a high half at the very end";
}

Ref<MutableAttributedString> listedText(const std::vector<std::pair<QString, std::vector<Ref<TextList>>>>& paragraphs)
{
    Ref<MutableAttributedString> text = MutableAttributedString::make();
    for (const auto& [line, lists] : paragraphs) {
        Ref<MutableParagraphStyle> style = MutableParagraphStyle::make();
        style->setTextLists(lists);
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        attributes->setObject(style, AttributeName::ParagraphStyle);
        text->appendAttributedString(*AttributedString::make(line + QLatin1Char('\n'), attributes));
    }
    return text;
}

TEST(KRWPStringAdditionsTest, LabelMarkersOfTextLists)
{
    Ref<TextList> outer = TextList::make(QStringLiteral("{upper-roman}."));
    Ref<TextList> inner = TextList::make(QStringLiteral("{lower-alpha})"), TextList::PrependEnclosingMarker);
    Ref<TextList> bullets = TextList::make(QStringLiteral("{disc}"));
    Ref<MutableAttributedString> text = listedText({{QStringLiteral("one"), {outer}},
                                                     {QStringLiteral("two"), {outer}},
                                                     {QStringLiteral("two a"), {outer, inner}},
                                                     {QStringLiteral("two b"), {outer, inner}},
                                                     {QStringLiteral("dot"), {outer, bullets}},
                                                     {QStringLiteral("plain"), {}}});
    const QString& string = text->string();
    EXPECT_EQ(labelMarkerStringAtIndex(*text, 0), QStringLiteral("I."));
    EXPECT_EQ(labelMarkerStringAtIndex(*text, std::uint32_t(string.indexOf(QStringLiteral("two")))), QStringLiteral("II."));
    EXPECT_EQ(labelMarkerStringAtIndex(*text, std::uint32_t(string.indexOf(QStringLiteral("two a")))), QStringLiteral("II.a)"));
    EXPECT_EQ(labelMarkerStringAtIndex(*text, std::uint32_t(string.indexOf(QStringLiteral("two b")) + 2)),
              QStringLiteral("II.b)"));
    EXPECT_EQ(labelMarkerStringAtIndex(*text, std::uint32_t(string.indexOf(QStringLiteral("dot")))),
              QString(QChar(0x2022))) << "a list without the option has no enclosing marker";
    EXPECT_TRUE(labelMarkerStringAtIndex(*text, std::uint32_t(string.indexOf(QStringLiteral("plain")))).isNull());
}

TEST(KRWPStringAdditionsTest, AttributedStringOperations)
{
    Ref<TextTable> table = TextTable::make();
    Ref<MutableParagraphStyle> cellStyle = MutableParagraphStyle::make({TextTableBlock::make(table, 0, 0)});
    Ref<MutableDictionary> inCell = MutableDictionary::make();
    inCell->setObject(cellStyle, AttributeName::ParagraphStyle);
    Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("before\n"));
    text->appendAttributedString(*AttributedString::make(QStringLiteral("c1\nc2\n"), inCell));
    text->appendAttributedString(*AttributedString::make(QStringLiteral("after")));
    Ref<AttributedString> placeholders = stringWithPlaceholdersForTables(*text);
    EXPECT_EQ(placeholders->string(), QString::fromUtf16(u"before\n\u001Aafter"));

    Ref<MutableAttributedString> marked = MutableAttributedString::make(QStringLiteral("abcdef"));
    addAttribute(*marked, AttributeName::Link, String::make(QStringLiteral("u")), {{0, 1}, {4, 2}});
    Range run;
    EXPECT_TRUE(marked->attributeAtIndex(AttributeName::Link, 5, &run));
    EXPECT_EQ(run, (Range{4, 2}));
    EXPECT_FALSE(marked->attributeAtIndex(AttributeName::Link, 2));

    const Rect one = boundingRectOfWPFrameWithSize(*AttributedString::make(QStringLiteral("word")), Size{0, 0});
    const Rect two = boundingRectOfWPFrameWithSize(*AttributedString::make(QStringLiteral("word\nword")), Size{0, 0});
    EXPECT_EQ(one.origin.x, 0);
    EXPECT_GT(one.size.width, 0);
    EXPECT_FLOAT_EQ(two.size.height, 2 * one.size.height);
    EXPECT_FLOAT_EQ(two.size.width, one.size.width);
    const Rect narrow = boundingRectOfWPFrameWithSize(*AttributedString::make(QStringLiteral("word word word")),
                                                      Size{one.size.width * 1.5f, 0});
    EXPECT_GT(narrow.size.height, one.size.height) << "wrapped to the width";
    EXPECT_GT(sizeWithFont(QStringLiteral("ab"), nullptr).width, sizeWithFont(QStringLiteral("a"), nullptr).width);
}

TEST(KRWPStringAdditionsTest, ASubstituteWidensTheStringAndMayMakeItTaller)
{
    testsupport::pinTextLayoutFonts();
    // At 48 points Liberation Sans's line is 43 + 10 + 2 = 55 points, DejaVu Sans's 45 + 11 = 56.
    const Ref<Font> liberation = Font::make(QStringLiteral("LiberationSans"), 48);
    const Size plain = KRWPStringSizeWithFontSubstitution(QStringLiteral("Snow "), liberation.get());
    const Size snowman = KRWPStringSizeWithFontSubstitution(QStringLiteral("Snow \u2603"), liberation.get());
    EXPECT_EQ(plain.height, 55);
    EXPECT_EQ(snowman.height, 56);
    EXPECT_GT(snowman.width, plain.width + 20) << "the snowman has DejaVu Sans's advance";
    EXPECT_EQ(KRWPStringSizeWithFontSubstitution(QString(), liberation.get()).width, 0);
}

} // namespace
