#include "KREPathSet.h"

#include <gtest/gtest.h>

namespace {

TEST(KREPathSetTest, UniquePathsAreNumberedPerBaseWithoutRegardToCase)
{
    struct Case {
        const char* asked;
        const char* given;
    };
    const Case cases[] = {
        {"photo.jpg", "photo.jpg"},     {"photo.jpg", "photo-1.jpg"}, {"photo.jpg", "photo-2.jpg"},
        {"Photo.JPG", "Photo-3.JPG"},   {"PHOTO-1.jpg", "PHOTO-4.jpg"}, {"photo", "photo"},
        {"photo", "photo-1"},           {"img/photo.jpg", "img/photo.jpg"}, {"IMG/Photo.jpg", "IMG/Photo-1.jpg"},
        {"~notes.txt", "x~notes.txt"},  {"dir/~a", "dir/x~a"},          {"a-0.txt", "a-0.txt"},
        {"-5.txt", "-5.txt"},           {"film.tar.gz", "film.tar.gz"}, {"film.tar.gz", "film.tar-1.gz"},
    };
    Ref<KREPathSet> set = KREPathSet::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(set->addPath(QString::fromUtf8(c.asked)), QString::fromUtf8(c.given));
    }
}

TEST(KREPathSetTest, ANumberedPathSetsWhereItsBaseGoesOn)
{
    Ref<KREPathSet> set = KREPathSet::create();
    EXPECT_EQ(set->addPath(QStringLiteral("photo-7.jpg")), QStringLiteral("photo-7.jpg"));
    EXPECT_EQ(set->addPath(QStringLiteral("photo.jpg")), QStringLiteral("photo-8.jpg"));
    // A path marked taken as it is is skipped when counting.
    set->pathIsUsed(QStringLiteral("photo-9.JPG"));
    EXPECT_EQ(set->addPath(QStringLiteral("photo.jpg")), QStringLiteral("photo-10.jpg"));
}

TEST(KREPathSetTest, LongNamesAreCut)
{
    Ref<KREPathSet> set = KREPathSet::create();
    const QString longName(250, QLatin1Char('n'));
    EXPECT_EQ(set->addPath(QStringLiteral("media/") + longName + QStringLiteral(".mov")),
              QStringLiteral("media/") + QString(200, QLatin1Char('n')) + QStringLiteral(".mov"));
    const QString exact(200, QLatin1Char('e'));
    EXPECT_EQ(set->addPath(exact), exact);
}

TEST(KREPathSetTest, UsedPathsUnderlyingSetsUnionsAndCopies)
{
    Ref<KREPathSet> set = KREPathSet::create();
    set->addPath(QStringLiteral("a.txt"));
    EXPECT_TRUE(set->isPathUsed(QStringLiteral("A.TXT")));
    EXPECT_FALSE(set->isPathUsed(QStringLiteral("b.txt")));

    Ref<KREPathSet> save = objectCast<KREPathSet>(set->copy());
    EXPECT_EQ(save->addPath(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(save->addPath(QStringLiteral("a.txt")), QStringLiteral("a-1.txt"));
    EXPECT_FALSE(set->isPathUsed(QStringLiteral("b.txt"))) << "a copy is independent";

    set->setUnderlyingPathSet(save);
    EXPECT_TRUE(set->isPathUsed(QStringLiteral("B.txt")));
    EXPECT_EQ(set->addPath(QStringLiteral("b.txt")), QStringLiteral("b-1.txt"));
    set->setUnderlyingPathSet(nullptr);

    Ref<KREPathSet> other = KREPathSet::create();
    other->addPath(QStringLiteral("c.png"));
    for (int i = 0; i < 5; ++i)
        other->addPath(QStringLiteral("a.txt"));
    set->unionPathSet(*other);
    EXPECT_TRUE(set->isPathUsed(QStringLiteral("c.png")));
    EXPECT_EQ(set->addPath(QStringLiteral("a.txt")), QStringLiteral("a-5.txt"));
    EXPECT_EQ(set->addPath(QStringLiteral("c.png")), QStringLiteral("c-1.png"));
}

} // namespace
