#include "RZSiteVisitorValidation.h"

#include "RZDotKestrelMemberAccount.h"
#include "RZDotKestrelState.h"

#include "Error.h"

#include <gtest/gtest.h>

namespace {

TEST(RZSiteVisitorValidationTest, UserNameRulesInTheirOrder)
{
    struct Case {
        const char* name;
        const char* reason; // null: accepted
    };
    const Case cases[] = {
        {"", nullptr},
        {"ab", "User name must be between 3 and 20 characters"},
        {"abc", nullptr},
        {"abcdefghijklmnopqrst", nullptr},
        {"abcdefghijklmnopqrstu", "User name must be between 3 and 20 characters"},
        {"1abc", "User name must start with a letter"},
        {"Abc", "User name must start with a letter"},
        {"a..b", "User name cannot contain two periods in a row."},
        {"abc.", "User name cannot end in a period"},
        // The first failing rule decides: "..", not the final period.
        {"ab..", "User name cannot contain two periods in a row."},
        {"a.b.c_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Error> error;
        const bool valid = RZValidateSiteVisitorUserName(QString::fromUtf8(c.name), &error);
        EXPECT_EQ(valid, c.reason == nullptr);
        if (!c.reason) {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), QStringLiteral("RZErrorDomain"));
        EXPECT_EQ(error->code(), 0);
        EXPECT_EQ(error->localizedDescription(), QStringLiteral("Invalid User name"));
        EXPECT_EQ(error->localizedFailureReason(), QString::fromUtf8(c.reason));
        EXPECT_EQ(error->localizedRecoverySuggestion(), QString::fromUtf8(c.reason));
    }
}

TEST(RZSiteVisitorValidationTest, UserNameMustNotBeTheMemberAccount)
{
    RZDotKestrelState& state = RZDotKestrelState::defaultDotKestrelState();
    state.setDotKestrelMemberAccount(RZDotKestrelMemberAccount::create(QStringLiteral("walker")));
    Ref<Error> error;
    EXPECT_FALSE(RZValidateSiteVisitorUserName(QStringLiteral("walker"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("User name cannot match your Nimbara account"));
    EXPECT_TRUE(RZValidateSiteVisitorUserName(QStringLiteral("walker2"), nullptr));
    state.setDotKestrelMemberAccount(nullptr);
    EXPECT_TRUE(RZValidateSiteVisitorUserName(QStringLiteral("walker"), nullptr));
}

TEST(RZSiteVisitorValidationTest, PasswordLength)
{
    struct Case {
        int length;
        bool valid;
    };
    const Case cases[] = {{0, true}, {5, false}, {6, true}, {20, true}, {21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Ref<Error> error;
        EXPECT_EQ(RZValidateSiteVisitorPassword(QString(c.length, QLatin1Char('x')), &error), c.valid);
        EXPECT_EQ(bool(error), !c.valid);
        if (error) {
            EXPECT_EQ(error->domain(), QStringLiteral("RZErrorDomain"));
            EXPECT_EQ(error->localizedDescription(), QStringLiteral("Invalid Password"));
            EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("Password must be between 6 and 20 characters"));
        }
    }
    // Without an error location a refusal is still a refusal.
    EXPECT_FALSE(RZValidateSiteVisitorPassword(QStringLiteral("abc"), nullptr));
}

} // namespace
