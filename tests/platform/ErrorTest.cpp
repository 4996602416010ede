#include "Error.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(ErrorTest, TextsComeFromTheUserInfo)
{
    const Ref<Error> cause = Error::create(ErrorDomain::POSIX, 2);
    const Ref<Error> error = Error::create(QStringLiteral("RZErrorDomain"), 7,
        Dictionary::make({
            {ErrorKey::LocalizedDescription, str(QStringLiteral("The site could not be published."))},
            {ErrorKey::LocalizedFailureReason, str(QStringLiteral("The server refused the login."))},
            {ErrorKey::LocalizedRecoverySuggestion, str(QStringLiteral("Check the password."))},
            {ErrorKey::Underlying, cause},
        }));
    EXPECT_EQ(error->domain(), QStringLiteral("RZErrorDomain"));
    EXPECT_EQ(error->code(), 7);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("The site could not be published."));
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("The server refused the login."));
    EXPECT_EQ(error->localizedRecoverySuggestion(), QStringLiteral("Check the password."));
    EXPECT_EQ(error->underlyingError().get(), cause.get());
}

TEST(ErrorTest, WithoutTextsTheGeneralDescription)
{
    const Ref<Error> bare = Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown);
    EXPECT_EQ(bare->localizedDescription(), QStringLiteral("Operation could not be completed. (NSCocoaErrorDomain error 256.)"));
    EXPECT_TRUE(bare->localizedFailureReason().isNull());
    EXPECT_TRUE(bare->localizedRecoverySuggestion().isNull());
    EXPECT_TRUE(bare->underlyingError().isNull());
    ASSERT_TRUE(bare->userInfo());
    EXPECT_TRUE(bare->userInfo()->isEmpty());

    // A value of the wrong class under a text key is not a text.
    const Ref<Error> odd = Error::create(ErrorDomain::OSStatus, -25300,
        Dictionary::make({{ErrorKey::LocalizedDescription, Number::fromInt(3)}, {ErrorKey::Underlying, str("x")}}));
    EXPECT_EQ(odd->localizedDescription(), QStringLiteral("Operation could not be completed. (NSOSStatusErrorDomain error -25300.)"));
    EXPECT_TRUE(odd->underlyingError().isNull());
}

TEST(ErrorTest, UserInfoIsCopiedAndComparedByValue)
{
    const Ref<MutableDictionary> info = MutableDictionary::make({{ErrorKey::FilePath, str("/tmp/a")}});
    const Ref<Error> error = Error::create(ErrorDomain::Toolkit, 4, info);
    info->setObject(str("/tmp/b"), ErrorKey::FilePath);
    EXPECT_EQ(error->userInfo()->stringForKey(ErrorKey::FilePath), QStringLiteral("/tmp/a"));

    const Ref<Error> same = Error::create(ErrorDomain::Toolkit, 4, Dictionary::make({{ErrorKey::FilePath, str("/tmp/a")}}));
    EXPECT_TRUE(error->isEqual(same.get()));
    EXPECT_EQ(error->hash(), same->hash());
    EXPECT_FALSE(error->isEqual(Error::create(ErrorDomain::Toolkit, 5, info).get()));
    EXPECT_FALSE(error->isEqual(Error::create(ErrorDomain::POSIX, 4, info).get()));
    EXPECT_FALSE(error->isEqual(Error::create(ErrorDomain::Toolkit, 4).get()));
    EXPECT_TRUE(Error::create(ErrorDomain::Toolkit, 4)->isEqual(Error::create(ErrorDomain::Toolkit, 4, Dictionary::make()).get()));
}

TEST(ErrorTest, Description)
{
    EXPECT_EQ(Error::create(ErrorDomain::Toolkit, ErrorCode::UserCancelled)->description(),
        QStringLiteral("Error Domain=NSCocoaErrorDomain Code=3072 \"Operation could not be completed. (NSCocoaErrorDomain error 3072.)\""));
    const Ref<Error> error = Error::create(ErrorDomain::URL, ErrorCode::BadURL,
        Dictionary::make({{ErrorKey::LocalizedDescription, str("bad URL")}}));
    EXPECT_TRUE(error->description().startsWith(QStringLiteral("Error Domain=NSURLErrorDomain Code=-1000 \"bad URL\" UserInfo=")));
}
