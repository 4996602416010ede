#include "KRUCryptoOutputStream.h"

#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUMemoryInputStream.h"
#include "KRUMemoryOutputStream.h"

#include "Data.h"
#include "Exception.h"
#include "MutableData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <limits>

namespace {
Ref<KRUCryptoKey> testKey()
{
    static const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("correct horse", 13, 1000);
    return key;
}

QByteArray cryptoPattern(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

/// Encrypts the data, written in pieces of `piece` bytes.
QByteArray encrypt(const QByteArray& data, int piece = 0, std::uint32_t* crc = nullptr)
{
    Ref<MutableData> sink = MutableData::make();
    Ref<KRUCryptoOutputStream> stream =
        KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(sink), testKey(), crc != nullptr);
    if (piece <= 0)
        piece = std::max<int>(1, int(data.size()));
    for (int at = 0; at < data.size(); at += piece)
        stream->writeBuffer(data.constData() + at, std::uint32_t(std::min<qsizetype>(piece, data.size() - at)));
    stream->close();
    if (crc)
        *crc = stream->crc32();
    return sink->bytes();
}

QByteArray decrypt(const QByteArray& encrypted, std::uint32_t chunk)
{
    Ref<KRUCryptoInputStream> stream =
        KRUCryptoInputStream::createForDecryption(KRUMemoryInputStream::create(Data::make(encrypted)), testKey());
    QByteArray result;
    QByteArray buffer(int(chunk), '\0');
    while (const std::uint32_t got = stream->readToBuffer(buffer.data(), chunk))
        result.append(buffer.constData(), int(got));
    return result;
}
} // namespace

TEST(KRUCryptoOutputStreamTest, EncodedLengthIsVectorRandomBlockAndPadding)
{
    EXPECT_EQ(encrypt(QByteArray()).size(), 48);
    EXPECT_EQ(encrypt(cryptoPattern(16)).size(), 64);
    for (int length = 0; length <= 40; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(std::uint64_t(encrypt(cryptoPattern(length)).size()),
                  KRUCryptoOutputStream::encodedLengthForDataLength(std::uint64_t(length), testKey().get()));
    }
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(KRUCryptoOutputStream::encodedLengthForDataLength(top, testKey().get()), top);
    EXPECT_EQ(KRUCryptoOutputStream::encodedLengthForDataLength(top - 48, testKey().get()), top - (top - 48) % 16);
}

TEST(KRUCryptoOutputStreamTest, RoundTripsInAnyPiecesAndChunks)
{
    // Larger than the cryptor's work buffer, so the data crosses it.
    const QByteArray data = cryptoPattern(262144 + 1000);
    const QByteArray whole = encrypt(data);
    const QByteArray pieces = encrypt(data, 7);
    EXPECT_EQ(whole.size(), pieces.size());
    for (const std::uint32_t chunk : {1u, 7u, 100000u, 1u << 20}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(decrypt(whole, chunk), data);
    }
    EXPECT_EQ(decrypt(pieces, 4096), data);
    EXPECT_EQ(decrypt(encrypt(QByteArray()), 100), QByteArray());
}

TEST(KRUCryptoOutputStreamTest, RoundTripsWhenPiecesGrowAndShrinkWithinOneStream)
{
    // The cryptor's work room grows with the requests: data written and read in pieces that
    // double past the largest step and then fall back must come through unchanged.
    const QByteArray data = cryptoPattern(3 * 262144 + 555);
    const auto nextPiece = [](std::uint32_t piece) { return piece >= (1u << 19) ? 3u : piece * 2 + 1; };

    Ref<MutableData> sink = MutableData::make();
    Ref<KRUCryptoOutputStream> writer =
        KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(sink), testKey(), false);
    std::uint32_t piece = 1;
    for (qsizetype at = 0; at < data.size(); at += piece, piece = nextPiece(piece))
        writer->writeBuffer(data.constData() + at, std::uint32_t(std::min<qsizetype>(piece, data.size() - at)));
    writer->close();
    EXPECT_EQ(decrypt(sink->bytes(), 4096), data);

    Ref<KRUCryptoInputStream> reader =
        KRUCryptoInputStream::createForDecryption(KRUMemoryInputStream::create(Data::make(encrypt(data))), testKey());
    QByteArray result;
    QByteArray buffer(1 << 20, '\0');
    piece = 1;
    while (const std::uint32_t got = reader->readToBuffer(buffer.data(), piece)) {
        ASSERT_LE(got, piece);
        result.append(buffer.constData(), int(got));
        piece = nextPiece(piece);
    }
    EXPECT_EQ(result, data);
}

TEST(KRUCryptoOutputStreamTest, SameDataEncryptsDifferentlyEachTime)
{
    const QByteArray data = cryptoPattern(100);
    const QByteArray first = encrypt(data);
    const QByteArray second = encrypt(data);
    EXPECT_NE(first.left(16), second.left(16));
    EXPECT_NE(first.mid(16), second.mid(16));
}

TEST(KRUCryptoOutputStreamTest, Crc32CoversEveryEncodedByte)
{
    std::uint32_t crc = 0;
    const QByteArray encrypted = encrypt(cryptoPattern(1000), 33, &crc);
    EXPECT_EQ(crc, std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(encrypted.constData()), uInt(encrypted.size()))));
}

TEST(KRUCryptoOutputStreamTest, OffsetCountsEncodedBytesAndClosedStreamsRefuseWrites)
{
    Ref<MutableData> sink = MutableData::make();
    Ref<KRUMemoryOutputStream> base = KRUMemoryOutputStream::create(sink);
    Ref<KRUCryptoOutputStream> stream = KRUCryptoOutputStream::createForEncryption(base, testKey(), true);
    EXPECT_EQ(stream->offset(), 32); // the vector and the random first block
    stream->writeBuffer("0123456789abcdefX", 17);
    EXPECT_EQ(stream->offset(), 48); // a part block waits for more
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        stream->crc32();
        stream->seekToOffset(0, 0);
        EXPECT_FALSE(stream->inputStream());
        const QString text = log.lines().join(QString());
        EXPECT_TRUE(text.contains(QStringLiteral(
            "Can't call -crc32 unless the stream is closed and was asked to compute the CRC32.")));
        EXPECT_TRUE(text.contains(QStringLiteral("KRUCryptoOutputStream cannot seek.")));
        EXPECT_TRUE(text.contains(QStringLiteral("KRUCryptoOutputStream cannot create an input stream.")));
    }
    EXPECT_EQ(stream->closeLocalStream(), base);
    EXPECT_EQ(sink->length(), 64);
    EXPECT_EQ(stream->closeLocalStream(), base); // once only: nothing more is written
    EXPECT_EQ(sink->length(), 64);
    try {
        stream->writeBuffer("x", 1);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("Tried to write data to a closed KRUCryptoOutputStream."));
    }
}

TEST(KRUCryptoOutputStreamTest, UnclosedStreamIsFinishedWhenItGoes)
{
    Ref<MutableData> sink = MutableData::make();
    {
        Ref<KRUCryptoOutputStream> stream =
            KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(sink), testKey());
        stream->writeBuffer("abc", 3);
    }
    EXPECT_EQ(sink->length(), 48);
    EXPECT_EQ(decrypt(sink->bytes(), 10), QByteArray("abc"));
}
