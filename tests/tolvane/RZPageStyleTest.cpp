#include "RZPageStyle.h"

#include "RZPageTaggedDrawableAttributes.h"
#include "RZArchiveTestSupport.h"
#include "RZDomain.h"
#include "RZSiteTestSupport.h"
#include "RZTaggedDrawables.h"
#include "RZThemeDocument.h"

#include "KRDAffineGeometry.h"
#include "KRDTexturedImageFill.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRAXMLUnarchiver.h"
#include "KREData.h"

#include "Color.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

Ref<RZPageStyle> pageStyleWithZOrder(std::int64_t code)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    if (code >= 0)
        map->setObject(Number::fromInt(std::int32_t(code)), RZPageStyleLayoutZOrderProperty);
    return KRSStyle::createAs<RZPageStyle>(QString(), QStringLiteral("zorder-test"), QString(), map.get());
}

bool containsKey(const Set& set, const QString& key)
{
    const Ref<String> string = String::make(key);
    return set.containsObject(string.get());
}

} // namespace

TEST(RZPageStyleTest, LayoutZOrderOfAStyleWithoutCodeOrWithZeroIsTheDefault)
{
    RZPageStyle::registerClass();
    EXPECT_EQ(pageStyleWithZOrder(-1)->layoutZOrderProperty(), 0x01040208u);
    EXPECT_EQ(pageStyleWithZOrder(0)->layoutZOrderProperty(), 0x01040208u);
    EXPECT_EQ(pageStyleWithZOrder(0x08040201)->layoutZOrderProperty(), 0x08040201u);
    EXPECT_EQ(RZPageStyle::defaultStyle()->layoutZOrderProperty(), 17039880u);

    const Ref<RZPageStyle> style = pageStyleWithZOrder(-1);
    style->setLayoutZOrderProperty(0x02010408);
    EXPECT_EQ(style->layoutZOrderProperty(), 0x02010408u);
}

TEST(RZPageStyleTest, ConvertsLayerIndicesThroughTheZOrder)
{
    RZPageStyle::registerClass();
    struct Case {
        std::int64_t code;
        std::uint32_t logical;
        std::uint32_t actual;
    };
    // Logical indices: 0 navigation bar, 1 body, 2 header, 3 footer.
    const Case cases[] = {
        {0x01040208, 0, 0}, {0x01040208, 1, 1}, {0x01040208, 2, 2}, {0x01040208, 3, 3},
        {0x08040201, 3, 0}, {0x08040201, 1, 1}, {0x08040201, 2, 2}, {0x08040201, 0, 3},
        {0x02080104, 2, 0}, {0x02080104, 3, 1}, {0x02080104, 0, 2}, {0x02080104, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code << std::dec << " logical " << c.logical);
        const Ref<RZPageStyle> style = pageStyleWithZOrder(c.code);
        EXPECT_EQ(style->convertLogicalToActualLayerIndex(c.logical), c.actual);
        EXPECT_EQ(style->convertActualToLogicalLayerIndex(c.actual), c.logical);
    }
}

TEST(RZPageStyleTest, StickyLayerStaysFourUnderEveryCode)
{
    RZPageStyle::registerClass();
    for (std::int64_t code : {std::int64_t(-1), std::int64_t(0x01040208), std::int64_t(0x08040201),
                              std::int64_t(0x01040200), std::int64_t(0x7F7F7F7F)}) {
        SCOPED_TRACE(code);
        const Ref<RZPageStyle> style = pageStyleWithZOrder(code);
        EXPECT_EQ(style->convertLogicalToActualLayerIndex(4), 4u);
        EXPECT_EQ(style->convertActualToLogicalLayerIndex(4), 4u);
    }
}

