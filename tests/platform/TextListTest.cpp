#include "TextList.h"

#include "AttributedString.h"
#include "MutableDictionary.h"
#include "ParagraphStyle.h"
#include "TextBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(TextListTest, MarkersOfItemNumbers)
{
    struct Case {
        const char* format;
        int number;
        const char* marker;
    } cases[] = {
        {"{decimal}.", 12, "12."},  {"({lower-roman})", 14, "(xiv)"}, {"{upper-roman}", 1999, "MCMXCIX"},
        {"{upper-alpha}", 28, "AB"}, {"{lower-latin}", 3, "c"},       {"{octal}", 8, "10"},
        {"{upper-hexadecimal}", 255, "FF"}, {"{hyphen}", 3, "\u2043"}, {"plain", 2, "plain"},
        {"{lower-roman}", 0, "0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.format);
        EXPECT_EQ(TextList::make(QString::fromUtf8(test.format))->markerForItemNumber(test.number), QString::fromUtf8(test.marker));
    }
}

TEST(TextListTest, ItemNumbersCountTheListsParagraphs)
{
    Ref<TextList> list = TextList::make(QStringLiteral("{decimal}"));
    list->setStartingItemNumber(3);
    Ref<TextList> nested = TextList::make(QStringLiteral("{disc}"));
    Ref<MutableAttributedString> text = MutableAttributedString::make();
    const auto append = [&](const QString& line, std::vector<Ref<TextList>> lists) {
        Ref<MutableParagraphStyle> style = MutableParagraphStyle::make();
        style->setTextLists(std::move(lists));
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        attributes->setObject(style, AttributeName::ParagraphStyle);
        text->appendAttributedString(*AttributedString::make(line + QLatin1Char('\n'), attributes));
    };
    append(QStringLiteral("before"), {});
    append(QStringLiteral("a"), {list});
    append(QStringLiteral("b"), {list});
    append(QStringLiteral("b1"), {list, nested});
    append(QStringLiteral("c"), {list});
    EXPECT_EQ(TextList::itemNumberInTextList(*text, *list, 7), 3);
    EXPECT_EQ(TextList::itemNumberInTextList(*text, *list, 9), 4);
    EXPECT_EQ(TextList::itemNumberInTextList(*text, *list, 12), 4) << "a nested paragraph belongs to the item before";
    EXPECT_EQ(TextList::itemNumberInTextList(*text, *nested, 12), 1);
    EXPECT_EQ(TextList::itemNumberInTextList(*text, *list, 14), 5);
}

} // namespace
