#include "KRUCryptoInputStream.h"

#include "KRUCryptoKey.h"
#include "KRUMemoryInputStream.h"

#include "Data.h"
#include "Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// Made with a separate AES tool: the vector 00 01 … 0f, then AES-128-CBC under the key of
// "correct horse" (4,000 iterations) of "RANDOMBLOCK-0123" followed by the plaintext below.
const QByteArray kPlaintext("The quick brown fox jumps over the lazy dog.\n");

QByteArray fixture(const char* name = "encrypted-fox.bin")
{
    QFile file(QStringLiteral(TOLVANE_TEST_DATA_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Ref<KRUCryptoKey> cryptoInputKeyFor(const char* passphrase)
{
    return KRUCryptoKey::createAes128KeyFromPassphrase(passphrase, std::uint32_t(qstrlen(passphrase)));
}

Ref<KRUCryptoInputStream> decrypting(const QByteArray& bytes, const char* passphrase = "correct horse")
{
    return KRUCryptoInputStream::createForDecryption(KRUMemoryInputStream::create(Data::make(bytes)), cryptoInputKeyFor(passphrase));
}

QByteArray cryptoInputReadAll(KRUInputStream& stream, std::uint32_t chunk)
{
    QByteArray result;
    QByteArray buffer(int(chunk), '\0');
    while (const std::uint32_t got = stream.readToBuffer(buffer.data(), chunk))
        result.append(buffer.constData(), int(got));
    return result;
}

std::string reasonOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return (exception.name() + QStringLiteral(": ") + exception.reason()).toStdString();
    }
    return "no exception";
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

TEST(KRUCryptoInputStreamTest, DecryptsTheFormatInAnyChunking)
{
    const QByteArray encrypted = fixture();
    ASSERT_EQ(encrypted.size(), 80);
    for (const std::uint32_t chunk : {1u, 7u, 16u, 100000u}) {
        SCOPED_TRACE(chunk);
        Ref<KRUCryptoInputStream> stream = decrypting(encrypted);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->offset(), 0);
        EXPECT_EQ(cryptoInputReadAll(*stream, chunk), kPlaintext);
        EXPECT_EQ(stream->offset(), kPlaintext.size());
        // Once the last block is in, reads answer 0.
        char extra[4];
        EXPECT_EQ(stream->readToBuffer(extra, sizeof extra), 0u);
    }
}

TEST(KRUCryptoInputStreamTest, EmptyRequestInTheMiddleDoesNotEndTheStream)
{
    Ref<KRUCryptoInputStream> stream = decrypting(fixture());
    char head[10];
    ASSERT_EQ(stream->readToBuffer(head, sizeof head), 10u);
    EXPECT_EQ(stream->readToBuffer(head, 0), 0u);
    EXPECT_EQ(QByteArray(head, 10) + cryptoInputReadAll(*stream, 1000), kPlaintext);
}

TEST(KRUCryptoInputStreamTest, ShortOrWronglyKeyedInputRaises)
{
    const QByteArray encrypted = fixture();
    EXPECT_EQ(reasonOf([&] { decrypting(encrypted.left(10)); }), "NSGenericException: Failed to read IV");
    // A vector and one block of nothing but padding: valid, but no random first block.
    EXPECT_EQ(reasonOf([&] { decrypting(fixture("encrypted-no-first-block.bin")); }),
              "NSGenericException: Failed to read initial ciphertext");
    // A vector alone, a random block that is not a valid last block, a cut inside a block: the
    // cipher refuses the end.
    for (const int length : {16, 32, 40, 79}) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(startsWith(reasonOf([&] {
            Ref<KRUCryptoInputStream> stream = decrypting(encrypted.left(length));
            cryptoInputReadAll(*stream, 1000);
        }), "NSGenericException: KRUCryptor failed. "));
    }
    // A wrong key shows at the end, as bad padding.
    EXPECT_TRUE(startsWith(reasonOf([&] {
        Ref<KRUCryptoInputStream> stream = decrypting(encrypted, "wrong horse");
        cryptoInputReadAll(*stream, 1000);
    }), "NSGenericException: KRUCryptor failed. "));
}

TEST(KRUCryptoInputStreamTest, CannotSeekAndPassesCloseDown)
{
    Ref<KRUMemoryInputStream> base = KRUMemoryInputStream::create(Data::make(fixture()));
    Ref<KRUCryptoInputStream> stream = KRUCryptoInputStream::createForDecryption(base, cryptoInputKeyFor("correct horse"));
    EXPECT_FALSE(stream->canSeek());
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        stream->seekToOffset(0);
        EXPECT_TRUE(log.lines().join(QString()).contains(QStringLiteral("KRUCryptoInputStream cannot seek.")));
    }
    EXPECT_EQ(stream->closeLocalStream(), base);
}
