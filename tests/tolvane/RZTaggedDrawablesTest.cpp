#include "RZTaggedDrawables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(RZTaggedDrawablesTest, DefaultKeySetsByPageType)
{
    struct Case {
        const char* pageType;
        int count;
        std::vector<const char*> extraKeys;
    };
    const Case cases[] = {
        {"Generic", 18, {"generic-blogname-attributes", "generic-slideshow-picture-attributes"}},
        {"Something else", 18, {"generic-searchfield-attributes"}},
        {"AboutMe", 10, {}},
        {"Blank", 10, {}},
        {"Movie", 10, {}},
        {"Welcome", 10, {}},
        {"Albums", 11, {"generic-photomatrix-attribute"}},
        {"Photo", 13, {"generic-comment-widget-attributes", "generic-slideshow-picture-attributes"}},
        {"BlogEntry", 13, {"generic-blogname-attributes", "generic-comment-widget-attributes",
                           "generic-datefield-attributes"}},
        {"BlogMain", 17, {"generic-blog-summary-attributes", "generic-blog-description-attributes"}},
        {"BlogArchive", 16, {"generic-blog-summary-attributes", "generic-searchfield-attributes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageType);
        const QStringList& keys = RZDefaultTaggedDrawableKeysForPageType(QString::fromLatin1(c.pageType));
        EXPECT_EQ(keys.size(), c.count);
        EXPECT_EQ(QStringList(keys).removeDuplicates(), 0);
        for (const QString& base : RZBaseTaggedDrawableKeys())
            EXPECT_TRUE(keys.contains(base)) << base.toStdString();
        for (const char* extra : c.extraKeys)
            EXPECT_TRUE(keys.contains(QString::fromLatin1(extra))) << extra;
        // Late initialization makes the blog entry template from the theme; no page carries it.
        EXPECT_FALSE(keys.contains(QStringLiteral("generic-blog-entry-template-attributes")));
    }
    EXPECT_FALSE(RZDefaultTaggedDrawableKeysForPageType(QStringLiteral("BlogArchive"))
                     .contains(QStringLiteral("generic-blog-description-attributes")));
    EXPECT_EQ(&RZDefaultTaggedDrawableKeysForPageType(QStringLiteral("Nothing")), &RZGenericTaggedDrawableKeys());
}

TEST(RZTaggedDrawablesTest, GraphicStyleTypesAndDeletableKeys)
{
    struct Case {
        const char* key;
        int styleType;
        bool alwaysDeletable;
    };
    const Case cases[] = {
        {"generic-body-attributes", 101, false},
        {"generic-title-attributes", 102, false},
        {"generic-datefield-attributes", 105, false},
        {"generic-header-attribute", 107, true},
        {"generic-footer-attribute", 108, true},
        {"generic-blog-entry-template-attributes", 106, true},
        {"generic-picture-attributes", 103, true},
        {"generic-created-by-dotkestrel-picture-attributes", 104, true},
        {"generic-slideshow-picture-attributes", 112, true},
        {"generic-movie-attribute", -1, true},
        {"generic-counter-attribute", 110, true},
        {"generic-messageme-attribute", 115, true},
        {"generic-rss-attribute", 111, true},
        {"generic-podcastsubscribeoffer-attribute", 114, true},
        {"generic-glintcastsubscribeoffer-attribute", 116, true},
        {"generic-searchfield-attributes", 119, true},
        {"tagged-drawable-attributes10", -1, true},
        {"generic-navbar-widget-attributes", -1, false},
        {"generic-photomatrix-attribute", 8, false},
        {"generic-blogname-attributes", 118, false},
        {"generic-blog-description-attributes", 113, false},
        {"generic-blog-summary-attributes", -1, false},
        {"generic-comment-widget-attributes", -1, false},
        {"no-such-key", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RZGraphicStyleTypeForTaggedDrawableKey(QString::fromLatin1(c.key)), c.styleType);
        EXPECT_EQ(RZTaggedDrawableKeyIsAlwaysDeletable(QString::fromLatin1(c.key)), c.alwaysDeletable);
    }
}

TEST(RZTaggedDrawablesTest, DefaultNavbarStyleSheet)
{
    const QString& css = RZDefaultNavbarCSS();
    ASSERT_TRUE(css.endsWith(QLatin1Char('\n')));
    const QStringList lines = css.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 44);
    EXPECT_EQ(lines[0], QStringLiteral(".navbar-bg {"));
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[14], QStringLiteral(" font-size: 10pt;"));
    EXPECT_EQ(lines[22], QStringLiteral(" }"));
    EXPECT_EQ(lines[25], QStringLiteral("  content: \"|\";"));
    EXPECT_EQ(lines[28], QStringLiteral(" content: \"\";"));
    EXPECT_EQ(lines[31], QStringLiteral(" li a {"));
    EXPECT_EQ(lines[43], QStringLiteral("}"));
}
