#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDCanvas.h"
#include "KRDDisplayCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDGraphicFrameDowgradeContainer.h"
#include "KRDGraphicStyle.h"
#include "KRDGroupInfo.h"
#include "KRDMediaInfo.h"

#include "KRRFilteredImage.h"

#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRFrame.h"
#include "KRRShadow.h"
#include "KRRSmartStroke.h"
#include "KRRStroke.h"
#include "KRSStyle.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStylesheet.h"

#include "TessaryArchiveTestSupport.h"

#include "Array.h"
#include "Color.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Pasteboard.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

/// Remembers the pose its drawable is drawn in and paints its natural rectangle.
class DowngradeTestRep : public KRDDrawableRep {
    TV_OBJECT(DowngradeTestRep)
public:
    static void registerFactory()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            staticClass().setFactory([] { return Ref<Object>(Ref<DowngradeTestRep>::adopt(new DowngradeTestRep)); });
        });
    }

    void drawInContext(GraphicsContext& context) override
    {
        Ref<KRDAffineGeometry> placed = info()->geometry();
        drawnAngles.push_back(placed->angleInDegrees());
        shadowsDrawn().push_back(info()->valueForProperty(KRDShadowProperty));
    }

    /// The shadow every rep of the class saw when it drew, in order.
    static std::vector<Ref<Object>>& shadowsDrawn()
    {
        static std::vector<Ref<Object>> shadows;
        return shadows;
    }

    std::vector<float> drawnAngles;

protected:
    DowngradeTestRep() = default;
    ~DowngradeTestRep() override = default;
};

TV_DEFINE_CLASS(DowngradeTestRep, KRDDrawableRep)

/// A drawable with a graphic style whose looks it answers from that style.
class DowngradeTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(DowngradeTestDrawable)
public:
    static void registerFactory()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            staticClass().setFactory([] { return Ref<Object>(Ref<DowngradeTestDrawable>::adopt(new DowngradeTestDrawable)); });
        });
    }
    static Ref<DowngradeTestDrawable> make(const KRDAffineGeometry* geometry, KRSStyle* style)
    {
        Ref<DowngradeTestDrawable> drawable = Ref<DowngradeTestDrawable>::adopt(new DowngradeTestDrawable);
        drawable->initWithGeometry(geometry, style);
        return drawable;
    }
    const Class& preferredStyleClass() const override { return KRDGraphicStyle::staticClass(); }
    const Class& preferredRepClass() const override { return DowngradeTestRep::staticClass(); }
    Ref<Set> styleProperties() const override
    {
        return Set::make({str(KRDFillProperty), str(KRDStrokeProperty), str(KRDShadowProperty),
                          str(KRDReflectionProperty), str(KRDOpacityProperty)});
    }
    Ref<Set> inspectableProperties() const override { return styleProperties(); }
    Ref<Object> associatedDrawables() const override { return associated; }

    Ref<Object> associated;

protected:
    DowngradeTestDrawable() = default;
    ~DowngradeTestDrawable() override = default;
};

/// Lets go of what a test drawable lists as associated when a case ends.
struct AssociationEnd {
    DowngradeTestDrawable& drawable;
    ~AssociationEnd() { drawable.associated = nullptr; }
};

TV_DEFINE_CLASS(DowngradeTestDrawable, KRDDrawableInfo)

struct DowngradeFixture {
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRSStyle> style;
    Ref<DowngradeTestDrawable> drawable;

    explicit DowngradeFixture(float angle, const Dictionary* values = nullptr)
    {
        tessarytest::ensureTessaryArchiving();
        DowngradeTestRep::registerFactory();
        DowngradeTestDrawable::registerFactory();
        style = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), values, false);
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size{40, 20}, Size{40, 20}, true, false,
                                                                    Point{100, 50}, angle, false, false);
        drawable = DowngradeTestDrawable::make(geometry.get(), style.get());
    }
};

Ref<KRAXMLArchiver> downgradeTestArchiver(KRAVersion version, const KRAXMLArchiver::VersionForClassMap* map = nullptr)
{
    return KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version},
                                  KRASaveAsType, 0, nullptr, true, map);
}

Ref<KRRGradient> advancedGradient()
{
    std::vector<Ref<KRRGradientStop>> stops;
    for (float fraction : {0.0f, 0.5f, 1.0f})
        stops.push_back(KRRGradientStop::create(Color::calibratedRGB(fraction, fraction, fraction).get(), fraction));
    return KRRGradient::linearGradientWithColors(stops);
}

} // namespace

