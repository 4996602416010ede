#include "KRUHash.h"

#include "TestSupport.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QByteArray>

TEST(KRUHashTest, FnvOneOfSignedBytes)
{
    const struct {
        QByteArray bytes;
        std::uint32_t hash;
    } cases[] = {
        {QByteArray("abc"), 0x439C2F4Bu},
        {QByteArray("a"), 0x050C5D7Eu},
        {QByteArray(1, '\0'), 0x050C5D1Fu},
        // Sign-extended: the unsigned-byte FNV-1 value would be 0x050C5DF6.
        {QByteArray(1, char(0xE9)), 0xFAF3A2F6u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(KRUHash(c.bytes.constData(), std::int32_t(c.bytes.size())), c.hash);
        EXPECT_EQ(KRUHashWithSeed(c.bytes.constData(), std::int32_t(c.bytes.size()), 2166136261u), c.hash);
    }
    EXPECT_EQ(KRUHashWithSeed("a", 1, 0), 0x61u);
}

TEST(KRUHashTest, EmptyInputIsReportedAndAnswersTheSeed)
{
    EXPECT_THROW(KRUHash("", 0), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUHash("", 0), 2166136261u);
    EXPECT_EQ(KRUHashWithSeed("x", -3, 42), 42u);
    const QString text = log.lines().join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("KRUHash must have at least one byte of input."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("KRUHashWithSeed")));
    EXPECT_TRUE(text.contains(QStringLiteral("src/basalt/KRUHash"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("87")));

    log.lines();
    const std::uint32_t scrambledEmpty = KRUScrambledHashWithSeed("", 0, 7);
    EXPECT_EQ(KRUScrambledHashWithSeed("", 0, 7), scrambledEmpty);
    EXPECT_NE(scrambledEmpty, 7u);
    EXPECT_TRUE(log.lines().join(QString()).contains(QStringLiteral("KRUScrambledHashWithSeed")));
}

TEST(KRUHashTest, ScrambledHashMixesThePlainOne)
{
    const std::uint32_t plain = KRUHashWithSeed("abc", 3, 2166136261u);
    const std::uint32_t scrambled = KRUScrambledHashWithSeed("abc", 3, 2166136261u);
    EXPECT_NE(plain, scrambled);
    EXPECT_EQ(KRUScrambledHashWithSeed("abc", 3, 2166136261u), scrambled);
    EXPECT_NE(KRUScrambledHashWithSeed("abd", 3, 2166136261u), scrambled);
    // On this system (10.5) the initialiser keeps the plain hash.
    KRUHashInit();
    EXPECT_EQ(KRUHash("abc", 3), 0x439C2F4Bu);
}
