#include "KRUCryptoKey.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {
QByteArray keyBytes(const Ref<KRUCryptoKey>& key)
{
    return QByteArray(reinterpret_cast<const char*>(key->key()), KRUCryptoKey::KeyLength);
}
Ref<KRUCryptoKey> keyFor(const QByteArray& passphrase, std::uint32_t iterations)
{
    return KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()),
                                                       iterations);
}
} // namespace

TEST(KRUCryptoKeyTest, DerivesPbkdf2HmacSha1WithTheFixedSalt)
{
    // Expected keys computed independently: PBKDF2-HMAC-SHA1, salt "pivotRex", 16 bytes.
    struct Case {
        QByteArray passphrase;
        std::uint32_t iterations;
        QByteArray expectedHex;
    } cases[] = {
        {QByteArray("correct horse"), 4000, QByteArray("bb35c28e3c2487c1b2cf7ad0c3be6e37")},
        {QString::fromUtf8("Kennwort mit Umlaut \xc3\xa4\xc3\xb6\xc3\xbc").toUtf8(), 1000,
         QByteArray("dff22187046e540a327b575894e30a64")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passphrase.constData());
        Ref<KRUCryptoKey> key = keyFor(c.passphrase, c.iterations);
        ASSERT_TRUE(key);
        EXPECT_EQ(keyBytes(key).toHex(), c.expectedHex);
        EXPECT_EQ(key->iterationCount(), c.iterations);
        EXPECT_EQ(key->keyType(), KRUCryptoKey::Aes128KeyType);
    }
    EXPECT_EQ(QByteArray(KRUCryptoKeySalt), QByteArray("pivotRex"));
    EXPECT_EQ(KRUCryptoKeyDefaultIterationCount, 4000u);
}

TEST(KRUCryptoKeyTest, DefaultCountIs4000AndKeysAreDistinctObjects)
{
    const QByteArray passphrase("correct horse");
    Ref<KRUCryptoKey> first =
        KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()));
    Ref<KRUCryptoKey> second =
        KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->iterationCount(), 4000u);
    EXPECT_EQ(keyBytes(first), keyBytes(second));
    EXPECT_FALSE(first->isEqual(second.get()));
}

TEST(KRUCryptoKeyTest, EmptyPassphraseIsAKeyAndNoIterationsIsNone)
{
    EXPECT_TRUE(KRUCryptoKey::createAes128KeyFromPassphrase(nullptr, 0));
    EXPECT_TRUE(KRUCryptoKey::createAes128KeyFromPassphrase("", 0, 1));
    EXPECT_FALSE(KRUCryptoKey::createAes128KeyFromPassphrase("x", 1, 0));
}
