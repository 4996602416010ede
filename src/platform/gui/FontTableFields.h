#pragma once

// Fields of a font's sfnt tables, which store every number big-endian. The caller has checked
// that the table holds the field.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

inline std::uint16_t fontTableUInt16(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<std::uint16_t>(table.constData() + at);
}

inline std::int16_t fontTableInt16(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<std::int16_t>(table.constData() + at);
}

inline std::uint32_t fontTableUInt32(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<std::uint32_t>(table.constData() + at);
}
