#include "AttributedString.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "ParagraphStyle.h"
#include "TextBlock.h"

#include <QHashFunctions>

#include <algorithm>

namespace AttributeName {
const QString Attachment = QStringLiteral("NSAttachment");
const QString ParagraphStyle = QStringLiteral("NSParagraphStyle");
const QString Link = QStringLiteral("NSLink");
const QString ForegroundColor = QStringLiteral("NSColor");
const QString UnderlineStyle = QStringLiteral("NSUnderline");
const QString UnderlineColor = QStringLiteral("NSUnderlineColor");
const QString StrikethroughStyle = QStringLiteral("NSStrikethrough");
const QString StrikethroughColor = QStringLiteral("NSStrikethroughColor");
const QString BaselineOffset = QStringLiteral("NSBaselineOffset");
const QString StrokeWidth = QStringLiteral("NSStrokeWidth");
const QString StrokeColor = QStringLiteral("NSStrokeColor");
const QString Ligature = QStringLiteral("NSLigature");
const QString Kern = QStringLiteral("NSKern");
const QString Shadow = QStringLiteral("NSShadow");
const QString Font = QStringLiteral("NSFont");
const QString Superscript = QStringLiteral("NSSuperscript");
const QString GlyphInfo = QStringLiteral("NSGlyphInfo");
const QString BackgroundColor = QStringLiteral("NSBackgroundColor");
} // namespace AttributeName

TV_DEFINE_CLASS(AttributedString, Object)
TV_DEFINE_CLASS(MutableAttributedString, AttributedString)

namespace {
Ref<Dictionary> emptyAttributes()
{
    static const Ref<Dictionary> empty = Dictionary::make();
    return empty;
}

void checkRange(Range range, std::uint32_t length, const char* method)
{
    if (range.end() > length)
        raiseException(ExceptionName::Range, formatted("%s: range {%u, %u} beyond length %u", method, range.location,
                                                       range.length, length));
}
} // namespace

Ref<AttributedString> AttributedString::make(const QString& text, Ref<Dictionary> attributes)
{
    Ref<AttributedString> result = Ref<AttributedString>::adopt(new AttributedString);
    result->setContents(text, std::move(attributes));
    return result;
}

void AttributedString::setContents(const QString& text, Ref<Dictionary> attributes)
{
    m_string = text.isNull() ? QString(u""_qs) : text;
    m_runs.clear();
    if (!text.isEmpty())
        m_runs.push_back({std::uint32_t(text.size()), attributes ? std::move(attributes) : emptyAttributes()});
}

