#include "KRUCryptoUtils.h"

#include "KRUCryptoKey.h"
#include "KRUStringCryptoUtilsAdditions.h"

#include "Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {
Ref<KRUCryptoKey> keyFor(const char* passphrase, std::uint32_t iterations = KRUCryptoKeyDefaultIterationCount)
{
    return KRUCryptoKey::createAes128KeyFromPassphrase(passphrase, std::uint32_t(qstrlen(passphrase)), iterations);
}
} // namespace

TEST(KRUCryptoUtilsTest, VerifierAcceptsTheRightPassphraseOnly)
{
    Ref<KRUCryptoKey> key = keyFor("open sesame");
    const QByteArray verifier = KRUCryptoUtils::generatePassphraseVerifierForKey(key.get());
    ASSERT_EQ(verifier.size(), 104);
    EXPECT_EQ(verifier.left(8), QByteArray("\x01\x00\x01\x00\xa0\x0f\x00\x00", 8)); // 1, 1, 4000
    EXPECT_TRUE(KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(verifier));
    EXPECT_EQ(KRUCryptoUtils::iterationCountFromPassphraseVerifier(verifier), 4000u);

    EXPECT_TRUE(KRUCryptoUtils::checkKey(key.get(), verifier));
    EXPECT_TRUE(KRUCryptoUtils::checkKey(keyFor("open sesame").get(), verifier));
    EXPECT_FALSE(KRUCryptoUtils::checkKey(keyFor("open sesame!").get(), verifier));
    EXPECT_FALSE(KRUCryptoUtils::checkKey(keyFor("").get(), verifier));
    // The same passphrase with another count is another key, refused before decrypting.
    EXPECT_FALSE(KRUCryptoUtils::checkKey(keyFor("open sesame", 1000).get(), verifier));
    EXPECT_FALSE(KRUCryptoUtils::checkKey(nullptr, verifier));

    // Two verifiers of one key differ, and each checks.
    const QByteArray other = KRUCryptoUtils::generatePassphraseVerifierForKey(key.get());
    EXPECT_NE(other.mid(8), verifier.mid(8));
    EXPECT_TRUE(KRUCryptoUtils::checkKey(key.get(), other));
}

TEST(KRUCryptoUtilsTest, ReadsAVerifierMadeByAnotherAesImplementation)
{
    // Made with a separate AES tool: version 1, format 1, 4,000 iterations, the vector 00 01 … 0f,
    // then 32 known bytes and their SHA-256 digest, encrypted under the key of "correct horse".
    QFile file(QStringLiteral(TOLVANE_TEST_DATA_DIR "/verifier-correct-horse.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray verifier = file.readAll();
    ASSERT_EQ(verifier.size(), 104);
    ASSERT_EQ(KRUCryptoUtils::iterationCountFromPassphraseVerifier(verifier), 4000u);
    EXPECT_TRUE(KRUCryptoUtils::checkKey(keyFor("correct horse").get(), verifier));
    EXPECT_FALSE(KRUCryptoUtils::checkKey(keyFor("correct horsE").get(), verifier));
}

TEST(KRUCryptoUtilsTest, DamagedOrForeignVerifiersAreRefused)
{
    Ref<KRUCryptoKey> key = keyFor("open sesame", 1000);
    const QByteArray verifier = KRUCryptoUtils::generatePassphraseVerifierForKey(key.get());
    ASSERT_EQ(verifier.size(), 104);
    EXPECT_EQ(KRUCryptoUtils::iterationCountFromPassphraseVerifier(verifier), 1000u);

    struct Case {
        const char* what;
        QByteArray bytes;
        bool supported;
    };
    QByteArray version2 = verifier;
    version2[0] = 2;
    QByteArray format2 = verifier;
    format2[2] = 2;
    QByteArray flipped = verifier;
    flipped[60] = char(flipped[60] ^ 0x01);
    QByteArray lastBlockFlipped = verifier;
    lastBlockFlipped[103] = char(lastBlockFlipped[103] ^ 0x80);
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"header only", verifier.left(4), true},
        {"no ciphertext", verifier.left(24), true},
        {"cut short", verifier.left(100), true},
        {"version 2", version2, false},
        {"format 2", format2, false},
        {"a ciphertext bit", flipped, true},
        {"a bit of the last block", lastBlockFlipped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(KRUCryptoUtils::checkKey(key.get(), c.bytes));
        EXPECT_EQ(KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(c.bytes), c.supported);
        if (!c.supported) {
            EXPECT_EQ(KRUCryptoUtils::iterationCountFromPassphraseVerifier(c.bytes), 0u);
        }
    }
}

TEST(KRUCryptoUtilsTest, HintsAreUtf8WithNothingAround)
{
    const QString hint = QString::fromUtf8("Der Name unserer Katze, gro\xc3\x9f geschrieben \xe2\x9c\x93");
    const QByteArray encoded = KRUCryptoUtils::encodePassphraseHint(hint);
    EXPECT_EQ(encoded, hint.toUtf8());
    EXPECT_EQ(KRUCryptoUtils::decodePassphraseHint(encoded), hint);
    const QString empty = KRUCryptoUtils::decodePassphraseHint(QByteArray());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(KRUCryptoUtils::encodePassphraseHint(QString()).isEmpty());
    EXPECT_TRUE(KRUCryptoUtils::decodePassphraseHint(QByteArray("\xc3(", 2)).isNull());
}

TEST(KRUCryptoUtilsTest, Sha256Digests)
{
    EXPECT_EQ(KRUCryptoUtils::sha256HashFromData(QByteArray()).toHex(),
              QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(KRUCryptoUtils::sha256HashFromString(QString::fromUtf8("h\xc3\xa9llo")).toHex(),
              QByteArray("3c48591d8d098a4538f5e013dfcf406e948eac4d3277b10bf614e295d6068179"));
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    for (const QString& text : {QString(), QStringLiteral(""), QStringLiteral("A"), QString::fromUtf8("\xf0\x9f\x94\x91")})
        EXPECT_TRUE(hex.match(sha256HexHashString(text)).hasMatch()) << text.toStdString();
    EXPECT_EQ(sha256HexHashString(QString()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(KRUCryptoUtilsTest, RandomBytesAndVectorLength)
{
    unsigned char a[32] = {};
    unsigned char b[32] = {};
    EXPECT_TRUE(KRUCryptoUtils::generateRandomDataInBuffer(a, sizeof a));
    EXPECT_TRUE(KRUCryptoUtils::generateRandomDataInBuffer(b, sizeof b));
    EXPECT_NE(QByteArray(reinterpret_cast<char*>(a), 32), QByteArray(reinterpret_cast<char*>(b), 32));
    EXPECT_FALSE(KRUCryptoUtils::generateRandomDataInBuffer(a, 0));
    EXPECT_EQ(KRUCryptoUtils::ivLengthForKey(keyFor("x", 1).get()), 16u);
    EXPECT_EQ(KRUCryptoUtils::ivLengthForKey(nullptr), 0u);
}
