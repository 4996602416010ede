#include "RZGraphicStyleAdditions.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "KRSStyle.h"

#include "Color.h"
#include "Dictionary.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<KRRStroke> strokeOf(const KRSStyle& style)
{
    return objectCast<KRRStroke>(style.p_ownMap()->objectForKey(KRDStrokeProperty));
}

Ref<KRWPExternalTextWrap> wrapOf(const KRSStyle& style)
{
    return objectCast<KRWPExternalTextWrap>(style.p_ownMap()->objectForKey(KRWPExternalTextWrapProperty()));
}

/// The values every default style holds itself; the null shadow leaves no filter behind.
void expectStartKeys(const KRSStyle& style)
{
    for (const QString& key : {KRDFillProperty, KRDStrokeProperty, KRDOpacityProperty, KRWPExternalTextWrapProperty(),
                               KRDLayoutStyleProperty})
        EXPECT_TRUE(style.p_ownMap()->containsKey(key)) << key.toStdString();
    EXPECT_FALSE(style.valueForProperty(KRDShadowProperty));
}

} // namespace

TEST(RZGraphicStyleAdditionsTest, IdentifiersOfTheTypes)
{
    struct Case {
        int type;
        const char* identifier;
    };
    const Case cases[] = {
        {0, "graphic-shape-style-default"},
        {4, "graphic-textbox-style-default"},
        {8, "image-cluster-style-default"},
        {100, "graphic-navigationbar-style-default"},
        {104, "graphic-createdbydockestrel-picture-style-default"},
        {117, "graphic-musicplaylistlink-style-default"},
        {119, "graphic-generic-searchfield-textbox-style-default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KRDGraphicStyleDefaultGraphicStyleIdentifier(c.type), QString::fromLatin1(c.identifier));
    }

    const testsupport::AssertionsAsInProgram asInProgram;
    for (int type : {5, 7, 109, 120, -1}) {
        SCOPED_TRACE(type);
        const testsupport::CapturedLog log;
        EXPECT_TRUE(KRDGraphicStyleDefaultGraphicStyleIdentifier(type).isNull());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unknown graphic style type")));
    }
}

TEST(RZGraphicStyleAdditionsTest, TheDrawableLibraryGetsTheIdentifiersQuietly)
{
    RZInstallGraphicStyleAdditions();
    EXPECT_EQ(KRDGraphicStyle::defaultGraphicStyleIdentifier(2), QStringLiteral("graphic-image-style-default"));
    // Connection lines have no style of the program: no report, since reading asks for them.
    EXPECT_TRUE(KRDGraphicStyle::defaultGraphicStyleIdentifier(11).isNull());
}

TEST(RZGraphicStyleAdditionsTest, DefaultStylesByType)
{
    const Ref<KRDGraphicStyle> shape = KRDGraphicStyleDefaultGraphicStyle(0);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->identifier(), QStringLiteral("graphic-shape-style-default"));
    EXPECT_EQ(shape->name(), shape->identifier());
    EXPECT_TRUE(shape->parentIdentifier().isNull());
    expectStartKeys(*shape);
    const Ref<Color> fill = objectCast<Color>(shape->p_ownMap()->objectForKey(KRDFillProperty));
    ASSERT_TRUE(fill);
    EXPECT_FLOAT_EQ(fill->greenComponent(), 169.0f / 255.0f);
    ASSERT_TRUE(strokeOf(*shape));
    EXPECT_EQ(strokeOf(*shape)->width(), 1.0f);

    const Ref<KRDGraphicStyle> line = KRDGraphicStyleDefaultGraphicStyle(1);
    ASSERT_TRUE(line && strokeOf(*line));
    EXPECT_EQ(strokeOf(*line)->width(), 2.0f);
    EXPECT_EQ(line->p_ownMap()->objectForKey(KRDFillProperty).get(), KRSStyle::nullValue());

    const Ref<KRDGraphicStyle> image = KRDGraphicStyleDefaultGraphicStyle(2);
    ASSERT_TRUE(image && strokeOf(*image));
    EXPECT_EQ(strokeOf(*image)->width(), 1.0f);
    EXPECT_TRUE(strokeOf(*image)->pattern()->isEqual(KRRStrokePattern::emptyPattern().get()));

    const Ref<KRDGraphicStyle> body = KRDGraphicStyleDefaultGraphicStyle(101);
    ASSERT_TRUE(body && strokeOf(*body));
    EXPECT_TRUE(strokeOf(*body)->isEqual(KRRStroke::emptyStroke().get()));
    ASSERT_TRUE(wrapOf(*body));
    EXPECT_EQ(wrapOf(*body)->margin(), 12.0f);
    EXPECT_EQ(wrapOf(*body)->wrapDirection(), 1);

    const Ref<KRDGraphicStyle> playlist = KRDGraphicStyleDefaultGraphicStyle(117);
    ASSERT_TRUE(playlist && wrapOf(*playlist));
    EXPECT_TRUE(wrapOf(*playlist)->inlineWrapEnabled());
    EXPECT_FALSE(wrapOf(*playlist)->floatingWrapEnabled());
    EXPECT_EQ(wrapOf(*playlist)->margin(), 0.0f);

    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    const Ref<KRDGraphicStyle> unknown = KRDGraphicStyleDefaultGraphicStyle(50);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->identifier().isNull());
    EXPECT_TRUE(unknown->name().isNull());
    expectStartKeys(*unknown);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unknown graphic style type")));
}
