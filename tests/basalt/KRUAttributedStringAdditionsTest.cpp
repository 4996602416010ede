#include "KRUAttributedStringAdditions.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Error.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextBlock.h"

#include <gtest/gtest.h>

namespace {

/// Body text, then the cells of a table, then more body text, built the way the readers build it.
struct TwoTables {
    Ref<MutableAttributedString> text = MutableAttributedString::make();
    Ref<TextTable> first = TextTable::make(2);
    Ref<TextTable> second = TextTable::make(1);

    TwoTables()
    {
        body(QStringLiteral("intro\n"));
        cell(first, 0, 0, QStringLiteral("a1\n"));
        cell(first, 0, 1, QStringLiteral("b1\n"));
        body(QStringLiteral("middle\n"));
        cell(second, 0, 0, QStringLiteral("only\n"));
        body(QStringLiteral("end"));
    }
    void body(const QString& s) { text->appendAttributedString(*AttributedString::make(s)); }
    void cell(const Ref<TextTable>& table, int row, int column, const QString& s)
    {
        const Ref<Dictionary> attributes = Dictionary::make(
            {{AttributeName::ParagraphStyle, ParagraphStyle::make({TextTableBlock::make(table, row, column)})}});
        text->appendAttributedString(*AttributedString::make(s, attributes));
    }
};

} // namespace

TEST(KRUAttributedStringAdditionsTest, TablesRemovedAndWalked)
{
    TwoTables fixture;
    EXPECT_EQ(stringWithoutTables(*fixture.text)->string(), QStringLiteral("intro\nmiddle\nend"));

    Range range;
    const Ref<AttributedString> firstTable = nextTableStringFromIndex(*fixture.text, 0, &range);
    ASSERT_TRUE(firstTable);
    EXPECT_EQ(firstTable->string(), QStringLiteral("a1\nb1\n"));
    EXPECT_EQ(range, Range(6, 6));
    const Ref<AttributedString> secondTable = nextTableStringFromIndex(*fixture.text, range.location + range.length, &range);
    ASSERT_TRUE(secondTable);
    EXPECT_EQ(secondTable->string(), QStringLiteral("only\n"));

    const Ref<AttributedString> plain = AttributedString::make(QStringLiteral("no tables in this text at all"));
    EXPECT_FALSE(nextTableStringFromIndex(*plain, 10, &range));
    EXPECT_EQ(range, Range(10, 19));

    // Without table attributes the text stays and no paragraph has blocks any more.
    const Ref<MutableAttributedString> flat = stringWithoutTableAttributes(*fixture.text);
    EXPECT_EQ(flat->string(), fixture.text->string());
    EXPECT_FALSE(nextTableStringFromIndex(*flat, 0, &range));
}

TEST(KRUAttributedStringAdditionsTest, AttachmentsRemoved)
{
    const Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("a\uFFFCbetween\uFFFCz"));
    text->addAttribute(AttributeName::Attachment, str(QStringLiteral("one.png")), {1, 1});
    text->addAttribute(AttributeName::Attachment, str(QStringLiteral("two.png")), {9, 1});
    EXPECT_EQ(stringWithoutAttachments(*text)->string(), QStringLiteral("abetweenz"));
}

TEST(KRUAttributedStringAdditionsTest, HyperlinkAndDeletedCharacters)
{
    const Ref<MutableAttributedString> link = hyperlinkFromString(QStringLiteral("home"), QUrl(QStringLiteral("http://example.com/a b")));
    const Ref<Dictionary> attributes = link->attributesAtIndex(0);
    EXPECT_EQ(attributes->objectForKeyAs<String>(AttributeName::Link)->string(), QStringLiteral("http://example.com/a%20b"));
    EXPECT_TRUE(attributes->objectForKey(AttributeName::ForegroundColor)->isEqual(Color::calibratedRGB(0, 0, 1).get()));
    EXPECT_EQ(attributes->objectForKeyAs<Number>(AttributeName::UnderlineStyle)->intValue(), 1);
    EXPECT_EQ(hyperlinkFromString(QString(), QUrl(QStringLiteral("http://x.org")))->length(), 0u);

    const Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("a\tb\t\tc"));
    text->addAttribute(AttributeName::UnderlineStyle, Number::fromInt(1), {2, 4});
    const Ref<AttributedString> clean = deleteCharactersFromSet(*text, CharacterSet::fromString(QStringLiteral("\t")));
    EXPECT_EQ(clean->string(), QStringLiteral("abc"));
    EXPECT_FALSE(clean->attributesAtIndex(0)->objectForKey(AttributeName::UnderlineStyle));
    EXPECT_TRUE(clean->attributesAtIndex(1)->objectForKey(AttributeName::UnderlineStyle));
    EXPECT_TRUE(clean->attributesAtIndex(2)->objectForKey(AttributeName::UnderlineStyle));
    EXPECT_EQ(carriageReturnAttributedString().string(), QStringLiteral("\r"));
}

TEST(KRUAttributedStringAdditionsTest, PasteboardDataByType)
{
    EXPECT_FALSE(initWithDataPasteboardDataType(QByteArray("plain"), QStringLiteral("NSStringPboardType")));

    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\f0 Hello \\cf1 red\\cf0  \\ul under\\ulnone\\par "
                           "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt link}} caf\\'e9 \\u8364?}";
    Ref<Error> error;
    const Ref<AttributedString> fromRTF = initWithDataPasteboardDataType(rtf, KRURTFPboardType, &error);
    ASSERT_TRUE(fromRTF);
    EXPECT_EQ(fromRTF->string(), QStringLiteral("Hello red under\nlink café €"));
    EXPECT_TRUE(fromRTF->attributesAtIndex(6)->objectForKey(AttributeName::ForegroundColor));
    EXPECT_FALSE(fromRTF->attributesAtIndex(0)->objectForKey(AttributeName::ForegroundColor));
    EXPECT_TRUE(fromRTF->attributesAtIndex(10)->objectForKey(AttributeName::UnderlineStyle));
    EXPECT_EQ(fromRTF->attributesAtIndex(16)->objectForKeyAs<String>(AttributeName::Link)->string(),
              QStringLiteral("http://example.com/"));
    EXPECT_FALSE(fromRTF->attributesAtIndex(21)->objectForKey(AttributeName::Link));

    EXPECT_FALSE(initWithDataPasteboardDataType(QByteArray("not rtf"), KRURTFPboardType, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 259);

    const QByteArray html = "<html><body><p>Before <a href=\"http://x.org/\">link</a></p>"
                            "<table><tr><td>a</td><td>b</td></tr></table><p>After<img src=\"p.png\"></p></body></html>";
    const Ref<AttributedString> fromHTML = initWithDataPasteboardDataType(html, KRUHTMLPboardType);
    ASSERT_TRUE(fromHTML);
    EXPECT_EQ(fromHTML->string(), QStringLiteral("Before link\na\nb\nAfter\uFFFC\n"));
    EXPECT_EQ(stringWithoutTables(*fromHTML)->string(), QStringLiteral("Before link\nAfter\uFFFC\n"));
    EXPECT_EQ(stringWithoutAttachments(*fromHTML)->string(), QStringLiteral("Before link\na\nb\nAfter\n"));
}