TEST(RZPageStyleTest, CodeWithoutARegionReportsTheConversionErrorAndAnswersNotFound)
{
    RZPageStyle::registerClass();
    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    // The footer (8) is left out; its byte holds 0.
    const Ref<RZPageStyle> style = pageStyleWithZOrder(0x01040200);
    EXPECT_EQ(style->convertLogicalToActualLayerIndex(3), 0x7FFFFFFFu);
    EXPECT_EQ(style->convertActualToLogicalLayerIndex(3), 0x7FFFFFFFu);
    // The regions that are there still convert.
    EXPECT_EQ(style->convertLogicalToActualLayerIndex(2), 2u);
    // Neither index 5 nor beyond names a layer.
    EXPECT_EQ(style->convertLogicalToActualLayerIndex(5), 0x7FFFFFFFu);

    int reports = 0;
    for (const QString& message : log.messages())
        reports += message.contains(
            QStringLiteral("Layer index conversion error.  Could not find the layerindex in the zorder."));
    EXPECT_EQ(reports, 3) << log.messages().join('\n').toStdString();
}

TEST(RZPageStyleTest, DefaultStyleCarriesThePropertyDefaults)
{
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->identifier(), QStringLiteral("rz-page-style-default"));
    EXPECT_EQ(style->name(), QStringLiteral("Normal"));
    EXPECT_FALSE(style->isLocked());
    EXPECT_TRUE(style->parentIdentifier().isNull());

    struct Case {
        const char* key;
        double value;
    };
    const Case numbers[] = {
        {"body-region-minimum-width", 700},
        {"body-region-minimum-height", 480},
        {"body-region-maximum-width", double(std::numeric_limits<float>::max())},
        {"body-region-maximum-height", double(std::numeric_limits<float>::max())},
        {"body-region-width-resizable", 0},
        {"body-region-height-resizable", 1},
        {"page-header-height", 0},
        {"page-footer-height", 0},
        {"page-top-and-bottom-padding", 0},
        {"page-layout-style", 9},
        {"page-layout-zorder", 0x01040208},
        {"comment-header-top-padding", 10},
        {"comment-header-bottom-padding", 10},
        {"inter-comment-padding", 10},
        {"comment-footer-top-padding", 10},
        {"page-is-dark", 0},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.key);
        const Ref<Number> number = objectCast<Number>(style->valueForProperty(QString::fromLatin1(c.key)));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->doubleValue(), c.value);
    }
    EXPECT_TRUE(objectCast<Color>(style->valueForProperty(QStringLiteral("page-fill"))));
    EXPECT_TRUE(objectCast<Color>(style->valueForProperty(QStringLiteral("page-browser-fill"))));
    EXPECT_TRUE(style->valueForProperty(QStringLiteral("page-margins")));
    EXPECT_TRUE(style->valueForProperty(QStringLiteral("page-borders")));
    // Nothing is stored for the navigation bar's attributes.
    EXPECT_FALSE(style->valueForProperty(QStringLiteral("generic-navigation-bar-attributes")));
    // The scalar default the overrides do not take.
    EXPECT_EQ(RZPageStyle::pNormalBodyRegionMinWidth(), 500.0f);
}

