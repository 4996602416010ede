#include "QPMovieDataFromWAVData.h"

#include "QPMVAtom.h"
#include "QPWAVInfo.h"

#include <cstdint>

namespace {

constexpr std::uint32_t wavMovieCode(const char (&code)[5]) noexcept
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16)
        | (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

/// The maker's code in both handler atoms.
constexpr std::uint32_t kWAVMovieManufacturer = wavMovieCode("tlvn");
constexpr std::uint32_t kWAVMovieTimeScale = 600;
constexpr std::uint32_t kWAVMovieADPCMCodec = 0x6D730002; // 'm' 's' 0x00 0x02

void wavMovieVersionAndFlags(QPMVAtom* atom, std::uint32_t flags = 0)
{
    atom->addIntField(0, 1);
    atom->addIntField(flags, 3);
}

void wavMovieMatrix(QPMVAtom* atom)
{
    for (const std::uint32_t value : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
        atom->addIntField(value, 4);
}

void wavMoviePascalString(QPMVAtom* atom, const char* text)
{
    const QByteArray bytes(text);
    atom->addIntField(std::uint32_t(bytes.size()), 1);
    atom->addBinaryField(bytes);
}

} // namespace

QByteArray QPMovieDataFromWAVData(const QByteArray& wavData)
{
    const Ref<QPWAVInfo> info = QPWAVInfo::initWithWAVData(wavData);
    // A block alignment, sample rate or channel count of 0 would divide by zero below.
    if (!info || info->blockAlign() == 0 || info->samplesPerSec() == 0 || info->channels() == 0)
        return QByteArray();

    const std::uint64_t spb = info->samplesPerBlock() > 0 ? info->samplesPerBlock() : 1;
    std::uint64_t samples = std::uint64_t(info->rawDataSize() / info->blockAlign()) * spb;
    const std::uint64_t rate = info->samplesPerSec();
    const std::uint64_t duration = samples * kWAVMovieTimeScale / rate;

    std::uint32_t codec = 0;
    std::uint16_t reportedBits = info->bitsPerSample();
    bool adpcm = false;
    if (info->format() == 1) {
        if (info->bitsPerSample() == 8)
            codec = wavMovieCode("raw ");
        else if (info->bitsPerSample() == 16)
            codec = wavMovieCode("sowt");
        samples = (duration * rate + kWAVMovieTimeScale - 1) / kWAVMovieTimeScale;
    } else if (info->format() == 2 && info->bitsPerSample() == 4) {
        codec = kWAVMovieADPCMCodec;
        reportedBits = 16;
        adpcm = true;
    } else {
        return QByteArray();
    }
    const std::uint32_t N = std::uint32_t(samples);
    const std::uint32_t D = std::uint32_t(duration);
    const std::uint32_t R = std::uint32_t(rate);

    const Ref<QPMVAtom> mdat = QPMVAtom::create(wavMovieCode("mdat"));
    mdat->addBinaryField(info->rawData());

    const Ref<QPMVAtom> moov = QPMVAtom::create(wavMovieCode("moov"));
    QPMVAtom* mvhd = moov->createChildOfType(wavMovieCode("mvhd"));
    wavMovieVersionAndFlags(mvhd);
    mvhd->addIntField(0, 4);
    mvhd->addIntField(0, 4);
    mvhd->addIntField(kWAVMovieTimeScale, 4);
    mvhd->addIntField(D, 4);
    mvhd->addIntField(0x00010000, 4);
    mvhd->addIntField(0x00FF, 2);
    mvhd->addZeroedBytes(10);
    wavMovieMatrix(mvhd);
    for (int i = 0; i < 6; ++i)
        mvhd->addIntField(0, 4);
    mvhd->addIntField(2, 4);

    QPMVAtom* movieUserData = moov->createChildOfType(wavMovieCode("udta"));
    movieUserData->addIntField(12, 4);
    movieUserData->addIntField(wavMovieCode("WLOC"), 4);
    movieUserData->addIntField(52, 2);
    movieUserData->addIntField(24, 2);
    movieUserData->addIntField(0, 4);

    QPMVAtom* trak = moov->createChildOfType(wavMovieCode("trak"));
    trak->createChildOfType(wavMovieCode("udta"))->addIntField(0, 4);
    QPMVAtom* elst = trak->createChildOfType(wavMovieCode("edts"))->createChildOfType(wavMovieCode("elst"));
    wavMovieVersionAndFlags(elst);
    elst->addIntField(1, 4);
    elst->addIntField(D, 4);
    elst->addIntField(0, 4);
    elst->addIntField(0x00010000, 4);

    QPMVAtom* tkhd = trak->createChildOfType(wavMovieCode("tkhd"));
    wavMovieVersionAndFlags(tkhd, 0x00000F);
    tkhd->addIntField(0, 4);
    tkhd->addIntField(0, 4);
    tkhd->addIntField(1, 4);
    tkhd->addIntField(0, 4);
    tkhd->addIntField(D, 4);
    tkhd->addZeroedBytes(8);
    tkhd->addIntField(0, 2);
    tkhd->addIntField(0, 2);
    tkhd->addIntField(0x0100, 2);
    tkhd->addIntField(0, 2);
    wavMovieMatrix(tkhd);
    tkhd->addIntField(0, 4);
    tkhd->addIntField(0, 4);

    QPMVAtom* mdia = trak->createChildOfType(wavMovieCode("mdia"));
    QPMVAtom* mdhd = mdia->createChildOfType(wavMovieCode("mdhd"));
    wavMovieVersionAndFlags(mdhd);
    mdhd->addIntField(0, 4);
    mdhd->addIntField(0, 4);
    mdhd->addIntField(R, 4);
    mdhd->addIntField(N, 4);
    mdhd->addIntField(0, 2);
    mdhd->addIntField(0, 2);

    QPMVAtom* mediaHandler = mdia->createChildOfType(wavMovieCode("hdlr"));
    wavMovieVersionAndFlags(mediaHandler);
    mediaHandler->addIntField(wavMovieCode("mhlr"), 4);
    mediaHandler->addIntField(wavMovieCode("soun"), 4);
    mediaHandler->addIntField(kWAVMovieManufacturer, 4);
    mediaHandler->addIntField(0, 4);
    mediaHandler->addIntField(0x000100A8, 4);
    wavMoviePascalString(mediaHandler, "Vantor Sound Media Handler");

    QPMVAtom* minf = mdia->createChildOfType(wavMovieCode("minf"));
    QPMVAtom* smhd = minf->createChildOfType(wavMovieCode("smhd"));
    wavMovieVersionAndFlags(smhd);
    smhd->addIntField(0, 2);
    smhd->addIntField(0, 2);

    QPMVAtom* dataHandler = minf->createChildOfType(wavMovieCode("hdlr"));
    wavMovieVersionAndFlags(dataHandler);
    dataHandler->addIntField(wavMovieCode("dhlr"), 4);
    dataHandler->addIntField(wavMovieCode("alis"), 4);
    dataHandler->addIntField(kWAVMovieManufacturer, 4);
    dataHandler->addIntField(1, 4);
    dataHandler->addIntField(0x000100BD, 4);
    wavMoviePascalString(dataHandler, "Vantor Alias Data Handler");

    QPMVAtom* dref = minf->createChildOfType(wavMovieCode("dinf"))->createChildOfType(wavMovieCode("dref"));
    wavMovieVersionAndFlags(dref);
    dref->addIntField(1, 4);
    dref->addIntField(12, 4);
    dref->addIntField(wavMovieCode("alis"), 4);
    dref->addIntField(0, 1);
    dref->addIntField(1, 3); // the samples are in this file

    QPMVAtom* stbl = minf->createChildOfType(wavMovieCode("stbl"));
    QPMVAtom* stts = stbl->createChildOfType(wavMovieCode("stts"));
    wavMovieVersionAndFlags(stts);
    stts->addIntField(1, 4);
    stts->addIntField(N, 4);
    stts->addIntField(1, 4);

    QPMVAtom* stsd = stbl->createChildOfType(wavMovieCode("stsd"));
    // The fields come first in the file whatever the order they are made in; for ADPCM the entry
    // holds the "wave" atom: 138 bytes for the usual 50-byte format header.
    std::uint32_t waveSize = 0;
    if (adpcm) {
        QPMVAtom* wave = stsd->createChildOfType(wavMovieCode("wave"));
        wave->createChildOfType(wavMovieCode("frma"))->addIntField(codec, 4);
        wave->createChildOfType(codec)->addBinaryField(info->rawHeader());
        wave->createChildOfType(0);
        wave->updateSize();
        waveSize = wave->size();
    }
    const std::uint32_t entrySize = 52 + waveSize;
    wavMovieVersionAndFlags(stsd);
    stsd->addIntField(1, 4);
    stsd->addIntField(entrySize, 4);
    stsd->addIntField(codec, 4);
    stsd->addZeroedBytes(6);
    stsd->addIntField(1, 2);
    stsd->addIntField(1, 2);
    stsd->addIntField(0, 2);
    stsd->addIntField(0, 4);
    stsd->addIntField(info->channels(), 2);
    stsd->addIntField(reportedBits, 2);
    stsd->addIntField(0, 2);
    stsd->addIntField(R, 4); // with the next two bytes: packet size 0, then R as 16.16
    stsd->addIntField(0, 2);
    stsd->addIntField(std::uint32_t(spb), 4);
    stsd->addIntField(info->blockAlign() / info->channels(), 4);
    stsd->addIntField(info->blockAlign(), 4);
    stsd->addIntField(reportedBits / 8u, 4);

    QPMVAtom* stsz = stbl->createChildOfType(wavMovieCode("stsz"));
    wavMovieVersionAndFlags(stsz);
    stsz->addIntField(1, 4);
    stsz->addIntField(N, 4);

    QPMVAtom* stsc = stbl->createChildOfType(wavMovieCode("stsc"));
    wavMovieVersionAndFlags(stsc);
    stsc->addIntField(1, 4);
    stsc->addIntField(1, 4);
    stsc->addIntField(N, 4);
    stsc->addIntField(1, 4);

    QPMVAtom* stco = stbl->createChildOfType(wavMovieCode("stco"));
    wavMovieVersionAndFlags(stco);
    stco->addIntField(1, 4);
    stco->addIntField(8, 4);

    mdat->updateSize();
    moov->updateSize();
    QByteArray movie;
    movie.reserve(qsizetype(mdat->size()) + qsizetype(moov->size()));
    mdat->serializeTo(movie);
    moov->serializeTo(movie);
    return movie;
}
