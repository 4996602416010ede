#include "MutableData.h"

#include "Exception.h"

TV_DEFINE_CLASS(MutableData, Data)

Ref<MutableData> MutableData::make(const QByteArray& bytes)
{
    return Ref<MutableData>::adopt(new MutableData(bytes));
}

void MutableData::setLength(qsizetype length)
{
    const qsizetype old = m_bytes.size();
    m_bytes.resize(length);
    if (length > old)
        std::fill(m_bytes.begin() + old, m_bytes.end(), '\0');
}

void MutableData::replaceBytesInRange(Range range, const QByteArray& bytes)
{
    if (range.end() > std::uint64_t(m_bytes.size())) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 replaceBytesInRange:withBytes:]: range {%2, %3} exceeds data length %4")
                .arg(className())
                .arg(range.location)
                .arg(range.length)
                .arg(m_bytes.size()));
    }
    m_bytes.replace(range.location, range.length, bytes);
}

Ref<Object> MutableData::copy() const
{
    return Data::make(m_bytes);
}