TEST(KRDDrawableDowngradeTest, RenderedAngleIsTheNearestQuarterTurn)
{
    const struct {
        float angle;
        float rendered;
    } cases[] = {{30, 0}, {45, 0}, {46, 90}, {135, 180}, {225, 180}, {226, 270}, {315, 0}, {-50, 270}, {405, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.angle);
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
        geometry->setAngleInDegrees(row.angle);
        EXPECT_EQ(KRDDrawableInfo::downgradeImageRenderedAngleFromGeometry(*geometry), row.rendered);
    }
}

TEST(KRDDrawableDowngradeTest, ADrawableIsImagedAtTheRightAngleAndItsImageCarriesTheRest)
{
    DowngradeFixture fixture(100);
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL);
    const Ref<KRDAffineGeometry> before = fixture.drawable->geometry();

    Ref<KRDMediaInfo> media = fixture.drawable->downgradeImageWithArchiver(*archiver);
    ASSERT_TRUE(media);
    EXPECT_NEAR(media->geometry()->angleInDegrees(), 10, 1e-3);
    EXPECT_FALSE(media->horizontalFlip() || media->verticalFlip());
    ASSERT_TRUE(media->filteredImage());
    // The page of the PDF is the drawn area: the 40 × 20 rectangle stood upright.
    EXPECT_NEAR(media->size().width, 20, 0.5);
    EXPECT_NEAR(media->size().height, 40, 0.5);

    // Afterwards the drawable is where and how it was.
    EXPECT_TRUE(fixture.drawable->geometry()->isEqual(before.get()));
    EXPECT_EQ(fixture.drawable->style(), fixture.style.get());
}

TEST(KRDDrawableDowngradeTest, TheViewDrawsTheUprightPoseAndWithoutShadowWhileImaging)
{
    Ref<KRRShadow> shadow = KRRShadow::create(90, 4, 6, 0.5f, Color::black().get());
    Ref<Dictionary> values = Dictionary::make({{KRDShadowProperty, shadow}});
    DowngradeFixture fixture(100, values.get());
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL);

    Ref<KRDDrawableRep> probe = fixture.drawable->repForDowngradeImaging();
    auto* rep = objectCast<DowngradeTestRep>(probe.get());
    ASSERT_TRUE(rep);
    const Point centre = fixture.drawable->geometry()->center();
    const AffineTransform back = fixture.drawable->setupDowngradeImageGeometry();
    Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 100, 100));
    canvas->addDrawableRep(probe.get());
    EXPECT_FALSE(KRDCanvas::imageDataOfType(PasteboardType::PDF, {probe}, *canvas).isEmpty());
    // The way back maps the pose's centre onto the drawable's.
    const Point poseCentre = fixture.drawable->geometry()->center();
    const Point mapped = transformPoint(back, poseCentre);
    EXPECT_NEAR(mapped.x, centre.x, 1e-3);
    EXPECT_NEAR(mapped.y, centre.y, 1e-3);
    fixture.drawable->resetDowngradeImageGeometry();
    ASSERT_EQ(rep->drawnAngles.size(), 1u);
    EXPECT_NEAR(rep->drawnAngles.front(), 90, 1e-3);
    EXPECT_NEAR(fixture.drawable->geometry()->angleInDegrees(), 100, 1e-3);

    DowngradeTestRep::shadowsDrawn().clear();
    Ref<KRDMediaInfo> media = fixture.drawable->downgradeImageWithArchiver(*archiver);
    ASSERT_TRUE(media);
    ASSERT_EQ(DowngradeTestRep::shadowsDrawn().size(), 1u);
    auto* drawnShadow = objectCast<KRRShadow>(DowngradeTestRep::shadowsDrawn().front().get());
    EXPECT_TRUE(!drawnShadow || !drawnShadow->enabled()) << "the image is drawn without the shadow";
    // The shadow is left to the image drawable, which the older reader draws it with.
    Ref<KRRShadow> mediaShadow = objectCast<KRRShadow>(media->style()->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(mediaShadow);
    EXPECT_TRUE(mediaShadow->enabled());
    EXPECT_FLOAT_EQ(mediaShadow->offset(), 4);
    EXPECT_EQ(fixture.drawable->style(), fixture.style.get());
}

