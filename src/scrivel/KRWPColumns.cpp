#include "KRWPColumns.h"

#include "KRWPColumnUnarchTemp.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Exception.h"
#include "Format.h"

#include <QHashFunctions>
#include <QStringList>

#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

TV_DEFINE_CLASS(KRWPColumns, Object)

namespace {

/// A walk that gives way stops once the rest of the deficit is below this.
constexpr float kColumnsDeficitEpsilon = 0.000001f;

QString columnsFloats(const std::vector<float>& values)
{
    QStringList texts;
    for (float value : values)
        texts << QString::number(double(value));
    return QStringLiteral("(") + texts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

std::uint32_t rotateLeft11(std::uint32_t value)
{
    return (value << 11) | (value >> 21);
}

std::uint32_t floatsHash(const std::vector<float>& values)
{
    std::uint32_t hash = std::uint32_t(values.size());
    // 0 and −0 are equal, so they must hash alike.
    for (float value : values)
        hash = hash * 31u + std::uint32_t(qHash(value == 0 ? 0.0f : value));
    return hash;
}

bool isWidthFraction(float width)
{
    return width > 0 && width <= 1;
}

bool isGapFraction(float gap)
{
    return gap >= 0 && gap < 1;
}

} // namespace

Ref<KRWPColumns> KRWPColumns::columns()
{
    return Ref<KRWPColumns>::adopt(new KRWPColumns);
}

Ref<KRWPColumns> KRWPColumns::columnsWithColumnCount(unsigned count, bool equalWidth, std::vector<float> widths,
                                                     std::vector<float> spacings)
{
    if (count < 1 || count > maximumColumnCount || widths.size() != count || spacings.size() != count - 1)
        return nullptr;
    Ref<KRWPColumns> columns = Ref<KRWPColumns>::adopt(new KRWPColumns);
    columns->m_columnCount = count;
    columns->m_equalWidth = equalWidth;
    columns->m_widths = std::move(widths);
    columns->m_spacings = std::move(spacings);
    return columns;
}

Ref<KRWPColumns> KRWPColumns::columnsWithColumnCount(unsigned count, bool equalWidth)
{
    if (count < 1 || count > maximumColumnCount)
        return nullptr;
    Ref<KRWPColumns> columns = Ref<KRWPColumns>::adopt(new KRWPColumns);
    columns->m_equalWidth = equalWidth;
    columns->setColumnCount(count, defaultGapPercentage);
    return columns;
}

unsigned KRWPColumns::maxColumnsForBodyWidth(float bodyWidth)
{
    if (!(bodyWidth > 0))
        return 1;
    const float fitting = std::trunc(bodyWidth / minimumColumnWidth);
    return unsigned(std::clamp(fitting, 1.0f, float(maximumColumnCount)));
}

// ---- changes ------------------------------------------------------------------------------------

void KRWPColumns::setEqualWidth(bool equalWidth)
{
    m_equalWidth = equalWidth;
    if (equalWidth)
        setColumnCount(m_columnCount, defaultGapPercentage);
}

void KRWPColumns::setColumnCount(unsigned count, float gapPercentage)
{
    KRU_ASSERT(count >= 1 && count <= maximumColumnCount, "Bad columnCount");
    m_columnCount = count;
    m_widths.clear();
    m_spacings.clear();
    if (count == 0)
        return;
    float gap = 0;
    if (count > 1)
        gap = std::min(gapPercentage * float(count - 1), 0.75f) / float(count - 1);
    const float width = (1.0f - float(count - 1) * gap) / float(count);
    m_widths.assign(count, width);
    m_spacings.assign(count - 1, gap);
}

void KRWPColumns::setColumnCount(unsigned count, std::vector<float> widths, std::vector<float> spacings)
{
    if (count == 0)
        return;
    if (count == 1) {
        m_columnCount = 1;
        m_widths.assign(1, 1.0f);
        m_spacings.clear();
        return;
    }
    if (widths.size() != count || spacings.size() != count - 1)
        return;
    m_columnCount = count;
    m_widths = std::move(widths);
    m_spacings = std::move(spacings);
}

float KRWPColumns::takeWidthFromColumns(float deficit, unsigned start, unsigned stop, float minimum)
{
    const unsigned count = unsigned(m_widths.size());
    for (unsigned index = start; index != stop; index = (index + 1) % count) {
        const float width = m_widths[index];
        if (!(width > minimum))
            continue;
        if (width + deficit >= minimum) {
            m_widths[index] = width + deficit;
            return 0;
        }
        m_widths[index] = minimum;
        deficit += width - minimum;
        if (std::fabs(deficit) < kColumnsDeficitEpsilon)
            return deficit;
    }
    return deficit;
}

void KRWPColumns::setWidth(float width, unsigned columnIndex, float bodyWidth)
{
    if (columnIndex >= m_columnCount || !(bodyWidth > 0))
        return;
    if (m_columnCount <= 1) {
        p_SetEqualWidth(1.0f, 0);
        return;
    }
    const float minimum = minimumColumnWidth / bodyWidth;
    if (m_equalWidth) {
        const float wanted = std::max(minimum, width / bodyWidth);
        if (1.0f / float(m_columnCount) > wanted)
            p_SetEqualWidth(wanted, p_EqualSpacingForEqualWidth(wanted));
        else
            p_SetEqualWidth(1.0f / float(m_columnCount), 0);
        return;
    }
    if (m_widths.size() != m_columnCount || m_spacings.size() != m_columnCount - 1)
        return;
    float gaps = 0;
    for (float gap : m_spacings)
        gaps += gap;
    const float room = 1.0f - float(m_columnCount - 1) * minimum - gaps;
    const float newWidth = std::max(minimum, std::min(room, width / bodyWidth));
    const float oldWidth = m_widths[columnIndex];
    const float difference = oldWidth - newWidth;
    if (difference == 0)
        return;
    const unsigned neighbour = columnIndex + 1 < m_columnCount ? columnIndex + 1 : 0;
    if (difference > 0) {
        m_widths[neighbour] += difference;
        m_widths[columnIndex] = newWidth;
        return;
    }
    const float remaining = takeWidthFromColumns(difference, neighbour, columnIndex, minimum);
    m_widths[columnIndex] = oldWidth + (remaining - difference);
}

void KRWPColumns::setGap(float gap, unsigned columnIndex, float bodyWidth)
{
    if (m_columnCount <= 1) {
        p_SetEqualWidth(1.0f, 0);
        return;
    }
    if (columnIndex >= m_columnCount - 1 || !(bodyWidth > 0))
        return;
    if (m_equalWidth) {
        const float spacing = std::min(p_MaxEqualSpacingForBodyWidth(bodyWidth), gap / bodyWidth);
        p_SetEqualWidth(p_EqualWidthForEqualSpacing(spacing), spacing);
        return;
    }
    if (m_widths.size() != m_columnCount || m_spacings.size() != m_columnCount - 1)
        return;
    const float minimum = minimumColumnWidth / bodyWidth;
    float otherGaps = 0;
    for (unsigned index = 0; index < m_spacings.size(); ++index) {
        if (index != columnIndex)
            otherGaps += m_spacings[index];
    }
    const float room = 1.0f - float(m_columnCount) * minimum - otherGaps;
    const float newGap = std::max(0.0f, std::min(room, gap / bodyWidth));
    const float oldGap = m_spacings[columnIndex];
    const float difference = oldGap - newGap;
    if (difference == 0)
        return;
    const unsigned following = columnIndex + 1 < m_columnCount ? columnIndex + 1 : 0;
    if (difference > 0) {
        m_widths[following] += difference;
        m_spacings[columnIndex] = newGap;
        return;
    }
    // The column just before the gap never gives way: the walk stops when it reaches it.
    const float remaining = takeWidthFromColumns(difference, following, columnIndex, minimum);
    m_spacings[columnIndex] = oldGap + (remaining - difference);
}

// ---- equal widths -------------------------------------------------------------------------------

float KRWPColumns::p_EqualWidthForEqualSpacing(float spacing) const
{
    if (m_columnCount <= 1)
        return 1.0f;
    const float gaps = float(m_columnCount - 1) * spacing;
    KRU_ASSERT(gaps >= 0 && gaps <= 1, "Bad column spacing percentage");
    return std::min(1.0f, (1.0f - gaps) / float(m_columnCount));
}

float KRWPColumns::p_EqualSpacingForEqualWidth(float width) const
{
    if (m_columnCount <= 1)
        return 0;
    const float widths = float(m_columnCount) * width;
    KRU_ASSERT(widths > 0 && widths <= 1, "Bad columnWidth percentage");
    return std::max(0.0f, (1.0f - widths) / float(m_columnCount - 1));
}

float KRWPColumns::p_MaxEqualSpacingForBodyWidth(float bodyWidth) const
{
    if (m_columnCount <= 1)
        return 0;
    const float spacing = (1.0f - float(m_columnCount) * minimumColumnWidth / bodyWidth) / float(m_columnCount - 1);
    return std::max(0.0f, spacing);
}

void KRWPColumns::p_SetEqualWidth(float width, float spacing)
{
    m_widths.assign(m_columnCount, width);
    m_spacings.assign(m_columnCount > 0 ? m_columnCount - 1 : 0, spacing);
}

// ---- lengths ------------------------------------------------------------------------------------

float KRWPColumns::widthForColumnIndex(unsigned columnIndex, float bodyWidth) const
{
    if (columnIndex >= m_widths.size()) {
        KRU_FAIL("Bad columnWidth percentage");
        return 0;
    }
    const float width = m_widths[columnIndex];
    KRU_ASSERT(isWidthFraction(width), "Bad columnWidth percentage");
    return width * bodyWidth;
}

float KRWPColumns::gapForColumnIndex(unsigned columnIndex, float bodyWidth) const
{
    if (m_columnCount == 0 || columnIndex >= m_columnCount - 1 || columnIndex >= m_spacings.size())
        return 0;
    const float gap = m_spacings[columnIndex];
    KRU_ASSERT(isGapFraction(gap), "Bad columnWidth percentage");
    return gap * bodyWidth;
}

float KRWPColumns::positionForColumnIndex(unsigned columnIndex, float bodyWidth, float* outWidth,
                                          float* outGap) const
{
    float position = 0;
    const unsigned before = std::min<unsigned>(columnIndex, unsigned(m_widths.size()));
    for (unsigned index = 0; index < before; ++index)
        position += m_widths[index] + (index < m_spacings.size() ? m_spacings[index] : 0.0f);
    const bool isColumn = columnIndex < m_widths.size();
    if (outWidth)
        *outWidth = isColumn ? bodyWidth * m_widths[columnIndex] : 0;
    if (outGap)
        *outGap = isColumn && columnIndex < m_spacings.size() ? bodyWidth * m_spacings[columnIndex] : 0;
    return bodyWidth * position;
}

// ---- object -------------------------------------------------------------------------------------

Ref<Object> KRWPColumns::copy() const
{
    Ref<KRWPColumns> columns = Ref<KRWPColumns>::adopt(new KRWPColumns);
    columns->m_columnCount = m_columnCount;
    columns->m_equalWidth = m_equalWidth;
    columns->m_widths = m_widths;
    columns->m_spacings = m_spacings;
    return columns;
}

bool KRWPColumns::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* columns = dynamic_cast<const KRWPColumns*>(other);
    return columns && columns->m_columnCount == m_columnCount && columns->m_equalWidth == m_equalWidth
        && columns->m_widths == m_widths && columns->m_spacings == m_spacings;
}