TEST(RZPageStyleTest, DefaultStyleHoldsTheAttributesOfEveryTaggedDrawable)
{
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    ASSERT_TRUE(style);
    struct Case {
        const char* key;
        bool visible;
        bool dataDriven;
        int region;
        Rect bounds;
        bool sizesLocked;
    };
    const Case cases[] = {
        {"generic-navbar-widget-attributes", true, false, 0, Rect::makeXYWH(0, 0, 100, 100), true},
        {"generic-body-attributes", true, false, 1, Rect::makeXYWH(0, 10, 400, 600), true},
        {"generic-picture-attributes", false, false, 1, Rect::makeXYWH(10, 10, 100, 100), false},
        {"generic-header-attribute", true, false, 2, Rect::makeXYWH(0, 0, 400, 50), true},
        {"generic-footer-attribute", true, false, 3, Rect::makeXYWH(0, 0, 400, 50), true},
        {"generic-counter-attribute", false, false, 1, Rect::makeXYWH(430, 40, 55, 37), true},
        {"generic-created-by-dotkestrel-picture-attributes", false, true, 1, Rect::makeXYWH(10, 10, 100, 100), true},
        {"generic-messageme-attribute", false, true, 1, Rect::makeXYWH(100, 100, 79, 39), false},
        {"generic-searchfield-attributes", false, false, 1, Rect::makeXYWH(520, 10, 170, 19), false},
        {"generic-blog-entry-template-attributes", false, false, 1, Rect::makeXYWH(0, 10, 400, 400), true},
        {"tagged-drawable-attributes10", false, false, -1, Rect::makeXYWH(0, 0, 100, 100), true},
        {"generic-blog-summary-attributes", false, true, 1, Rect::makeXYWH(0, 0, 100, 100), true},
        {"generic-comment-widget-attributes", false, true, 1, Rect::makeXYWH(0, 0, 100, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Ref<RZPageTaggedDrawableAttributes> attributes =
            objectCast<RZPageTaggedDrawableAttributes>(style->valueForProperty(QString::fromLatin1(c.key)));
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->isVisible(), c.visible);
        EXPECT_EQ(attributes->isDataDrivenSize(), c.dataDriven);
        EXPECT_FALSE(attributes->isLocked());
        EXPECT_EQ(attributes->pageRegionTag(), c.region);
        ASSERT_TRUE(attributes->geometry());
        EXPECT_EQ(attributes->geometry()->bounds(), c.bounds);
        EXPECT_EQ(attributes->geometry()->naturalSize(), attributes->geometry()->size());
        EXPECT_EQ(attributes->geometry()->sizesLocked(), c.sizesLocked);
    }
}

TEST(RZPageStyleTest, PropertySetsNameEveryKey)
{
    const Ref<Set> properties = RZPageStyle::pageStyleProperties();
    for (const QString& key : RZTaggedDrawableKeys())
        EXPECT_TRUE(containsKey(*properties, key)) << key.toStdString();
    for (const char* key : {"generic-navigation-bar-attributes", "tagged-drawable-attributes10", "page-is-dark",
                            "generic-blog-summary-attributes", "generic-comment-widget-attributes"})
        EXPECT_TRUE(containsKey(*properties, QString::fromLatin1(key))) << key;
    // Every default is a property, or the default style could not be made.
    const Ref<MutableDictionary> defaults = RZPageStyle::defaultExplicitOverrides();
    for (const auto& [key, value] : *defaults)
        EXPECT_TRUE(properties->containsObject(key)) << key->description().toStdString();

    const Ref<Set> unaffecting = RZPageStyle::propertiesNotAffectingLayout();
    EXPECT_EQ(unaffecting->count(), 6u);
    EXPECT_TRUE(containsKey(*unaffecting, QStringLiteral("page-top-and-bottom-padding")));
    EXPECT_FALSE(containsKey(*unaffecting, QStringLiteral("page-header-height")));

    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    EXPECT_TRUE(style->validateValue(Number::fromFloat(1).get(), QStringLiteral("page-header-height")));
    EXPECT_FALSE(style->validateValue(Number::fromFloat(1).get(), QStringLiteral("no-such-key")));
    EXPECT_EQ(style->stylePropertiesChangedNotificationName(),
              QStringLiteral("RZPageStylePropertiesChangedNotification"));
    EXPECT_EQ(style->krClassAncestor(), nullptr);
}

TEST(RZPageStyleTest, NullStyleHasNoProperties)
{
    const Ref<RZPageStyle> style = RZPageStyle::nullStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->identifier(), QStringLiteral("rz-page-style-null"));
    EXPECT_EQ(style->name(), QStringLiteral("[Null]"));
    EXPECT_FALSE(style->overridePropertyMap());
}