TEST(KRDDrawableDowngradeTest, ShadowAndReflectionNeedTheFill)
{
    DowngradeFixture fixture(0);
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL);
    try {
        fixture.drawable->downgradeImageWithArchiver(*archiver, 0, true, false, true);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InternalInconsistency);
        EXPECT_EQ(exception.reason(), QStringLiteral("If shadow and reflection are rendered, so should fill"));
    }
}

TEST(KRDDrawableDowngradeTest, ImagingWithShadowsLeavesTheTurnedValuesAsTheyWere)
{
    Ref<KRRShadow> shadow = KRRShadow::create(30, 4, 6, 0.5f, Color::black().get());
    Ref<Dictionary> values = Dictionary::make({{KRDShadowProperty, shadow}});
    DowngradeFixture fixture(100, values.get());
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL);

    Ref<KRDMediaInfo> media = fixture.drawable->downgradeImageWithArchiver(*archiver, 0, true, true, true);
    ASSERT_TRUE(media);
    Ref<KRRShadow> mediaShadow = objectCast<KRRShadow>(media->style()->valueForProperty(KRDShadowProperty));
    EXPECT_TRUE(!mediaShadow || !mediaShadow->enabled()) << "the image holds the shadow";

    auto* downgradeSheet = fixture.sheet->overrideDowngradeStylesheetWithArchiver(*archiver);
    ASSERT_TRUE(downgradeSheet);
    auto* shadowSheet = objectCast<KRSDowngradeStylesheet>(downgradeSheet);
    ASSERT_TRUE(shadowSheet);
    KRSStyle* replacement = shadowSheet->replacementForStyle(fixture.style.get());
    ASSERT_TRUE(replacement);
    Ref<KRRShadow> written = objectCast<KRRShadow>(replacement->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(written);
    EXPECT_NEAR(written->angle(), 30, 1e-4);
    Ref<KRRShadow> live = objectCast<KRRShadow>(fixture.style->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(live);
    EXPECT_NEAR(live->angle(), 30, 1e-4);
}

TEST(KRDDrawableDowngradeTest, AnAdvancedGradientForAnOlderReaderBecomesAnImageWarnedOnce)
{
    Ref<Dictionary> values = Dictionary::make({{KRDFillProperty, advancedGradient()}});
    DowngradeFixture fixture(0, values.get());
    const KRAXMLArchiver::VersionForClassMap map{{&KRRGradient::staticClass(), 72007061400ULL}};
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL, &map);

    fixture.drawable->downgradeGraphicFrameForArchiver(*archiver, 92008102400ULL);
    EXPECT_TRUE(objectCast<KRDMediaInfo>(archiver->encoderForObject(fixture.drawable.get())));
    Ref<Array> errors = archiver->errors();
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->count(), 1u);
    auto* error = objectCast<KRAError>(errors->objectAtIndex(0).get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QString::fromUtf8("Advanced gradient fills aren\u2019t supported in the chosen file "
                                                      "format and were converted to images."));
    // The written style has no fill left to trip the older reader.
    auto* shadowSheet = objectCast<KRSDowngradeStylesheet>(fixture.sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
    ASSERT_TRUE(shadowSheet);
    EXPECT_FALSE(objectCast<KRRGradient>(shadowSheet->replacementForStyle(fixture.style.get())->valueForProperty(KRDFillProperty)));
}

TEST(KRDDrawableDowngradeTest, ReadersOfAdvancedGradientsGetTheDrawableAsItIs)
{
    Ref<Dictionary> values = Dictionary::make({{KRDFillProperty, advancedGradient()}});
    DowngradeFixture fixture(0, values.get());
    Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL);
    fixture.drawable->downgradeGraphicFrameForArchiver(*archiver, 92008102400ULL);
    EXPECT_FALSE(archiver->encoderForObject(fixture.drawable.get()));
    EXPECT_EQ(archiver->errors() ? archiver->errors()->count() : 0u, 0u);

    // The first gradient version that reads advanced gradients, and the one just before it.
    const struct {
        KRAVersion gradientVersion;
        bool imaged;
    } rows[] = {{90000000000ULL, false}, {89999999999ULL, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.gradientVersion);
        DowngradeFixture own(0, values.get());
        const KRAXMLArchiver::VersionForClassMap map{{&KRRGradient::staticClass(), row.gradientVersion}};
        Ref<KRAXMLArchiver> withGradients = downgradeTestArchiver(92008102400ULL, &map);
        own.drawable->downgradeGraphicFrameForArchiver(*withGradients, 92008102400ULL);
        EXPECT_EQ(objectCast<KRDMediaInfo>(withGradients->encoderForObject(own.drawable.get())) != nullptr, row.imaged);
    }

    Ref<KRAXMLArchiver> tooOld = downgradeTestArchiver(62005061300ULL);
    EXPECT_THROW(fixture.drawable->downgradeGraphicFrameForArchiver(*tooOld, 62005061300ULL), Exception);
}

