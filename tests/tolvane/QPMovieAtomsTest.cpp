#include "QPMVAtom.h"
#include "QPMovieDataFromWAVData.h"
#include "QPWAVInfo.h"

#include "Movie.h"
#include "MovieAtoms.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::uint32_t movieAtomsTestCode(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16)
        | (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

void wavTestAppend16(QByteArray& out, std::uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void wavTestAppend32(QByteArray& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray wavTestChunk(const char* identifier, const QByteArray& body, std::optional<std::uint32_t> statedSize = {})
{
    QByteArray chunk(identifier, 4);
    wavTestAppend32(chunk, statedSize.value_or(std::uint32_t(body.size())));
    chunk += body;
    if (body.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray wavTestFormat(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign,
    std::uint16_t bits)
{
    QByteArray body;
    wavTestAppend16(body, format);
    wavTestAppend16(body, channels);
    wavTestAppend32(body, rate);
    wavTestAppend32(body, rate * blockAlign);
    wavTestAppend16(body, blockAlign);
    wavTestAppend16(body, bits);
    return body;
}

QByteArray wavTestFile(const QList<QByteArray>& chunks)
{
    QByteArray body("WAVE");
    for (const QByteArray& chunk : chunks)
        body += chunk;
    QByteArray file("RIFF");
    wavTestAppend32(file, std::uint32_t(body.size()));
    return file + body;
}

QByteArray wavTestPCM(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, int dataBytes)
{
    const std::uint16_t blockAlign = std::uint16_t(channels * ((bits + 7) / 8));
    QByteArray samples(dataBytes, '\0');
    for (int i = 0; i < dataBytes; ++i)
        samples[i] = char(i * 7);
    return wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, channels, rate, blockAlign, bits)), wavTestChunk("data", samples)});
}

std::uint32_t movieAtomsTestRead32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<std::uint32_t>(bytes.constData() + at);
}

/// The body of the first atom of the type at the path below the top level.
QByteArray movieAtomsTestBody(const QByteArray& movie, const QList<const char*>& path)
{
    qsizetype begin = 0, end = movie.size();
    std::optional<MovieAtoms::Atom> found;
    for (const char* type : path) {
        found.reset();
        for (const MovieAtoms::Atom& atom : MovieAtoms::children(movie, begin, end))
            if (atom.type == qFromBigEndian<std::uint32_t>(type)) {
                found = atom;
                break;
            }
        if (!found)
            return QByteArray();
        begin = found->bodyOffset();
        end = found->end();
    }
    return movie.mid(found->bodyOffset(), found->bodySize());
}

} // namespace

TEST(QPMVAtomTest, SerialisesFieldsBigEndianAfterSizeAndType)
{
    const Ref<QPMVAtom> atom = QPMVAtom::create(movieAtomsTestCode("test"));
    atom->addIntField(1, 1);
    atom->addIntField(0x0102, 2);
    atom->updateSize();
    QByteArray out;
    atom->serializeTo(out);
    EXPECT_EQ(out, QByteArray::fromHex("0000000B") + "test" + QByteArray::fromHex("010102"));

    const Ref<QPMVAtom> parent = QPMVAtom::create(movieAtomsTestCode("moov"));
    parent->createChildOfType(movieAtomsTestCode("aaaa"));
    QPMVAtom* second = parent->createChildOfType(movieAtomsTestCode("bbbb"));
    parent->updateSize();
    EXPECT_EQ(parent->size(), 24u);
    EXPECT_EQ(second->size(), 8u);

    const Ref<QPMVAtom> fields = QPMVAtom::create(0);
    fields->addIntField(0xAABBCCDD, 4);
    fields->addIntField(0xAABBCCDD, 3);
    fields->addZeroedBytes(2);
    fields->addBinaryField("xy", 2);
    EXPECT_EQ(fields->fieldsData(), QByteArray::fromHex("AABBCCDDBBCCDD0000") + "xy");
}

TEST(QPWAVInfoTest, ReadsTheFormatAndDataChunks)
{
    const QByteArray wav = wavTestPCM(2, 44100, 16, 441000);
    const Ref<QPWAVInfo> info = QPWAVInfo::initWithWAVData(wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format(), 1);
    EXPECT_EQ(info->channels(), 2);
    EXPECT_EQ(info->samplesPerSec(), 44100u);
    EXPECT_EQ(info->avgBytesPerSec(), 176400u);
    EXPECT_EQ(info->blockAlign(), 4);
    EXPECT_EQ(info->bitsPerSample(), 16);
    EXPECT_EQ(info->rawHeaderSize(), 16u);
    EXPECT_EQ(info->rawDataSize(), 441000u);
    EXPECT_EQ(info->rawData(), wav.mid(wav.size() - 441000));

    const QString description = info->description();
    EXPECT_TRUE(description.contains(QStringLiteral("\"l RawHeader\" = 0100020044AC000010B1020004001000;")))
        << description.toStdString();
    EXPECT_LT(description.indexOf(QStringLiteral("a ui2Format")), description.indexOf(QStringLiteral("b ui2Channels")));
}

