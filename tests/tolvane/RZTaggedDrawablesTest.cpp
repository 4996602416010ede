#include "RZTaggedDrawables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(RZTaggedDrawablesTest, KeysOfObjectTags)
{
    struct Case {
        int tag;
        const char* key;
    };
    const Case cases[] = {
        {1, "generic-body-attributes"},
        {5, "generic-header-attribute"},
        {9, "generic-created-by-dotkestrel-picture-attributes"},
        {18, "generic-searchfield-attributes"},
        {24, "generic-blog-summary-attributes"},
        {25, "generic-comment-widget-attributes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(RZTaggedDrawableKeyForObjectTag(c.tag), QString::fromLatin1(c.key));
    }
}

TEST(RZTaggedDrawablesTest, UnknownObjectTagsAreReported)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    for (int tag : {19, 0, -1, 23, 26}) {
        SCOPED_TRACE(tag);
        const testsupport::CapturedLog log;
        EXPECT_TRUE(RZTaggedDrawableKeyForObjectTag(tag).isNull());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Bad tagged drawable object tag")));
    }
}

TEST(RZTaggedDrawablesTest, HumanReadableNames)
{
    struct Case {
        const char* key;
        const char* name;
    };
    const Case cases[] = {
        {"generic-body-attributes", "Body"},
        {"generic-navbar-widget-attributes", "Navigation Bar Widget"},
        {"generic-created-by-dotkestrel-picture-attributes", "Made on a Kestrel"},
        {"generic-comments-area-additional-fill-attributes", "Comments Additional Fill"},
        {"generic-blog-summary-attributes", "Blog Summary"},
        {"generic-comment-widget-attributes", "Comment Widget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RZHumanReadableNameForTaggedDrawableWithKey(QString::fromLatin1(c.key)), QString::fromLatin1(c.name));
    }

    const testsupport::AssertionsAsInProgram asInProgram;
    for (const char* key : {"generic-blog-entry-template-attributes", "no-such-key"}) {
        SCOPED_TRACE(key);
        const testsupport::CapturedLog log;
        EXPECT_TRUE(RZHumanReadableNameForTaggedDrawableWithKey(QString::fromLatin1(key)).isNull());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Bad tagged drawable key")));
    }
}

TEST(RZTaggedDrawablesTest, LayerTypesOfZOrderCodes)
{
    EXPECT_EQ(RZLayerTypeForLayoutZOrderCode(1), QStringLiteral("RZNavigationBarLayerType"));
    EXPECT_EQ(RZLayerTypeForLayoutZOrderCode(2), QStringLiteral("RZHeaderLayerType"));
    EXPECT_EQ(RZLayerTypeForLayoutZOrderCode(4), QStringLiteral("RZMainBodyLayerType"));
    EXPECT_EQ(RZLayerTypeForLayoutZOrderCode(8), QStringLiteral("RZFooterLayerType"));
    for (unsigned code : {0u, 3u, 5u, 16u, 0x108u})
        EXPECT_TRUE(RZLayerTypeForLayoutZOrderCode(code).isNull()) << code;
}