void AttributedString::normalize()
{
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (run.length == 0)
            continue;
        if (!merged.empty() && objectsEqual(merged.back().attributes.get(), run.attributes.get()))
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

std::size_t AttributedString::splitAt(std::uint32_t index)
{
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (index == start)
            return i;
        if (index < start + m_runs[i].length) {
            const std::uint32_t first = index - start;
            Run tail{m_runs[i].length - first, m_runs[i].attributes};
            m_runs[i].length = first;
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
        start += m_runs[i].length;
    }
    return m_runs.size();
}

Ref<Dictionary> AttributedString::attributesAtIndex(std::uint32_t index, Range* effectiveRange) const
{
    checkRange({index, 1}, length(), "attributesAtIndex");
    std::uint32_t start = 0;
    for (const Run& run : m_runs) {
        if (index < start + run.length) {
            if (effectiveRange)
                *effectiveRange = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    return emptyAttributes();
}

Ref<Object> AttributedString::attributeAtIndex(const QString& name, std::uint32_t index, Range* effectiveRange,
                                               Range limit) const
{
    checkRange({index, 1}, length(), "attributeAtIndex");
    const std::uint32_t limitStart = limit.location;
    const std::uint32_t limitEnd = std::uint32_t(std::min<std::uint64_t>(limit.end(), length()));
    std::vector<std::uint32_t> starts;
    std::uint32_t start = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        starts.push_back(start);
        if (index >= start && index < start + m_runs[i].length)
            at = i;
        start += m_runs[i].length;
    }
    Ref<Object> value = m_runs[at].attributes->objectForKey(name);
    if (effectiveRange) {
        std::size_t first = at;
        while (first > 0 && objectsEqual(m_runs[first - 1].attributes->objectForKey(name).get(), value.get()))
            --first;
        std::size_t last = at;
        while (last + 1 < m_runs.size() && objectsEqual(m_runs[last + 1].attributes->objectForKey(name).get(), value.get()))
            ++last;
        const std::uint32_t from = std::max(starts[first], limitStart);
        const std::uint32_t to = std::min(starts[last] + m_runs[last].length, limitEnd);
        *effectiveRange = {from, to > from ? to - from : 0};
    }
    return value;
}

Ref<AttributedString> AttributedString::attributedSubstringFromRange(Range range) const
{
    checkRange(range, length(), "attributedSubstringFromRange");
    Ref<AttributedString> result = Ref<AttributedString>::adopt(new AttributedString);
    result->m_string = m_string.mid(range.location, range.length);
    std::uint32_t start = 0;
    for (const Run& run : m_runs) {
        const std::uint32_t from = std::max(start, range.location);
        const std::uint32_t to = std::min<std::uint64_t>(start + run.length, range.end());
        if (to > from)
            result->m_runs.push_back({to - from, run.attributes});
        start += run.length;
    }
    return result;
}

Range AttributedString::rangeOfTextTable(const TextTable* table, std::uint32_t index) const
{
    const auto inTable = [&](std::size_t run) {
        const auto style = m_runs[run].attributes->objectForKeyAs<ParagraphStyle>(AttributeName::ParagraphStyle);
        if (!style)
            return false;
        for (const Ref<TextBlock>& block : style->textBlocks()) {
            const auto* cell = objectCast<TextTableBlock>(block.get());
            if (cell && cell->table() == table)
                return true;
        }
        return false;
    };
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (index < start + m_runs[i].length) {
            if (!inTable(i))
                return {index, 0};
            std::size_t first = i;
            std::uint32_t from = start;
            while (first > 0 && inTable(first - 1)) {
                --first;
                from -= m_runs[first].length;
            }
            std::size_t last = i;
            std::uint32_t to = start + m_runs[i].length;
            while (last + 1 < m_runs.size() && inTable(last + 1)) {
                ++last;
                to += m_runs[last].length;
            }
            return {from, to - from};
        }
        start += m_runs[i].length;
    }
    return {index, 0};
}

bool AttributedString::isEqual(const Object* other) const
{
    const auto* text = objectCast<const AttributedString>(other);
    if (!text || text->m_string != m_string || text->m_runs.size() != m_runs.size())
        return false;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].length != text->m_runs[i].length
            || !objectsEqual(m_runs[i].attributes.get(), text->m_runs[i].attributes.get()))
            return false;
    }
    return true;
}

std::size_t AttributedString::hash() const
{
    return qHash(m_string);
}

Ref<Object> AttributedString::copy() const
{
    if (isMemberOfClass(AttributedString::staticClass()))
        return Ref<Object>::retain(const_cast<AttributedString*>(this));
    Ref<AttributedString> result = Ref<AttributedString>::adopt(new AttributedString);
    result->m_string = m_string;
    result->m_runs = m_runs;
    return result;
}

Ref<Object> AttributedString::mutableCopy() const
{
    Ref<MutableAttributedString> result = MutableAttributedString::make();
    result->m_string = m_string;
    result->m_runs = m_runs;
    return result;
}

Ref<MutableAttributedString> MutableAttributedString::make(const QString& text, Ref<Dictionary> attributes)
{
    Ref<MutableAttributedString> result = Ref<MutableAttributedString>::adopt(new MutableAttributedString);
    result->setContents(text, std::move(attributes));
    return result;
}

