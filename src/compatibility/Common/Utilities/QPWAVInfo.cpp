#include "QPWAVInfo.h"

#include "Array.h"
#include "MutableArray.h"
#include "Dictionary.h"
#include "Number.h"
#include "String.h"

#include <cstring>

TV_DEFINE_CLASS(QPWAVInfo, Object)

namespace {

std::uint16_t wavInfoRead16(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData()) + at;
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t wavInfoRead32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

bool wavInfoIdentifierIs(const QByteArray& data, qsizetype at, const char (&identifier)[5])
{
    return std::memcmp(data.constData() + at, identifier, 4) == 0;
}

constexpr std::uint16_t kWAVFormatADPCM = 2;
constexpr qsizetype kWAVFormatFixedFields = 16;

} // namespace

QPWAVInfo::~QPWAVInfo() = default;

Ref<QPWAVInfo> QPWAVInfo::initWithWAVData(const QByteArray& data)
{
    if (data.size() < 12 || !wavInfoIdentifierIs(data, 0, "RIFF") || !wavInfoIdentifierIs(data, 8, "WAVE"))
        return nullptr;
    Ref<QPWAVInfo> info = Ref<QPWAVInfo>::adopt(new QPWAVInfo(data));
    const std::uint64_t riffEnd = std::uint64_t(wavInfoRead32(data, 4)) + 8;
    const std::uint64_t size = std::uint64_t(data.size());
    std::uint64_t at = 12;
    while (at < riffEnd && at + 8 <= size) {
        const std::uint64_t bodySize = wavInfoRead32(data, qsizetype(at + 4));
        const std::uint64_t body = at + 8;
        if (body + bodySize > size)
            break; // the chunk runs past the data: keep what was read
        const qsizetype start = qsizetype(body);
        if (wavInfoIdentifierIs(data, qsizetype(at), "fmt ")) {
            if (bodySize < kWAVFormatFixedFields)
                return nullptr;
            info->m_iRawHeaderSize = std::uint32_t(bodySize);
            info->m_rawHeaderOffset = start;
            info->m_iFormat = wavInfoRead16(data, start);
            info->m_iChannels = wavInfoRead16(data, start + 2);
            info->m_iSamplesPerSec = wavInfoRead32(data, start + 4);
            info->m_iAvgBytesPerSec = wavInfoRead32(data, start + 8);
            info->m_iBlockAlign = wavInfoRead16(data, start + 12);
            info->m_iBitsPerSample = wavInfoRead16(data, start + 14);
            info->m_iSamplesPerBlock = 0;
            info->m_iCoefSetCount = 0;
            info->m_aCoefSets.clear();
            if (info->m_iFormat == kWAVFormatADPCM) {
                if (bodySize >= 20)
                    info->m_iSamplesPerBlock = wavInfoRead16(data, start + 18);
                if (bodySize >= 22)
                    info->m_iCoefSetCount = wavInfoRead16(data, start + 20);
                // Only the pairs that lie inside the body, whatever the count claims.
                const std::uint64_t room = bodySize >= 22 ? (bodySize - 22) / 4 : 0;
                const std::uint64_t pairs = std::min<std::uint64_t>(info->m_iCoefSetCount, room);
                for (std::uint64_t i = 0; i < pairs; ++i) {
                    const qsizetype pair = start + 22 + qsizetype(i) * 4;
                    info->m_aCoefSets.push_back({wavInfoRead16(data, pair), wavInfoRead16(data, pair + 2)});
                }
            }
        } else if (wavInfoIdentifierIs(data, qsizetype(at), "data")) {
            info->m_iRawDataSize = std::uint32_t(bodySize);
            info->m_rawDataOffset = start;
        }
        at = body + bodySize + (bodySize & 1);
    }
    return info;
}

QString QPWAVInfo::description() const
{
    Ref<MutableArray> pairs = MutableArray::make();
    for (const auto& pair : m_aCoefSets)
        pairs->addObject(Array::make({Number::fromUnsignedShort(pair[0]), Number::fromUnsignedShort(pair[1])}));
    QString header;
    const QByteArray raw = rawHeader();
    for (const char byte : raw)
        header += QString::asprintf("%02hX", static_cast<unsigned short>(static_cast<std::uint8_t>(byte)));
    return Dictionary::make({
                                {"a ui2Format", Number::fromUnsignedShort(m_iFormat)},
                                {"b ui2Channels", Number::fromUnsignedShort(m_iChannels)},
                                {"c ui4SamplesPerSec", Number::fromUnsignedInt(m_iSamplesPerSec)},
                                {"d ui4AvgBytesPerSec", Number::fromUnsignedInt(m_iAvgBytesPerSec)},
                                {"e ui2BlockAlign", Number::fromUnsignedShort(m_iBlockAlign)},
                                {"f ui2BitsPerSample", Number::fromUnsignedShort(m_iBitsPerSample)},
                                {"g ui2SamplesPerBlock", Number::fromUnsignedShort(m_iSamplesPerBlock)},
                                {"h ui2CoefSetCount", Number::fromUnsignedShort(m_iCoefSetCount)},
                                {"i CoefSets", pairs},
                                {"j ui4RawDataSize", Number::fromUnsignedInt(m_iRawDataSize)},
                                {"k ui4RawHeaderSize", Number::fromUnsignedInt(m_iRawHeaderSize)},
                                {"l RawHeader", String::make(header)},
                            })
        ->description();
}
