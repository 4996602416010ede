#include "IndexPath.h"

#include "Range.h"

#include <QStringList>

TV_DEFINE_CLASS(IndexPath, Object)

Ref<IndexPath> IndexPath::make(std::vector<std::uint32_t> indexes)
{
    return Ref<IndexPath>::adopt(new IndexPath(std::move(indexes)));
}

std::uint32_t IndexPath::indexAtPosition(std::size_t position) const noexcept
{
    return position < m_indexes.size() ? m_indexes[position] : std::uint32_t(Range::NotFound);
}

Ref<IndexPath> IndexPath::indexPathByAddingIndex(std::uint32_t index) const
{
    std::vector<std::uint32_t> indexes = m_indexes;
    indexes.push_back(index);
    return make(std::move(indexes));
}

Ref<IndexPath> IndexPath::indexPathByRemovingLastIndex() const
{
    std::vector<std::uint32_t> indexes = m_indexes;
    if (!indexes.empty())
        indexes.pop_back();
    return make(std::move(indexes));
}

int IndexPath::compare(const IndexPath& other) const noexcept
{
    const std::size_t common = std::min(m_indexes.size(), other.m_indexes.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (m_indexes[i] != other.m_indexes[i])
            return m_indexes[i] < other.m_indexes[i] ? -1 : 1;
    }
    if (m_indexes.size() == other.m_indexes.size())
        return 0;
    return m_indexes.size() < other.m_indexes.size() ? -1 : 1;
}

bool IndexPath::isEqual(const Object* other) const
{
    auto* path = dynamic_cast<const IndexPath*>(other);
    return path && path->m_indexes == m_indexes;
}

std::size_t IndexPath::hash() const
{
    std::size_t value = m_indexes.size();
    for (std::uint32_t index : m_indexes)
        value = value * 31 + index;
    return value;
}

QString IndexPath::description() const
{
    QStringList parts;
    for (std::uint32_t index : m_indexes)
        parts << QString::number(index);
    return QStringLiteral("<IndexPath %1>").arg(parts.join(QLatin1Char('.')));
}

Ref<Object> IndexPath::copy() const
{
    return Ref<Object>::retain(const_cast<IndexPath*>(this));
}
