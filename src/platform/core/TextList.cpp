#include "TextList.h"

#include "AttributedString.h"
#include "ParagraphStyle.h"

#include <algorithm>

TV_DEFINE_CLASS(TextList, Object)

Ref<TextList> TextList::make(const QString& markerFormat, unsigned options)
{
    return Ref<TextList>::adopt(new TextList(markerFormat, options));
}

namespace {

QString textListRoman(int value, bool upper)
{
    static const struct {
        int value;
        const char* numeral;
    } numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                    {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},   {1, "i"}};
    QString text;
    for (const auto& numeral : numerals) {
        while (value >= numeral.value && text.size() < 4096) {
            text += QLatin1String(numeral.numeral);
            value -= numeral.value;
        }
    }
    return upper ? text.toUpper() : text;
}

// Bijective base 26: a … z, aa, ab …
QString textListAlpha(int value, bool upper)
{
    QString text;
    while (value > 0) {
        --value;
        text.prepend(QChar(char16_t((upper ? u'A' : u'a') + value % 26)));
        value /= 26;
    }
    return text;
}

bool isTextListParagraphBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029;
}

const ParagraphStyle* textListParagraphStyleAt(const AttributedString& string, std::uint32_t location)
{
    Ref<Object> style = string.attributeAtIndex(AttributeName::ParagraphStyle, location);
    return objectCast<const ParagraphStyle>(style.get());
}

} // namespace

QString TextList::markerForItemNumber(int itemNumber) const
{
    const qsizetype open = m_markerFormat.indexOf(QLatin1Char('{'));
    const qsizetype close = open < 0 ? -1 : m_markerFormat.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return m_markerFormat;
    const QString name = m_markerFormat.mid(open + 1, close - open - 1);
    QString marker;
    if (name == QLatin1String("decimal"))
        marker = QString::number(itemNumber);
    else if (name == QLatin1String("octal"))
        marker = QString::number(itemNumber, 8);
    else if (name == QLatin1String("lower-hexadecimal"))
        marker = QString::number(itemNumber, 16);
    else if (name == QLatin1String("upper-hexadecimal"))
        marker = QString::number(itemNumber, 16).toUpper();
    else if (name == QLatin1String("lower-roman") || name == QLatin1String("upper-roman"))
        marker = itemNumber > 0 ? textListRoman(itemNumber, name.startsWith(QLatin1String("upper"))) : QString::number(itemNumber);
    else if (name == QLatin1String("lower-alpha") || name == QLatin1String("lower-latin") || name == QLatin1String("upper-alpha")
             || name == QLatin1String("upper-latin"))
        marker = itemNumber > 0 ? textListAlpha(itemNumber, name.startsWith(QLatin1String("upper"))) : QString::number(itemNumber);
    else if (name == QLatin1String("disc"))
        marker = QString(QChar(0x2022));
    else if (name == QLatin1String("circle"))
        marker = QString(QChar(0x25E6));
    else if (name == QLatin1String("square"))
        marker = QString(QChar(0x25AA));
    else if (name == QLatin1String("box"))
        marker = QString(QChar(0x25AB));
    else if (name == QLatin1String("check"))
        marker = QString(QChar(0x2713));
    else if (name == QLatin1String("diamond"))
        marker = QString(QChar(0x25C6));
    else if (name == QLatin1String("hyphen"))
        marker = QString(QChar(0x2043));
    else
        return m_markerFormat;
    return m_markerFormat.left(open) + marker + m_markerFormat.mid(close + 1);
}

int TextList::itemNumberInTextList(const AttributedString& string, const TextList& list, std::uint32_t location)
{
    const QString& text = string.string();
    const std::uint32_t length = string.length();
    if (length == 0)
        return list.startingItemNumber();
    location = std::min(location, length - 1);
    // The start of the paragraph holding the location.
    std::uint32_t start = location;
    while (start > 0 && !isTextListParagraphBreak(text[start - 1].unicode()))
        --start;
    // The items of the list up to this paragraph: the paragraphs whose innermost list it is. A
    // paragraph of a nested list belongs to the item before it.
    const auto isItem = [&](std::uint32_t paragraphStart) {
        const ParagraphStyle* style = textListParagraphStyleAt(string, paragraphStart);
        return style && !style->textLists().empty() && style->textLists().back().get() == &list;
    };
    int count = isItem(start) ? 1 : 0;
    while (start > 0) {
        std::uint32_t previous = start - 1;
        while (previous > 0 && !isTextListParagraphBreak(text[previous - 1].unicode()))
            --previous;
        const ParagraphStyle* style = textListParagraphStyleAt(string, previous);
        if (!style)
            break;
        const auto& lists = style->textLists();
        if (std::find_if(lists.begin(), lists.end(), [&](const Ref<TextList>& l) { return l.get() == &list; }) == lists.end())
            break;
        if (lists.back().get() == &list)
            ++count;
        start = previous;
    }
    return list.startingItemNumber() + std::max(count - 1, 0);
}
