#include "KRUDateFormatStringUtilities.h"

#include <gtest/gtest.h>

TEST(KRUDateFormatStringUtilitiesTest, YearWidthAndMenuTitles)
{
    EXPECT_EQ(stringByReplacing4DigitYearStringWith2DigitYearString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(stringByReplacing2DigitYearStringWith4DigitYearString(QStringLiteral("yyyy")), QStringLiteral("yyyyyyyy"));
    const QString fiftyFive(55, u'a');
    EXPECT_EQ(formatMenuItemTitleFromFormatName(fiftyFive), fiftyFive);
    const QString name = QString(27, u'b') + QStringLiteral("XY") + QString(27, u'c');
    EXPECT_EQ(formatMenuItemTitleFromFormatName(name), QString(27, u'b') + QChar(0x2026) + QString(27, u'c'));
}