TEST(KRDDrawableDowngradeTest, ImageDataCoversTheUnionOfTheReps)
{
    DowngradeFixture first(0);
    DowngradeFixture second(0);
    first.drawable->setGeometry(*KRDAffineGeometry::create(Size{20, 20}, Size{20, 20}, true, false, Point{10, 10}, 0, false, false));
    second.drawable->setGeometry(*KRDAffineGeometry::create(Size{10, 10}, Size{10, 10}, true, false, Point{50, 40}, 0, false, false));
    Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 100, 100));
    std::vector<Ref<KRDDrawableRep>> reps{first.drawable->createDrawableRep(), second.drawable->createDrawableRep()};
    for (const Ref<KRDDrawableRep>& rep : reps)
        canvas->addDrawableRep(rep.get());

    const QByteArray tiff = KRDCanvas::imageDataOfType(PasteboardType::TIFF, reps, *canvas);
    EXPECT_FALSE(tiff.isEmpty());
    EXPECT_EQ(canvas->frame(), Rect::makeXYWH(0, 0, 50, 40));
    EXPECT_EQ(canvas->renderingBounds(), Rect::makeXYWH(10, 10, 50, 40));
    EXPECT_TRUE(canvas->usesCompositor()) << "the compositor setting comes back";
    EXPECT_TRUE(KRDCanvas::imageDataOfType(PasteboardType::String, reps, *canvas).isEmpty());
    EXPECT_TRUE(KRDCanvas::imageDataOfType(PasteboardType::PDF, {}, *canvas).isEmpty());
    EXPECT_EQ(canvas->repForInfo(second.drawable.get()), reps[1].get());
}

TEST(KRDDrawableDowngradeTest, SmartStrokesForOlderReadersAreImagedOrLeftToTheStylesheet)
{
    const KRAXMLArchiver::VersionForClassMap map{{&KRRSmartStroke::staticClass(), 62005061300ULL}};
    const struct {
        const char* what;
        bool shadow;
        bool associated;
        bool imaged;
        const char* warning;
    } cases[] = {
        {"with a shadow", true, false, true, "Unsupported stroke styles with shadow or reflection were converted to images."},
        {"with associated drawables", false, true, false, "Unsupported stroke styles were converted to solid lines."},
        {"alone", false, false, false,
         "Unsupported stroke styles that don\u2019t mask objects were grouped with the object they were applied to."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<MutableDictionary> values = MutableDictionary::make({{KRDStrokeProperty, KRRSmartStroke::make()}});
        if (c.shadow)
            values->setObject(KRRShadow::create(45, 3, 2, 0.5f, Color::black().get()), KRDShadowProperty);
        DowngradeFixture fixture(0, values.get());
        // A drawable listed as associated with itself holds itself: the cycle ends with the case.
        const AssociationEnd associationEnd{*fixture.drawable};
        if (c.associated)
            fixture.drawable->associated = Array::make({fixture.drawable});
        Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL, &map);
        fixture.drawable->downgradeGraphicFrameForArchiver(*archiver, 92008102400ULL);

        EXPECT_EQ(bool(objectCast<KRDMediaInfo>(archiver->encoderForObject(fixture.drawable.get()))), c.imaged);
        Ref<Array> errors = archiver->errors();
        ASSERT_TRUE(errors);
        ASSERT_EQ(errors->count(), 1u);
        auto* error = objectCast<KRAError>(errors->objectAtIndex(0).get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.warning));
        EXPECT_EQ(error->category(), kKRDDrawableDowngradeWarningCategory);

        auto* shadowSheet = objectCast<KRSDowngradeStylesheet>(fixture.sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
        ASSERT_TRUE(shadowSheet);
        Ref<Object> written = shadowSheet->replacementForStyle(fixture.style.get())->valueForProperty(KRDStrokeProperty);
        // An imaged or grouped stroke leaves the written copy without one; otherwise the
        // stylesheet's own downgrade decides what becomes of it.
        const bool grouped = !c.imaged && !c.associated;
        EXPECT_EQ(bool(objectCast<KRRSmartStroke>(written.get())), !c.imaged && !grouped);

        auto* group = objectCast<KRDGroupInfo>(archiver->encoderForObject(fixture.drawable.get()));
        EXPECT_EQ(bool(group), grouped);
        if (!group)
            continue;
        ASSERT_EQ(group->drawablesCount(), 2u);
        auto* copy = objectCast<DowngradeTestDrawable>(group->drawables()->objectAtIndex(0).get());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, fixture.drawable.get());
        EXPECT_EQ(copy->style(), fixture.style.get()) << "the copy's style is written as its replacement";
        EXPECT_TRUE(copy->geometry()->isEqual(fixture.drawable->geometry().get()));
        EXPECT_TRUE(objectCast<KRDMediaInfo>(group->drawables()->objectAtIndex(1).get())) << "the stroke's image lies above";
        EXPECT_TRUE(objectCast<KRDGraphicFrameDowgradeContainer>(group->drawableContainer()));
        EXPECT_TRUE(archiver->metadataForKey(kKRDGraphicFrameDowgradeContainersKey)) << "kept for the pass";
    }
}