TEST(QPWAVInfoTest, WalksChunksAcrossPadBytesAndStopsAtDamage)
{
    // An odd "data" body is followed by a pad byte; the "fmt " chunk comes after it.
    const QByteArray oddData("abc");
    const QByteArray wav = wavTestFile({wavTestChunk("LIST", "x"), wavTestChunk("data", oddData),
        wavTestChunk("fmt ", wavTestFormat(1, 1, 8000, 1, 8))});
    const Ref<QPWAVInfo> info = QPWAVInfo::initWithWAVData(wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rawData(), oddData);
    EXPECT_EQ(info->samplesPerSec(), 8000u);

    // A chunk that runs past the end ends the walk with what was read.
    QByteArray cut = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 1, 8000, 1, 8)), wavTestChunk("data", "abcd", 1000)});
    const Ref<QPWAVInfo> partial = QPWAVInfo::initWithWAVData(cut);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->samplesPerSec(), 8000u);
    EXPECT_EQ(partial->rawDataSize(), 0u);

    // Chunks beyond the RIFF size are not read.
    QByteArray outside = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 1, 8000, 1, 8))});
    outside += wavTestChunk("data", "abcd");
    EXPECT_EQ(QPWAVInfo::initWithWAVData(outside)->rawDataSize(), 0u);

    for (const QByteArray& notWave : {QByteArray(), QByteArray("RIFF\x04\0\0\0WAV", 11), QByteArray("RIFX\x04\0\0\0WAVE", 12),
             QByteArray("RIFF\x04\0\0\0AVI ", 12)})
        EXPECT_FALSE(QPWAVInfo::initWithWAVData(notWave)) << notWave.toHex().constData();
}

TEST(QPWAVInfoTest, ReadsADPCMCoefficientsOnlyInsideTheFormatBody)
{
    QByteArray body = wavTestFormat(2, 1, 22050, 512, 4);
    wavTestAppend16(body, 2);    // extra size
    wavTestAppend16(body, 1017); // samples per block
    wavTestAppend16(body, 7);    // seven pairs claimed …
    wavTestAppend16(body, 256);
    wavTestAppend16(body, 0);
    wavTestAppend16(body, 512);
    wavTestAppend16(body, 0xFF00); // … two present
    const QByteArray wav = wavTestFile({wavTestChunk("fmt ", body), wavTestChunk("data", QByteArray(1024, '\x11'))});
    const Ref<QPWAVInfo> info = QPWAVInfo::initWithWAVData(wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->samplesPerBlock(), 1017);
    EXPECT_EQ(info->coefSetCount(), 7);
    ASSERT_EQ(info->coefSets().size(), 2u);
    EXPECT_EQ(info->coefSets()[1][0], 512);
    EXPECT_EQ(info->coefSets()[1][1], 0xFF00);

    // A format body shorter than its fixed fields gives no info.
    const QByteArray shortFormat = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 1, 8000, 1, 8).left(14))});
    EXPECT_FALSE(QPWAVInfo::initWithWAVData(shortFormat));
}

