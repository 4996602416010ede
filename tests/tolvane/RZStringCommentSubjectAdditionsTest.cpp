#include "RZStringCommentSubjectAdditions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kPage = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString kPhoto = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");

} // namespace

TEST(RZStringCommentSubjectAdditionsTest, PageAndPhotoSubjectsNameTheirPageAndStoreKey)
{
    const QString photoSubject = stringByMakingCSIDFromPageGUID(kPage, kPhoto);
    EXPECT_EQ(photoSubject, QStringLiteral("photo:") + kPage + QLatin1Char(',') + kPhoto);
    EXPECT_EQ(photoSubject.size(), 79);
    EXPECT_EQ(stringByMakingCSIDFromBlogPageGUID(kPage), kPage);

    const struct {
        const char* label;
        QString subject;
        bool page;
        bool photo;
        QString pageGUID;
        QString storeKey;
    } cases[] = {
        {"page", kPage, true, false, kPage, kPage},
        {"photo", photoSubject, false, true, kPage, kPhoto},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(isPageCSID(row.subject), row.page);
        EXPECT_EQ(isPhotoCSID(row.subject), row.photo);
        EXPECT_EQ(pageGUID(row.subject), row.pageGUID);
        EXPECT_EQ(commentStoreKey(row.subject), row.storeKey);
    }
    EXPECT_EQ(photoGUID(photoSubject), kPhoto);
}

TEST(RZStringCommentSubjectAdditionsTest, AnyOtherStringIsNoSubjectAndAnswersNull)
{
    testsupport::AssertionsAsInProgram asInProgram;
    const QString others[] = {
        QString(),
        QString(""),
        kPage.left(35),
        kPage + QLatin1Char('x'),
        // A photo subject's length without its prefix.
        QStringLiteral("image:") + kPage + QLatin1Char(',') + kPhoto,
    };
    for (const QString& other : others) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_FALSE(isPageCSID(other));
        EXPECT_FALSE(isPhotoCSID(other));
        EXPECT_TRUE(pageGUID(other).isNull());
        EXPECT_TRUE(commentStoreKey(other).isNull());
        EXPECT_TRUE(photoGUID(other).isNull());
    }
    EXPECT_TRUE(photoGUID(kPage).isNull()) << "a page subject has no photo";
}
