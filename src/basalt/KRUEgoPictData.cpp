#include "KRUEgoPictData.h"

#include "KRUAssert.h"

#include "Range.h"

#include <cstring>

namespace {

constexpr unsigned char egoPictSignature[8] = { 0x47, 0x72, 0x89, 0x70, 0x68, 0xAF, 0x62, 0x6A };
constexpr qsizetype egoPictSearchStart = 14;
constexpr qsizetype egoPictSearchLength = 1024;

std::uint32_t egoPictBigEndian(const QByteArray& data, qsizetype offset, int bytes)
{
    std::uint32_t value = 0;
    for (int index = 0; index < bytes; ++index)
        value = (value << 8) | std::uint8_t(data[offset + index]);
    return value;
}

} // namespace

std::uint32_t KRUPictDataGetEgoSignatureOffset(const QByteArray& data)
{
    const qsizetype length = std::min(data.size(), egoPictSearchLength);
    if (length <= egoPictSearchStart)
        return Range::NotFound;
    for (qsizetype offset = egoPictSearchStart; offset < length && offset + qsizetype(sizeof egoPictSignature) <= data.size();
         ++offset) {
        if (std::memcmp(data.constData() + offset, egoPictSignature, sizeof egoPictSignature) == 0)
            return std::uint32_t(offset);
    }
    return Range::NotFound;
}

OSType KRUEgoPictGetCreator(const QByteArray& data)
{
    const std::uint32_t offset = KRUPictDataGetEgoSignatureOffset(data);
    if (offset == Range::NotFound)
        return 0;
    KRU_CASSERT(offset != 14, "Invalid EGO signature offset");
    return egoPictBigEndian(data, qsizetype(offset) - 14, 4);
}

float KRUEgoPictGetDescent(const QByteArray& data)
{
    const std::uint32_t offset = KRUPictDataGetEgoSignatureOffset(data);
    if (offset == Range::NotFound)
        return 0.0f;
    if (offset <= 10) {
        KRU_CFAIL("Invalid EGO signature offset");
        return 0.0f;
    }
    return float(egoPictBigEndian(data, qsizetype(offset) - 10, 2));
}

bool KRUPictDataIsEgoEquation(const QByteArray& data)
{
    const OSType creator = KRUEgoPictGetCreator(data);
    return creator == fourCharCode("MTHU") || creator == fourCharCode("CWEE");
}