std::size_t KRWPColumns::hash() const
{
    std::uint32_t hash = rotateLeft11(m_columnCount) ^ std::uint32_t(m_equalWidth);
    hash = rotateLeft11(hash) ^ floatsHash(m_widths);
    hash = rotateLeft11(hash) ^ floatsHash(m_spacings);
    return rotateLeft11(hash);
}

QString KRWPColumns::description() const
{
    return formatted("<%@: columnCount=%i; equalWidth=%@; widthArray=%@; spacingArray=%@>", className(),
                     int(m_columnCount), m_equalWidth ? QStringLiteral("YES") : QStringLiteral("NO"),
                     columnsFloats(m_widths), columnsFloats(m_spacings));
}

// ---- archive ------------------------------------------------------------------------------------

void KRWPColumns::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    if (m_equalWidth)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "equal-columns", true);
    if (m_columnCount < 2)
        return;
    if (m_widths.size() < m_columnCount) {
        KRU_FAIL("KRWPColumns has invalid width array");
        return;
    }
    if (m_spacings.size() < m_columnCount - 1) {
        KRU_FAIL("KRWPColumns has invalid spacing array");
        return;
    }
    for (unsigned index = 0; index < m_columnCount; ++index) {
        xmlNodePtr column = xmlNewChild(node, KeyrackNamespace, reinterpret_cast<const xmlChar*>("column"), nullptr);
        const bool written = column && SetIntValueOfAttribute(column, KeyrackNamespace, "index", long(index + 1))
            && SetFloatValueOfAttribute(column, KeyrackNamespace, "width", double(m_widths[index]))
            && (index + 1 == m_columnCount
                || SetFloatValueOfAttribute(column, KeyrackNamespace, "spacing", double(m_spacings[index])));
        if (!written)
            raiseException(ExceptionName::Generic, QStringLiteral("-[KRWPColumns encodeWithXMLArchiver:node:] failed"));
    }
}