TEST(QPMovieDataFromWAVDataTest, WrapsPCMInAMovieThatFFmpegPlays)
{
    const QByteArray wav = wavTestPCM(2, 44100, 16, 441000);
    const QByteArray movie = QPMovieDataFromWAVData(wav);
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_EQ(movie.mid(4, 4), QByteArray("mdat"));
    EXPECT_EQ(movieAtomsTestRead32(movie, 0), 8u + 441000u);
    EXPECT_EQ(movie.mid(8, 441000), wav.mid(wav.size() - 441000)) << "the samples start at offset 8";

    const QByteArray mdhd = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "mdhd"});
    EXPECT_EQ(movieAtomsTestRead32(mdhd, 12), 44100u);
    EXPECT_EQ(movieAtomsTestRead32(mdhd, 16), 110250u) << "N";
    const QByteArray mvhd = movieAtomsTestBody(movie, {"moov", "mvhd"});
    EXPECT_EQ(movieAtomsTestRead32(mvhd, 12), 600u);
    EXPECT_EQ(movieAtomsTestRead32(mvhd, 16), 1500u) << "D";
    const QByteArray stsd = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
    EXPECT_EQ(movieAtomsTestRead32(stsd, 8), 52u);
    EXPECT_EQ(stsd.mid(12, 4), QByteArray("sowt"));
    EXPECT_EQ(stsd.size(), 8 + 52);
    const QByteArray stco = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "minf", "stbl", "stco"});
    EXPECT_EQ(movieAtomsTestRead32(stco, 8), 8u);

    OSStatus status = -1;
    const Ref<Movie> opened = Movie::openData(movie, QString(), &status);
    ASSERT_TRUE(opened) << status;
    ASSERT_EQ(opened->trackCount(), 1);
    EXPECT_TRUE(opened->trackIsAudible(0));
    EXPECT_FALSE(opened->trackIsVisual(0));
    EXPECT_NEAR(opened->duration(), 2.5, 0.01);
    EXPECT_TRUE(opened->isSelfContained());
}

TEST(QPMovieDataFromWAVDataTest, ChoosesTheCodecByFormatAndRefusesWhatItCannotWrap)
{
    struct Case {
        QByteArray wav;
        QByteArray codec; // empty: no movie
    };
    QByteArray zeroBlock = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 1, 8000, 0, 8)), wavTestChunk("data", "ab")});
    QByteArray zeroRate = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 1, 0, 1, 8)), wavTestChunk("data", "ab")});
    QByteArray zeroChannels = wavTestFile({wavTestChunk("fmt ", wavTestFormat(1, 0, 8000, 1, 8)), wavTestChunk("data", "ab")});
    QByteArray floatFormat = wavTestFile({wavTestChunk("fmt ", wavTestFormat(3, 1, 8000, 4, 32)), wavTestChunk("data", "abcd")});
    const Case cases[] = {
        {wavTestPCM(1, 8000, 8, 800), QByteArray("raw ")},
        {wavTestPCM(2, 48000, 24, 600), QByteArray(4, '\0')},
        {zeroBlock, QByteArray()},
        {zeroRate, QByteArray()},
        {zeroChannels, QByteArray()},
        {floatFormat, QByteArray()},
        {QByteArray("not a wave"), QByteArray()},
    };
    for (const Case& c : cases) {
        const QByteArray movie = QPMovieDataFromWAVData(c.wav);
        if (c.codec.isEmpty()) {
            EXPECT_TRUE(movie.isEmpty()) << c.wav.toHex().left(80).constData();
            continue;
        }
        const QByteArray stsd = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
        EXPECT_EQ(stsd.mid(12, 4), c.codec);
    }
}

TEST(QPMovieDataFromWAVDataTest, WrapsMicrosoftADPCMWithItsFormatHeader)
{
    QByteArray body = wavTestFormat(2, 1, 22050, 256, 4);
    wavTestAppend16(body, 32);
    wavTestAppend16(body, 505);
    wavTestAppend16(body, 7);
    const std::int16_t coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& pair : coefficients) {
        wavTestAppend16(body, std::uint16_t(pair[0]));
        wavTestAppend16(body, std::uint16_t(pair[1]));
    }
    ASSERT_EQ(body.size(), 50);
    const QByteArray movie = QPMovieDataFromWAVData(wavTestFile({wavTestChunk("fmt ", body), wavTestChunk("data", QByteArray(2560, '\0'))}));
    ASSERT_FALSE(movie.isEmpty());
    const QByteArray stsd = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
    EXPECT_EQ(movieAtomsTestRead32(stsd, 8), 138u);
    EXPECT_EQ(stsd.mid(12, 4), QByteArray::fromHex("6D730002"));
    EXPECT_EQ(stsd.size(), 8 + 138);
    EXPECT_EQ(qFromBigEndian<std::uint16_t>(stsd.constData() + 8 + 26), 16) << "reported bits per sample";
    const QByteArray mdhd = movieAtomsTestBody(movie, {"moov", "trak", "mdia", "mdhd"});
    EXPECT_EQ(movieAtomsTestRead32(mdhd, 16), 10u * 505u) << "ten blocks of 505 samples";
    EXPECT_TRUE(stsd.contains(body)) << "the format header travels in the wave atom";

    const Ref<Movie> opened = Movie::openData(movie);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->trackIsAudible(0));
    EXPECT_NEAR(opened->duration(), 5050.0 / 22050.0, 0.01);
}
