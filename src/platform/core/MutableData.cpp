#include "MutableData.h"

#include "Exception.h"

#include <algorithm>
#include <functional>

TV_DEFINE_CLASS(MutableData, Data)

Ref<MutableData> MutableData::make(const QByteArray& bytes)
{
    return Ref<MutableData>::adopt(new MutableData(bytes));
}

void MutableData::appendBytes(const void* bytes, qsizetype length)
{
    if (length <= 0)
        return;
    const char* source = static_cast<const char*>(bytes);
    const qsizetype needed = m_bytes.size() + length;
    if (needed > m_bytes.capacity()) {
        // The buffer grows in place (a large one by remapping its pages, not copying them), which
        // may move it: bytes taken from this data itself are copied out first.
        const std::less<const char*> before;
        const bool fromItself = !before(source, m_bytes.constData()) && before(source, m_bytes.constData() + m_bytes.size());
        const QByteArray own = fromItself ? QByteArray(source, length) : QByteArray();
        m_bytes.reserve(std::max(needed, m_bytes.capacity() * 2));
        m_bytes.append(fromItself ? own.constData() : source, length);
        return;
    }
    m_bytes.append(source, length);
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