Ref<Object> KRWPColumns::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    std::vector<KRWPColumnUnarchTemp> entries;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(child->name), "column") != 0)
            continue;
        const KRWPColumnUnarchTemp entry(child);
        if (entry.index() != 0)
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const KRWPColumnUnarchTemp& a, const KRWPColumnUnarchTemp& b) {
        return a.compareIndices(b) < 0;
    });
    m_equalWidth = BoolValueOfAttribute(node, nullptr, "equal-columns", false);
    if (entries.size() > maximumColumnCount) {
        KRU_FAIL("Bad columnCount");
        entries.erase(entries.begin() + maximumColumnCount, entries.end());
    }
    // No column entry, with or without other children, is one full column: a count of zero is
    // nothing the layout can draw.
    if (entries.empty()) {
        setColumnCount(1, defaultGapPercentage);
        return Ref<Object>::retain(this);
    }
    const unsigned count = unsigned(entries.size());
    std::vector<float> widths;
    std::vector<float> spacings;
    for (unsigned index = 0; index < count; ++index) {
        widths.push_back(float(entries[index].width()));
        if (index + 1 < count)
            spacings.push_back(float(entries[index].space()));
    }
    m_columnCount = count;
    m_widths = std::move(widths);
    m_spacings = std::move(spacings);
    return Ref<Object>::retain(this);
}