namespace {

Ref<KRDTexturedImageFill> pictureFillWithBytes(const QByteArray& bytes)
{
    const Ref<KREData> data = KREData::createWithNSData(bytes, QStringLiteral("page.png"), 0);
    const Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryWithData(data.get());
    const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), nullptr);
    return KRDTexturedImageFill::imageFillWithFilteredImage(image.get(), 0);
}

Ref<RZPageStyle> pageStyleWithFill(Ref<Object> fill)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(std::move(fill), RZPageStyleFillProperty);
    return KRSStyle::createAs<RZPageStyle>(QString(), QStringLiteral("fill-test"), QString(), map.get());
}

} // namespace

TEST(RZPageStyleTest, ThemeDocumentDropsAPictureFillWithoutBytes)
{
    RZPageStyle::registerClass();
    const Ref<RZThemeDocument> theme = RZThemeDocument::create();
    const Ref<RZDomain> site = RZDomain::create();

    const Ref<RZPageStyle> emptyInTheme = pageStyleWithFill(pictureFillWithBytes(QByteArray()));
    ASSERT_TRUE(objectCast<KRDTexturedImageFill>(emptyInTheme->valueForProperty(RZPageStyleFillProperty)));
    emptyInTheme->wasAddedToDocument(theme.get(), nullptr);
    EXPECT_TRUE(emptyInTheme->overridesProperty(RZPageStyleFillProperty));
    EXPECT_FALSE(emptyInTheme->valueForProperty(RZPageStyleFillProperty));

    const Ref<RZPageStyle> emptyInSite = pageStyleWithFill(pictureFillWithBytes(QByteArray()));
    emptyInSite->wasAddedToDocument(site.get(), nullptr);
    EXPECT_TRUE(objectCast<KRDTexturedImageFill>(emptyInSite->valueForProperty(RZPageStyleFillProperty)));

    const Ref<RZPageStyle> fullInTheme = pageStyleWithFill(pictureFillWithBytes(QByteArray("\x89PNG", 4)));
    fullInTheme->wasAddedToDocument(theme.get(), nullptr);
    EXPECT_TRUE(objectCast<KRDTexturedImageFill>(fullInTheme->valueForProperty(RZPageStyleFillProperty)));

    const Ref<RZPageStyle> colourInTheme = pageStyleWithFill(Color::white());
    colourInTheme->wasAddedToDocument(theme.get(), nullptr);
    EXPECT_TRUE(objectCast<Color>(colourInTheme->valueForProperty(RZPageStyleFillProperty)));
}

TEST(RZPageStyleTest, ArchivedStyleReadsBackItsCodeAndAttributes)
{
    sitetest::ensureArchiving();
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    style->setLayoutZOrderProperty(0x08040201);
    const Ref<RZPageTaggedDrawableAttributes> body = RZPageTaggedDrawableAttributes::defaultAttributes();
    body->setIsLocked(true);
    body->setPageRegionTag(3);
    style->p_setValue(body, QStringLiteral("generic-body-attributes"));

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(archivetest::archiveAsRoot(*style, "page-style", false));
    ASSERT_TRUE(unarchiver);
    const Ref<RZPageStyle> read = objectCast<RZPageStyle>(unarchiver->createObjectFromNode(unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->identifier(), QStringLiteral("rz-page-style-default"));
    EXPECT_EQ(read->layoutZOrderProperty(), 0x08040201u);
    EXPECT_EQ(read->convertLogicalToActualLayerIndex(3), 0u);
    const Ref<Object> readBody = read->valueForProperty(QStringLiteral("generic-body-attributes"));
    ASSERT_TRUE(readBody);
    EXPECT_TRUE(readBody->isEqual(body.get()));
    const Ref<Object> readTitle = read->valueForProperty(QStringLiteral("generic-title-attributes"));
    ASSERT_TRUE(readTitle);
    EXPECT_TRUE(readTitle->isEqual(style->valueForProperty(QStringLiteral("generic-title-attributes")).get()));
}
