#include "KRWPColumns.h"

#include "Format.h"

#include <QStringList>

TV_DEFINE_CLASS(KRWPColumns, Object)

namespace {

constexpr unsigned kKRWPColumnsMaximumCount = 10;

QString krwpColumnsFloats(const std::vector<float>& values)
{
    QStringList texts;
    for (float value : values)
        texts << QString::number(double(value));
    return QStringLiteral("(") + texts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

Ref<KRWPColumns> KRWPColumns::columns()
{
    return Ref<KRWPColumns>::adopt(new KRWPColumns);
}

Ref<KRWPColumns> KRWPColumns::columnsWithColumnCount(unsigned count, bool equalWidth, std::vector<float> widths,
                                                     std::vector<float> spacings)
{
    if (count < 1 || count > kKRWPColumnsMaximumCount || widths.size() != count || spacings.size() != count - 1)
        return nullptr;
    Ref<KRWPColumns> columns = Ref<KRWPColumns>::adopt(new KRWPColumns);
    columns->m_columnCount = count;
    columns->m_equalWidth = equalWidth;
    columns->m_widths = std::move(widths);
    columns->m_spacings = std::move(spacings);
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

QString KRWPColumns::description() const
{
    return formatted("<%@: columnCount=%i; equalWidth=%@; widthArray=%@; spacingArray=%@>", className(),
                     int(m_columnCount), m_equalWidth ? QStringLiteral("YES") : QStringLiteral("NO"),
                     krwpColumnsFloats(m_widths), krwpColumnsFloats(m_spacings));
}
