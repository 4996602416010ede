#include "KRHyphenator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

TEST(KRHyphenatorTest, AnswersThePointsOfAWordInItsLanguage)
{
    KRHyphenator& hyphenator = KRHyphenator::sharedInstance();
    struct Case {
        QString word;
        QString language;
        QString hyphenated;
    };
    const Case cases[] = {
        {QStringLiteral("hyphenation"), QStringLiteral("en_US"), QStringLiteral("hy-phen-ation")},
        {QStringLiteral("Hyphenation"), QStringLiteral("en-US"), QStringLiteral("Hy-phen-ation")},
        {QStringLiteral("typesetting"), QStringLiteral("en"), QStringLiteral("type-set-ting")},
        // Too short to break with two letters kept on the left and three on the right.
        {QStringLiteral("cat"), QStringLiteral("en_US"), QStringLiteral("cat")},
        // Not one word of letters, or no dictionary for the language.
        {QStringLiteral("re-enter"), QStringLiteral("en_US"), QStringLiteral("re-enter")},
        {QStringLiteral("hyphenation"), QStringLiteral("xx_YY"), QStringLiteral("hyphenation")},
        {QString(), QStringLiteral("en_US"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString() + " " + c.language.toStdString());
        std::vector<std::uint32_t> points{99};
        QString out;
        const int count = hyphenator.getHyphenLocations(&points, c.word, &out, c.language);
        EXPECT_EQ(out, c.hyphenated);
        EXPECT_EQ(count, int(points.size()));
        EXPECT_EQ(count, int(c.hyphenated.count(u'-') - c.word.count(u'-')));
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(c.hyphenated[qsizetype(points[i] + i)], u'-') << "offsets into the word";
    }
    EXPECT_TRUE(hyphenator.hasLanguage(QStringLiteral("en_US")));
    EXPECT_FALSE(hyphenator.hasLanguage(QStringLiteral("xx")));
}

TEST(KRHyphenatorTest, OffsetsCountUtf16UnitsOfLettersBeyondAscii)
{
    KRHyphenator& hyphenator = KRHyphenator::sharedInstance();
    std::vector<std::uint32_t> points;
    QString out;
    // "é" is two bytes in the dictionary's encoding and one unit here.
    ASSERT_EQ(hyphenator.getHyphenLocations(&points, QStringLiteral("\u00E9hyphenation"), &out, QStringLiteral("en_US")), 2);
    EXPECT_EQ(points, (std::vector<std::uint32_t>{2, 6}));
    EXPECT_EQ(out, QStringLiteral("\u00E9h-yphe-nation"));
    // The patterns allow a point between the two bytes of "é", which is no place in the word.
    EXPECT_EQ(hyphenator.getHyphenLocations(&points, QStringLiteral("r\u00E9sum\u00E9s"), &out, QStringLiteral("en_US")), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(out, QStringLiteral("r\u00E9sum\u00E9s"));
}

TEST(KRHyphenatorTest, ALanguageNamesADictionaryInTheFoldersOnly)
{
    // A dictionary one folder up, which a language with a path in it would reach.
    const QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("dictionaries")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hyphen/hyph_en_US.dic"), root.filePath(QStringLiteral("x.dic"))));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dictionaries/hyph_a")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hyphen/hyph_en_US.dic"),
                            root.filePath(QStringLiteral("dictionaries/hyph_en_US.dic"))));
    KRHyphenator& hyphenator = KRHyphenator::sharedInstance();
    hyphenator.setDictionaryFolders({root.filePath(QStringLiteral("dictionaries"))});
    std::vector<std::uint32_t> points;
    EXPECT_EQ(hyphenator.getHyphenLocations(&points, QStringLiteral("hyphenation"), nullptr, QStringLiteral("en_US")), 2);
    for (const char* language : {"a/../../x", "../x", "*", "e?", "en_[A-Z]*"}) {
        EXPECT_FALSE(hyphenator.hasLanguage(QString::fromLatin1(language))) << language;
        EXPECT_EQ(hyphenator.getHyphenLocations(&points, QStringLiteral("hyphenation"), nullptr, QString::fromLatin1(language)), 0)
            << language;
    }
    hyphenator.setDictionaryFolders({QStringLiteral("/usr/share/hyphen")});
}
