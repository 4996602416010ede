#pragma once

#include "KRAXMLTypes.h"

/// One "column" child while columns are read: its 1-based number (0 when it has none), its width
/// and the gap after it, as fractions of the body width.
class KRWPColumnUnarchTemp {
public:
    /// "index" (default 0), "width" (default 1.0) and "spacing" (default 0), from any namespace.
    explicit KRWPColumnUnarchTemp(xmlNodePtr element);

    int index() const noexcept { return m_index; }
    double width() const noexcept { return m_width; }
    double space() const noexcept { return m_space; }
    /// −1, 0 or 1 as this entry's index is smaller than, equal to or larger than the other's.
    int compareIndices(const KRWPColumnUnarchTemp& other) const noexcept
    {
        return m_index < other.m_index ? -1 : m_index > other.m_index ? 1 : 0;
    }

private:
    int m_index = 0;
    double m_width = 1.0;
    double m_space = 0;
};