void MutableAttributedString::replaceCharactersInRange(Range range, const QString& text)
{
    checkRange(range, length(), "replaceCharactersInRange");
    Ref<Dictionary> attributes = emptyAttributes();
    if (length() > 0) {
        const std::uint32_t from = range.length > 0 || range.location == 0 ? range.location : range.location - 1;
        if (from < length())
            attributes = attributesAtIndex(from);
    }
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    if (!text.isEmpty())
        m_runs.insert(m_runs.begin() + std::ptrdiff_t(first), Run{std::uint32_t(text.size()), attributes});
    m_string.replace(qsizetype(range.location), qsizetype(range.length), text);
    normalize();
}

void MutableAttributedString::appendAttributedString(const AttributedString& other)
{
    const auto& runs = static_cast<const MutableAttributedString&>(other).m_runs;
    m_string += other.string();
    m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    normalize();
}

void MutableAttributedString::setAttributes(Ref<Dictionary> attributes, Range range)
{
    checkRange(range, length(), "setAttributes");
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(first), Run{range.length, attributes ? attributes : emptyAttributes()});
    normalize();
}

void MutableAttributedString::addAttribute(const QString& name, Ref<Object> value, Range range)
{
    checkRange(range, length(), "addAttribute");
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    for (std::size_t i = first; i < last; ++i) {
        Ref<MutableDictionary> changed = objectCast<MutableDictionary>(m_runs[i].attributes->mutableCopy());
        changed->setObject(value, name);
        m_runs[i].attributes = changed;
    }
    normalize();
}

void MutableAttributedString::removeAttribute(const QString& name, Range range)
{
    checkRange(range, length(), "removeAttribute");
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    for (std::size_t i = first; i < last; ++i) {
        Ref<MutableDictionary> changed = objectCast<MutableDictionary>(m_runs[i].attributes->mutableCopy());
        changed->removeObjectForKey(name);
        m_runs[i].attributes = changed;
    }
    normalize();
}

void MutableAttributedString::addAttributes(const Dictionary* attributes, Range range)
{
    checkRange(range, length(), "addAttributes");
    if (!attributes || attributes->isEmpty() || range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    for (std::size_t i = first; i < last; ++i) {
        Ref<MutableDictionary> changed = objectCast<MutableDictionary>(m_runs[i].attributes->mutableCopy());
        for (const auto& [key, value] : *attributes)
            changed->setObject(value, key->description());
        m_runs[i].attributes = changed;
    }
    normalize();
}

void MutableAttributedString::replaceCharactersInRange(Range range, const AttributedString& replacement)
{
    checkRange(range, length(), "replaceCharactersInRange");
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(std::uint32_t(range.end()));
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    const auto& runs = static_cast<const MutableAttributedString&>(replacement).m_runs;
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(first), runs.begin(), runs.end());
    m_string.replace(qsizetype(range.location), qsizetype(range.length), replacement.string());
    normalize();
}

void MutableAttributedString::fixAttributesInRange(Range range)
{
    checkRange(range, length(), "fixAttributesInRange");
    if (length() == 0)
        return;
    for (std::uint32_t i = range.location; i < range.end(); ++i) {
        if (m_string.at(qsizetype(i)) == QChar(0xFFFC))
            continue;
        Range run;
        if (attributeAtIndex(AttributeName::Attachment, i, &run, range))
            removeAttribute(AttributeName::Attachment, Range{i, 1});
    }
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2029); };
    std::uint32_t start = std::min(range.location, length() - 1);
    while (start > 0 && !isBreak(m_string.at(qsizetype(start) - 1)))
        --start;
    while (start < length() && (start < range.end() || start == range.location)) {
        std::uint32_t end = start;
        while (end < length() && !isBreak(m_string.at(qsizetype(end))))
            ++end;
        if (end < length())
            ++end;
        const Ref<Object> style = attributeAtIndex(AttributeName::ParagraphStyle, start);
        Range same;
        attributeAtIndex(AttributeName::ParagraphStyle, start, &same, Range{start, end - start});
        if (same.end() < end) {
            if (style)
                addAttribute(AttributeName::ParagraphStyle, style, Range{start, end - start});
            else
                removeAttribute(AttributeName::ParagraphStyle, Range{start, end - start});
        }
        start = end;
    }
}
