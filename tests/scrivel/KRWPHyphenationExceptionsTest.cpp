#include "KRWPHyphenationExceptions.h"

#include <gtest/gtest.h>

TEST(KRWPHyphenationExceptionsTest, AnswersTheUsersPointsOrThatTheWordIsNotListed)
{
    KRWPHyphenationExceptions& exceptions = KRWPHyphenationExceptions::sharedExceptions();
    exceptions.removeAllExceptions();
    std::vector<std::uint32_t> points;
    EXPECT_LT(exceptions.getHyphenLocations(&points, QStringLiteral("tablespoon")), 0);

    exceptions.addException(QStringLiteral("ta-ble-spoon"));
    exceptions.addException(QStringLiteral("-pro--gram-"));
    exceptions.addException(QStringLiteral("unbreakable"));
    exceptions.addException(QStringLiteral("--"));
    EXPECT_EQ(exceptions.getHyphenLocations(&points, QStringLiteral("TableSpoon")), 2);
    EXPECT_EQ(points, (std::vector<std::uint32_t>{2, 5}));
    EXPECT_EQ(exceptions.getHyphenLocations(&points, QStringLiteral("program")), 1);
    EXPECT_EQ(points, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(exceptions.getHyphenLocations(&points, QStringLiteral("unbreakable")), 0) << "listed, never broken";
    EXPECT_LT(exceptions.getHyphenLocations(&points, QString()), 0);
    exceptions.removeAllExceptions();
}
