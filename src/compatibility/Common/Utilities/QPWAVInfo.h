#pragma once

#include "Object.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

/// The header of one RIFF WAVE image: the "fmt " chunk's fields and where the "fmt " and "data"
/// bodies lie. The bytes come from outside, so every field is read only inside its chunk and every
/// chunk only inside the data.
class QPWAVInfo : public Object {
    TV_OBJECT(QPWAVInfo)
public:
    /// The header of the bytes; null when they do not begin with "RIFF", a size and "WAVE", or
    /// when the "fmt " body is shorter than its 16 bytes of fixed fields.
    static Ref<QPWAVInfo> initWithWAVData(const QByteArray& data);

    std::uint16_t format() const noexcept { return m_iFormat; }
    std::uint16_t channels() const noexcept { return m_iChannels; }
    std::uint32_t samplesPerSec() const noexcept { return m_iSamplesPerSec; }
    std::uint32_t avgBytesPerSec() const noexcept { return m_iAvgBytesPerSec; }
    std::uint16_t blockAlign() const noexcept { return m_iBlockAlign; }
    std::uint16_t bitsPerSample() const noexcept { return m_iBitsPerSample; }
    /// Microsoft ADPCM only; 0 otherwise.
    std::uint16_t samplesPerBlock() const noexcept { return m_iSamplesPerBlock; }
    /// As the header states it; `coefSets` holds the pairs that lie inside the "fmt " body.
    std::uint16_t coefSetCount() const noexcept { return m_iCoefSetCount; }
    const std::vector<std::array<std::uint16_t, 2>>& coefSets() const noexcept { return m_aCoefSets; }

    std::uint32_t rawHeaderSize() const noexcept { return m_iRawHeaderSize; }
    /// The "fmt " body.
    QByteArray rawHeader() const { return m_data.mid(m_rawHeaderOffset, m_iRawHeaderSize); }
    std::uint32_t rawDataSize() const noexcept { return m_iRawDataSize; }
    /// The "data" body.
    QByteArray rawData() const { return m_data.mid(m_rawDataOffset, m_iRawDataSize); }

    /// The fields as a dictionary's description, under keys "a ui2Format" to "l RawHeader", the raw
    /// header as upper-case hexadecimal.
    QString description() const override;

protected:
    explicit QPWAVInfo(const QByteArray& data) : m_data(data) {}
    ~QPWAVInfo() override;

private:
    QByteArray m_data;
    std::uint16_t m_iFormat = 0;
    std::uint16_t m_iChannels = 0;
    std::uint32_t m_iSamplesPerSec = 0;
    std::uint32_t m_iAvgBytesPerSec = 0;
    std::uint16_t m_iBlockAlign = 0;
    std::uint16_t m_iBitsPerSample = 0;
    std::uint16_t m_iSamplesPerBlock = 0;
    std::uint16_t m_iCoefSetCount = 0;
    std::vector<std::array<std::uint16_t, 2>> m_aCoefSets;
    std::uint32_t m_iRawHeaderSize = 0;
    qsizetype m_rawHeaderOffset = 0;
    std::uint32_t m_iRawDataSize = 0;
    qsizetype m_rawDataOffset = 0;
};
