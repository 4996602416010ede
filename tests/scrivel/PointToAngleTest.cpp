#include "PointToAngle.h"

#include "KRWPLanguageNames.h"

#include "Bundle.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PointToAngleTest, DirectionsAreDegreesFromZeroUpTo360)
{
    struct Case {
        Point vector;
        double degrees;
    };
    const Case cases[] = {{{1, 0}, 0},   {{0, 1}, 90},  {{-1, 0}, 180}, {{0, -1}, 270},
                          {{1, -1}, 315}, {{3, 4}, 53.130102354155980}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(PointToAngle(c.vector), c.degrees, 1e-9);
    }
    const double tiny = PointToAngle(Point{1, -1e-20f});
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 360.0);
}

TEST(PointToAngleTest, AnglesAndLengthsGiveVectorsBack)
{
    const struct {
        double degrees;
        float length;
        Point vector;
    } cases[] = {{0, 2, {2, 0}}, {90, 3, {0, 3}}, {270, 1, {0, -1}}, {225, std::sqrt(2.0f), {-1, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Point vector = AngleToPoint(c.degrees, c.length);
        EXPECT_NEAR(vector.x, c.vector.x, 1e-6);
        EXPECT_NEAR(vector.y, c.vector.y, 1e-6);
        EXPECT_NEAR(PointToAngle(vector), c.degrees, 1e-4);
    }
}

TEST(KRWPLanguageNamesTest, CodesAreNamedInTheUsersLanguage)
{
    const QStringList saved = Bundle::preferredLanguages();
    Bundle::setPreferredLanguages({QStringLiteral("en")});
    EXPECT_EQ(KRWPLanguageNameForCode(QStringLiteral("de")), QStringLiteral("German"));
    EXPECT_EQ(KRWPLanguageNameForCode(QStringLiteral("pt-BR")), QStringLiteral("Portuguese (Brazil)"));
    EXPECT_TRUE(KRWPLanguageNameForCode(QStringLiteral("qqx")).isNull());
    EXPECT_TRUE(KRWPLanguageNameForCode(QString()).isNull());
    Bundle::setPreferredLanguages({QStringLiteral("fr")});
    EXPECT_EQ(KRWPLanguageNameForCode(QStringLiteral("de")), QStringLiteral("allemand"));
    Bundle::setPreferredLanguages(saved);
}
