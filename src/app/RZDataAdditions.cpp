#include "RZDataAdditions.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <cstdint>

QString SHA1(const QByteArray& data)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    ::SHA1(reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH).toHex());
}

QString adler32String(const QByteArray& data)
{
    const uLong sum = adler32_z(1, reinterpret_cast<const Bytef*>(data.constData()), std::size_t(data.size()));
    return QStringLiteral("%1").arg(qulonglong(sum), 8, 16, QLatin1Char('0'));
}

QByteArray dataByCompressingWithLevel(const QByteArray& data, int level)
{
    if (data.size() > RZMaximumCompressedDataLength)
        return {};
    const auto length = std::uint32_t(data.size());
    uLongf bound = compressBound(uLong(length));
    QByteArray out(qsizetype(4 + bound), Qt::Uninitialized);
    out[0] = char(length >> 24);
    out[1] = char(length >> 16);
    out[2] = char(length >> 8);
    out[3] = char(length);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &bound, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(length), level)
        != Z_OK)
        return {};
    out.truncate(qsizetype(4 + bound));
    return out;
}

QByteArray dataByCompressing(const QByteArray& data)
{
    return dataByCompressingWithLevel(data, Z_DEFAULT_COMPRESSION);
}

QByteArray dataByUncompressing(const QByteArray& data)
{
    if (data.size() < 4)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const std::uint32_t length = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16
        | std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
    if (length > RZMaximumCompressedDataLength)
        return {};
    // Inflate into exactly the stated count; a stream that wants more room is damaged.
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = const_cast<Bytef*>(bytes + 4);
    stream.avail_in = uInt(data.size() - 4);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(length);
    const int status = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    out.truncate(qsizetype(produced));
    if (out.isNull())
        out = QByteArray("");
    return out;
}