TEST(KRDDrawableDowngradeTest, PictureFramesForOlderReadersLeaveTheWrittenStyle)
{
    const KRAXMLArchiver::VersionForClassMap map{{&KRRFrame::staticClass(), 62005061300ULL}};
    const struct {
        bool associated;
        const char* warning;
    } cases[] = {
        {true, "Picture frames aren\u2019t supported in the chosen file format and were removed."},
        {false, "Picture frames aren\u2019t supported in the chosen file format. Picture frames that don\u2019t mask "
                "objects were grouped with the framed object."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.associated);
        Ref<Dictionary> values = Dictionary::make({{KRDStrokeProperty, KRRFrame::frameFromBundle(nullptr, nullptr)}});
        DowngradeFixture fixture(0, values.get());
        // A drawable listed as associated with itself holds itself: the cycle ends with the case.
        const AssociationEnd associationEnd{*fixture.drawable};
        if (c.associated)
            fixture.drawable->associated = Array::make({fixture.drawable});
        Ref<KRAXMLArchiver> archiver = downgradeTestArchiver(92008102400ULL, &map);
        fixture.drawable->downgradeGraphicFrameForArchiver(*archiver, 92008102400ULL);

        // A frame without a mask needs no image of the whole drawable: a connected drawable loses
        // it, a free one is grouped with an image of the frame.
        auto* group = objectCast<KRDGroupInfo>(archiver->encoderForObject(fixture.drawable.get()));
        EXPECT_EQ(bool(group), !c.associated);
        if (group) {
            ASSERT_EQ(group->drawablesCount(), 2u);
            auto* copy = objectCast<DowngradeTestDrawable>(group->drawables()->objectAtIndex(0).get());
            ASSERT_TRUE(copy);
            EXPECT_TRUE(copy->geometry()->isEqual(fixture.drawable->geometry().get())) << "the copy stays in place";
            EXPECT_TRUE(objectCast<KRDMediaInfo>(group->drawables()->objectAtIndex(1).get())) << "the frame is drawn as an image";
        }
        Ref<Array> errors = archiver->errors();
        ASSERT_TRUE(errors);
        ASSERT_EQ(errors->count(), 1u);
        auto* error = objectCast<KRAError>(errors->objectAtIndex(0).get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.warning));

        auto* shadowSheet = objectCast<KRSDowngradeStylesheet>(fixture.sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
        ASSERT_TRUE(shadowSheet);
        auto written = objectCast<KRRStroke>(shadowSheet->replacementForStyle(fixture.style.get())->valueForProperty(KRDStrokeProperty));
        ASSERT_TRUE(written);
        EXPECT_FALSE(objectCast<KRRFrame>(written.get()));
        EXPECT_TRUE(written->isEqual(KRRStroke::emptyStroke().get())) << "the written copy has the empty stroke";
        EXPECT_TRUE(objectCast<KRRFrame>(fixture.style->valueForProperty(KRDStrokeProperty).get())) << "the live style keeps it";
    }
}
