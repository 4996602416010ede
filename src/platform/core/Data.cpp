#include "Data.h"

#include "Exception.h"
#include "MutableData.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(Data, Object)

Ref<Data> Data::make(const QByteArray& bytes)
{
    return Ref<Data>::adopt(new Data(bytes));
}

QByteArray Data::subdataWithRange(Range range) const
{
    if (range.end() > std::uint64_t(m_bytes.size())) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 subdataWithRange:]: range {%2, %3} exceeds data length %4")
                .arg(className())
                .arg(range.location)
                .arg(range.length)
                .arg(m_bytes.size()));
    }
    return m_bytes.mid(range.location, range.length);
}

bool Data::isEqual(const Object* other) const
{
    const auto* data = dynamic_cast<const Data*>(other);
    return data && data->m_bytes == m_bytes;
}

std::size_t Data::hash() const
{
    return qHash(m_bytes);
}

QString Data::description() const
{
    QByteArray text = "<";
    const QByteArray hex = m_bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += ' ';
        text += hex.mid(i, 8);
    }
    text += '>';
    return QString::fromLatin1(text);
}

Ref<Object> Data::copy() const
{
    return Ref<Object>::retain(const_cast<Data*>(this));
}

Ref<Object> Data::mutableCopy() const
{
    return MutableData::make(m_bytes);
}
