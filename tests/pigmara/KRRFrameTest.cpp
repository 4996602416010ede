#include "KRRFrame.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRImage.h"
#include "KRRRenderable.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRAVersion.h"

#include "AffineTransformObject.h"
#include "Array.h"
#include "BezierPath.h"
#include "Bundle.h"
#include "Color.h"
#include "Dictionary.h"
#include "FilterImage.h"
#include "GraphicsContext.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr QRgb kFrameTestRed = 0xFFFF0000u; // top left
constexpr QRgb kFrameTestGreen = 0xFF00FF00u; // top right
constexpr QRgb kFrameTestBlue = 0xFF0000FFu; // bottom right
constexpr QRgb kFrameTestYellow = 0xFFFFFF00u; // bottom left
constexpr QRgb kFrameTestMagenta = 0xFFFF00FFu; // first half of the left edge piece
constexpr QRgb kFrameTestWhite = 0xFFFFFFFFu; // second half of the left edge piece
constexpr QRgb kFrameTestGrey = 0xFF808080u; // the other edges
constexpr QRgb kFrameTestOrange = 0xFFFF8000u; // the adornment

struct FrameTestBundle {
    QString name;
    int inset = 10;
    int tiling = 0;
    double minimumScale = 1.0;
    bool masks = false;
    bool adornment = false;
    double adornmentAbsolute = 0;
    bool named = true;
    int leftInset = -1; // -1: `inset`
};

void writeFrameTestPiece(const QString& path, int width, int height, QRgb color, QRgb secondHalf = 0)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    if (secondHalf) {
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, secondHalf);
    }
    ASSERT_TRUE(image.save(path, "PNG"));
}

/// A folder of frame bundles made for the tests: 20 × 20 corners in four colours, edges 30 units
/// long (the left one magenta above and white below), the insets and tiling chosen per bundle.
class FrameTestFolder {
public:
    FrameTestFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("Frames"));
    }

    QString framesPath() const { return m_dir.filePath(QStringLiteral("Frames")); }
    QString path() const { return m_dir.path(); }

    void add(const FrameTestBundle& bundle, const QString& folderName = {})
    {
        const QString folder =
            QDir(framesPath()).filePath((folderName.isEmpty() ? bundle.name : folderName) + QStringLiteral(".krrframe"));
        QDir().mkpath(folder);
        const auto file = [&](const char* name) { return QDir(folder).filePath(QString::fromUtf8(name)); };
        writeFrameTestPiece(file("tl.png"), 20, 20, kFrameTestRed);
        writeFrameTestPiece(file("t.png"), 30, 20, kFrameTestGrey);
        writeFrameTestPiece(file("tr.png"), 20, 20, kFrameTestGreen);
        writeFrameTestPiece(file("r.png"), 20, 30, kFrameTestGrey);
        writeFrameTestPiece(file("br.png"), 20, 20, kFrameTestBlue);
        writeFrameTestPiece(file("b.png"), 30, 20, kFrameTestGrey);
        writeFrameTestPiece(file("bl.png"), 20, 20, kFrameTestYellow);
        writeFrameTestPiece(file("l.png"), 20, 30, kFrameTestMagenta, kFrameTestWhite);
        const char* const pieces[] = {"tl.png", "t.png", "tr.png", "r.png", "br.png", "b.png", "bl.png", "l.png"};
        std::vector<KeyValue> entries;
        for (int i = 0; i < 8; ++i) {
            entries.emplace_back(KRRFrame::p_imageKeys()[i], String::make(QString::fromUtf8(pieces[i])));
            if (bundle.masks) {
                writeFrameTestPiece(file("mask.png"), 20, 20, kFrameTestWhite);
                writeFrameTestPiece(file("mask-long.png"), 30, 30, kFrameTestWhite);
                entries.emplace_back(KRRFrame::p_imageKeys()[i] + QStringLiteral(" Mask"),
                                     String::make(i % 2 ? QStringLiteral("mask-long.png") : QStringLiteral("mask.png")));
            }
        }
        if (bundle.adornment) {
            writeFrameTestPiece(file("adornment.png"), 10, 6, kFrameTestOrange);
            entries.emplace_back("Adornment", String::make(QStringLiteral("adornment.png")));
            entries.emplace_back("Adornment Location Relative", Number::fromDouble(0.5));
            entries.emplace_back("Adornment Location Absolute", Number::fromDouble(bundle.adornmentAbsolute));
        }
        if (bundle.named)
            entries.emplace_back("name", String::make(bundle.name));
        entries.emplace_back("Left Frame Inset", Number::fromInt(bundle.leftInset < 0 ? bundle.inset : bundle.leftInset));
        entries.emplace_back("Right Frame Inset", Number::fromInt(bundle.inset));
        entries.emplace_back("Top Frame Inset", Number::fromInt(bundle.inset));
        entries.emplace_back("Bottom Frame Inset", Number::fromInt(bundle.inset));
        entries.emplace_back("Stretch Tiles", Number::fromInt(bundle.tiling));
        entries.emplace_back("Minimum Asset Scale", Number::fromDouble(bundle.minimumScale));
        ASSERT_TRUE(PropertyList::writeFile(Dictionary::make(entries).get(), file("index.plist")));
    }

private:
    QTemporaryDir m_dir;
};

/// Points the frame lookup at a fresh folder of test bundles for one test, and back afterwards.
class KRRFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.add({QStringLiteral("Test Frame")});
        m_folder.add({QStringLiteral("Tiles Repeat"), 10, KRRFrameTilingRepeat});
        m_folder.add({QStringLiteral("Tiles Fit"), 10, KRRFrameTilingFitWholeTiles});
        m_folder.add({QStringLiteral("Tiles Stretch"), 10, KRRFrameTilingStretch});
        m_folder.add({QStringLiteral("Masked"), 10, 0, 1.0, true});
        m_folder.add({QStringLiteral("Adorned"), 10, 0, 1.0, false, true, -20});
        m_folder.add({QStringLiteral("Wide Insets"), 30, 0, 0.1});
        m_folder.add({QStringLiteral("One Sided"), 30, 0, 0.1, false, false, 0, true, 0});
        m_folder.add({QStringLiteral("Scalable"), 15, 0, 0.2});
        m_folder.add({QStringLiteral("Unnamed"), 10, 0, 1.0, false, false, 0, false});
        KRRFrame::setFramesFolder(m_folder.framesPath());
    }
    void TearDown() override
    {
        KRRFrame::setFramesFolder({});
        KRRFrame::setDefaultScalesBundle(nullptr);
    }

    static Ref<KRRFrame> frameNamed(const QString& name)
    {
        Ref<Bundle> bundle = KRRFrame::frameBundleForName(name);
        EXPECT_TRUE(bundle) << name.toStdString();
        return KRRFrame::frameFromBundle(bundle.get(), nullptr);
    }

    FrameTestFolder m_folder;
};

/// A bitmap standing for the canvas: y grows downwards, one unit a pixel, the canvas origin at
/// `origin`, transparent to start with.
class FrameTestCanvas {
public:
    explicit FrameTestCanvas(int width = 240, int height = 240, Point origin = Point{50, 50})
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(0);
        m_context = GraphicsContext::makeForImage(&m_image);
        m_context->translateCTM(0, float(height));
        m_context->scaleCTM(1, -1);
        m_context->translateCTM(origin.x, origin.y);
        GraphicsContext::pushCurrent(m_context.get(), true);
    }
    ~FrameTestCanvas() { GraphicsContext::popCurrent(); }
    GraphicsContext& context() { return *m_context; }
    /// The pixel at a canvas point (before the origin offset is applied).
    QRgb at(float x, float y, Point origin = Point{50, 50}) const
    {
        return m_image.pixel(int(std::floor(x + origin.x)), int(std::floor(y + origin.y)));
    }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    Ref<GraphicsContext> m_context;
};

Ref<AffineTransformObject> identityTransform()
{
    return AffineTransformObject::make();
}

Ref<AffineTransformObject> rotationTransform(float degrees)
{
    Ref<AffineTransformObject> t = AffineTransformObject::make();
    t->rotateByDegrees(degrees);
    return t;
}

/// A hand-written frame element of a current document.
QByteArray frameTestElement(const QByteArray& attributes)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:frame xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kr:version=\"92008102400\" kra:ID=\"frame-1\" " + attributes + "/>";
}

bool nearColor(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40
        && std::abs(qAlpha(a) - qAlpha(b)) < 40;
}

} // namespace

TEST_F(KRRFrameTest, ReadsItsBundleIndex)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Scalable"));
    EXPECT_EQ(frame->frameName(), QStringLiteral("Scalable"));
    EXPECT_FLOAT_EQ(frame->leftInset(), 15);
    EXPECT_FLOAT_EQ(frame->minimumAssetScale(), 0.2f);
    EXPECT_FLOAT_EQ(frame->assetScale(), 1.0f);
    EXPECT_TRUE(frame->hasImages());
    EXPECT_FALSE(frame->hasMask());
    EXPECT_FLOAT_EQ(frame->leftWidth(), 20);
    EXPECT_FLOAT_EQ(frame->width(), 2.0f) << "the stroke fields keep their initial values";
    EXPECT_FALSE(frame->supportsColor() || frame->supportsWidth() || frame->supportsLineOptions()
                 || frame->supportsPattern());

    Ref<KRRFrame> adorned = frameNamed(QStringLiteral("Adorned"));
    EXPECT_TRUE(adorned->hasAdornment());
    EXPECT_FLOAT_EQ(adorned->adornmentPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(adorned->adornmentPosition().y, -20.0f);
    EXPECT_EQ(frameNamed(QStringLiteral("Tiles Fit"))->tilingMode(), KRRFrameTilingFitWholeTiles);
}

TEST_F(KRRFrameTest, ABundleWithoutANameIsFoundAndNamedByItsFolder)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Unnamed"));
    EXPECT_EQ(frame->frameName(), QStringLiteral("Unnamed"));
    EXPECT_TRUE(frame->hasImages()) << "the frame finds its pieces again by that name";
}

TEST_F(KRRFrameTest, TheLaterOfTwoBundlesWithOneNameWins)
{
    FrameTestFolder folder;
    folder.add({QStringLiteral("Modern"), 10}, QStringLiteral("a"));
    folder.add({QStringLiteral("Modern"), 12}, QStringLiteral("b"));
    KRRFrame::setFramesFolder(folder.framesPath());
    EXPECT_EQ(KRRFrame::frameBundlePaths().size(), 2);
    testsupport::CapturedLog log;
    Ref<Bundle> bundle = KRRFrame::frameBundleForName(QStringLiteral("Modern"));
    KRRFrame::frameBundleForName(QStringLiteral("Modern"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(log.messages().filter(QStringLiteral("Two or more frame bundles are named \"Modern\"")).size(), 1)
        << "once, when the map is built";
    EXPECT_TRUE(bundle->bundlePath().endsWith(QStringLiteral("b.krrframe")));
    EXPECT_FALSE(KRRFrame::frameBundleForName(QStringLiteral("Nothing Like It")));
}

TEST_F(KRRFrameTest, AFrameWithoutBundleHasNoPiecesAndDrawsNothing)
{
    Ref<KRRFrame> frame = KRRFrame::frameFromBundle(nullptr, nullptr);
    EXPECT_FALSE(frame->hasImages());
    EXPECT_FALSE(frame->hasMask());
    EXPECT_EQ(frame->minimumRenderedSize(), (Size{0, 0}));
    EXPECT_FALSE(frame->imageRenderableForRect(Rect::makeXYWH(0, 0, 50, 50), *identityTransform()));
    EXPECT_EQ(frame->maskLayerInfo(), nullptr);
    FrameTestCanvas canvas;
    frame->clipRect(Rect::makeXYWH(0, 0, 50, 50), *identityTransform());
    frame->frameRect(Rect::makeXYWH(0, 0, 50, 50), *identityTransform());
    EXPECT_EQ(canvas.image().pixel(60, 60), 0u);
}

TEST_F(KRRFrameTest, CoversTheRectAndRendersOnlyWhenTheBorderFits)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Test Frame"));
    EXPECT_EQ(frame->coverageRect(Rect::makeXYWH(0, 0, 100, 80)), Rect::makeXYWH(-10, -10, 120, 100));
    const struct {
        float width, height;
        bool renders;
    } cases[] = {{15, 80, false}, {20, 20, true}, {80, 19, false}, {NAN, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(frame->willRenderForRect(Rect::makeXYWH(0, 0, c.width, c.height), *identityTransform()), c.renders);
    }
}

TEST_F(KRRFrameTest, TheAssetScaleIsClampedAndScalesInsetsAndBorders)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Scalable"));
    ASSERT_TRUE(frame->hasImages());
    frame->setAssetScale(0.5f);
    EXPECT_FLOAT_EQ(frame->leftWidth(), 10);
    // ceil(0.5 × 15) = 8 inside, 10 − 8 = 2 outside.
    EXPECT_EQ(frame->coverageRect(Rect::makeXYWH(0, 0, 100, 100)), Rect::makeXYWH(-2, -2, 104, 104));
    frame->setAssetScale(0.05f);
    EXPECT_FLOAT_EQ(frame->assetScale(), 0.2f);
    frame->setAssetScale(2.0f);
    EXPECT_FLOAT_EQ(frame->assetScale(), 1.0f);
}

TEST_F(KRRFrameTest, NewFramesStartWithTheirDefaultScale)
{
    QTemporaryDir mainBundle;
    ASSERT_TRUE(PropertyList::writeFile(Dictionary::make({{"Scalable", Number::fromDouble(0.4)},
                                                          {"Test Frame", Number::fromDouble(0.3)}})
                                            .get(),
                                        QDir(mainBundle.path()).filePath(QStringLiteral("KRRFrameDefaultScales.plist"))));
    KRRFrame::setDefaultScalesBundle(Bundle::withPath(mainBundle.path()).get());
    EXPECT_FLOAT_EQ(frameNamed(QStringLiteral("Scalable"))->assetScale(), 0.4f);
    EXPECT_FLOAT_EQ(frameNamed(QStringLiteral("Test Frame"))->assetScale(), 1.0f) << "clamped to its minimum";
    EXPECT_FLOAT_EQ(frameNamed(QStringLiteral("Tiles Fit"))->assetScale(), 1.0f) << "no entry";
}

TEST_F(KRRFrameTest, TheLargestFittingAssetScale)
{
    const struct {
        const char* frame;
        Size size;
        float expected;
    } cases[] = {
        {"Wide Insets", {40, 30}, 0.5f - 1.1920928955078125e-07f},
        {"Wide Insets", {4, 4}, 0.0f},
        {"Wide Insets", {61, 61}, 1.0f},
        // Without a left inset the right one alone decides; the share of a side of no inset is
        // no number.
        {"One Sided", {20, 100}, 20.0f / 30.0f - 1.1920928955078125e-07f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_FLOAT_EQ(frameNamed(QString::fromUtf8(c.frame))->maximumAssetScaleForImageSize(c.size), c.expected);
    }
}

TEST_F(KRRFrameTest, DrawsItsPiecesUprightAroundTheRect)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Test Frame"));
    FrameTestCanvas canvas;
    frame->frameRect(Rect::makeXYWH(0, 0, 100, 80), *identityTransform());
    // The coverage is (−10, −10, 120, 100): corners of 20 at its four corners.
    EXPECT_EQ(canvas.at(-9, -9), kFrameTestRed);
    EXPECT_EQ(canvas.at(108, -9), kFrameTestGreen);
    EXPECT_EQ(canvas.at(108, 88), kFrameTestBlue);
    EXPECT_EQ(canvas.at(-9, 88), kFrameTestYellow);
    EXPECT_EQ(canvas.at(50, -5), kFrameTestGrey);
    EXPECT_EQ(canvas.at(50, 40), 0u) << "the inside stays clear";
    EXPECT_EQ(canvas.at(-11, 40), 0u) << "nothing outside the coverage";
}

TEST_F(KRRFrameTest, TheImageRenderableShowsWhatTheFrameDraws)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Test Frame"));
    const Rect rect = Rect::makeXYWH(0, 0, 100, 80);
    FrameTestCanvas drawn;
    frame->frameRect(rect, *identityTransform());
    Ref<KRRImage> image = frame->imageRenderableForRect(rect, *identityTransform());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->naturalSize(), (Size{120, 100}));
    FrameTestCanvas rendered;
    image->renderIntoContext(rendered.context());
    for (const Point p : {Point{-9, -9}, Point{108, -9}, Point{108, 88}, Point{-9, 88}, Point{50, 40}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(rendered.at(p.x, p.y), drawn.at(p.x, p.y));
    }
}

TEST_F(KRRFrameTest, EdgesRepeatFitOrStretchAlongTheirRun)
{
    // A rect of 100 × 120 gives a left run of 100 between the corners (coverage height 140).
    struct Run {
        int start;
        int length;
    };
    const struct {
        const char* frame;
        std::vector<Run> magenta;
    } cases[] = {
        {"Tiles Repeat", {{0, 15}, {30, 15}, {60, 15}, {90, 10}}},
        {"Tiles Fit", {{0, 12}, {25, 12}, {50, 12}, {75, 12}}},
        {"Tiles Stretch", {{0, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Ref<KRRFrame> frame = frameNamed(QString::fromUtf8(c.frame));
        FrameTestCanvas canvas;
        frame->frameRect(Rect::makeXYWH(0, 0, 100, 120), *identityTransform());
        // The left edge runs down x ∈ [−10, 10) from y = 10 (the coverage's top plus 20).
        std::vector<Run> runs;
        bool inside = false;
        for (int offset = 0; offset < 100; ++offset) {
            const QRgb pixel = canvas.at(0, 10 + offset);
            const bool magenta = nearColor(pixel, kFrameTestMagenta);
            if (magenta && !inside)
                runs.push_back({offset, 0});
            if (magenta)
                ++runs.back().length;
            else
                // White, or at a scaled copy's seam a blend of white and magenta: nothing else.
                EXPECT_TRUE(qRed(pixel) > 200 && qBlue(pixel) > 200 && qAlpha(pixel) == 255) << "at " << offset;
            inside = magenta;
        }
        ASSERT_EQ(runs.size(), c.magenta.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].start, c.magenta[i].start, 1) << "copy " << i;
            EXPECT_NEAR(runs[i].length, c.magenta[i].length, 1) << "copy " << i;
        }
        EXPECT_EQ(canvas.at(0, 111), kFrameTestYellow) << "the run ends at the bottom corner";
    }
}

TEST_F(KRRFrameTest, TheBitmapIsRebuiltOnlyForARealChangeOfSize)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Test Frame"));
    FrameTestCanvas canvas;
    // Coverage = rect + 20 each way.
    const auto draw = [&](float width, const AffineTransformObject& t) {
        frame->frameRect(Rect::makeXYWH(0, 0, width - 20, 80), t);
        return frame->frameImageRef().cacheKey();
    };
    Ref<AffineTransformObject> rotated = rotationTransform(30);
    const qint64 first = draw(200, *rotated);
    EXPECT_EQ(draw(200.004f, *rotated), first) << "within 0.01: reused";
    EXPECT_NEAR(frame->cachedSize().width, 200, 0.001);
    EXPECT_NE(draw(200.02f, *rotated), first);
    EXPECT_NEAR(frame->cachedSize().width, 200.02, 0.001);

    const qint64 aligned = draw(200, *identityTransform());
    EXPECT_FLOAT_EQ(frame->cachedSize().width, 200);
    EXPECT_NE(draw(200.004f, *identityTransform()), aligned) << "rounded up to 201 first";
    EXPECT_FLOAT_EQ(frame->cachedSize().width, 201);

    frame->setAssetScale(1.0f);
    EXPECT_FALSE(frame->frameImageRef().isNull()) << "the same scale keeps the bitmap";
}

TEST_F(KRRFrameTest, FollowsTheVisibleTopEdgeOfARotatedRect)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Test Frame"));
    const Rect rect = Rect::makeXYWH(0, 0, 100, 80);
    Ref<AffineTransformObject> quarter = rotationTransform(90);
    // Turned a quarter, the rect shows 80 wide and 100 high with its (0, 80) corner at the upper
    // left, at (−80, 0); the frame is built upright for that.
    FrameTestCanvas canvas(240, 240, Point{150, 50});
    frame->frameRect(rect, *quarter);
    const Point origin{150, 50};
    EXPECT_EQ(canvas.at(-89, -9, origin), kFrameTestRed);
    EXPECT_EQ(canvas.at(8, -9, origin), kFrameTestGreen);
    EXPECT_EQ(canvas.at(8, 108, origin), kFrameTestBlue);
    EXPECT_EQ(canvas.at(-89, 108, origin), kFrameTestYellow);
    EXPECT_EQ(frame->boundsOfBaseRect(rect, *quarter), Rect::makeXYWH(-90, -10, 100, 120));

    Ref<AffineTransformObject> tilted = rotationTransform(30);
    Ref<BezierPath> outline = frame->bezierPathForFrameRect(rect, *tilted);
    Ref<AffineTransformObject> placement = AffineTransformObject::make(frame->cgAffineTransformForRect(rect, *tilted));
    const Point corner = outline->elementAtIndex(0).points[0];
    EXPECT_NEAR(corner.x, placement->transformPoint(Point{0, 0}).x, 1e-3);
    EXPECT_NEAR(corner.y, placement->transformPoint(Point{0, 0}).y, 1e-3);
    const Rect bounds = outline->bounds();
    const Rect expected = boundsOfTransformedRect(*placement, Rect::makeXYWH(0, 0, 120, 100));
    EXPECT_TRUE(KRRNearlyEqualRects(bounds, expected));
}

TEST_F(KRRFrameTest, TheAdornmentIsDrawnUprightInsideTheBoundsAndOutline)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Adorned"));
    const Rect rect = Rect::makeXYWH(0, 0, 100, 80);
    // Coverage (−10, −10, 120, 100); the adornment 10 × 6 is centred on the top edge and raised
    // by 20: x = −10 + 20 + 0.5 × 80 − 5 = 45, y = −10 − 20 + 10 − 3 = −23.
    EXPECT_EQ(frame->adornmentRectForRect(frame->coverageRect(rect)), Rect::makeXYWH(45, -23, 10, 6));
    FrameTestCanvas canvas;
    frame->frameRect(rect, *identityTransform());
    EXPECT_EQ(canvas.at(50, -20), kFrameTestOrange);
    const Rect bounds = frame->boundsOfBaseRect(rect, *identityTransform());
    EXPECT_EQ(bounds, Rect::makeXYWH(-10, -23, 120, 113)) << "the drawn adornment lies inside the bounds";
    Ref<BezierPath> outline = frame->bezierPathForFrameRect(rect, *identityTransform());
    EXPECT_EQ(outline->bounds(), bounds);
    EXPECT_TRUE(outline->containsPoint(Point{50, -20}));
    EXPECT_FALSE(outline->containsPoint(Point{30, -20}));
}

TEST_F(KRRFrameTest, ClipsTheContentToTheMask)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Masked"));
    ASSERT_TRUE(frame->hasMask());
    FrameTestCanvas canvas;
    canvas.context().saveGState();
    frame->clipRect(Rect::makeXYWH(0, 0, 100, 80), *identityTransform());
    canvas.context().setFillColor(*Color::calibratedRGB(0, 0, 1));
    canvas.context().fillRect(Rect::makeXYWH(-20, -20, 140, 120));
    canvas.context().restoreGState();
    EXPECT_EQ(canvas.at(50, 40), kFrameTestBlue) << "the inside shows";
    EXPECT_EQ(canvas.at(5, 40), 0u) << "under the left edge piece the content is cut";
    EXPECT_EQ(canvas.at(-15, 40), 0u) << "outside the coverage too";

    _KRRLayerInfo* info = frame->maskLayerInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->frameMaxX, 119);
    EXPECT_EQ(info->frameMaxY, 99);
    // Margins of 20 − 10 on every side.
    EXPECT_EQ(info->clipMinX, 10);
    EXPECT_EQ(info->clipMaxX, 109);
    EXPECT_EQ(info->clipMinY, 10);
    EXPECT_EQ(info->clipMaxY, 89);
    EXPECT_EQ(info->bitmapType, 14);
    EXPECT_EQ(info->alphaBytesPerRow, 128);
    EXPECT_EQ(info->alphaData[50 * 128 + 60], 0) << "the inside is kept";
    EXPECT_EQ(info->alphaData[50 * 128 + 5], 255) << "the border cuts";
}

TEST_F(KRRFrameTest, TheFilterMaskLiesOverTheRenderable)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Masked"));
    Ref<KRRRenderable> renderable = KRRRenderable::make();
    renderable->setNaturalSize(Size::make(100, 80));
    renderable->offsetTo(Point::make(30, 40));
    Ref<FilterImage> mask = frame->ixEngineMaskForRenderable(renderable.get());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->extent(), Rect::makeXYWH(20, 30, 120, 100)) << "the coverage, 10 beyond the bounds";
    const auto sample = [&](float x, float y) { return mask->render(Rect::makeXYWH(x, y, 1, 1)).pixel(0, 0); };
    // The mask's samples: 0 where the content shows, full where the border cuts it.
    EXPECT_EQ(sample(80, 80), qRgb(0, 0, 0)) << "inside";
    EXPECT_EQ(sample(35, 80), qRgb(255, 255, 255)) << "under the left edge";
    EXPECT_EQ(sample(80, 35), qRgb(255, 255, 255)) << "under the top edge";
    EXPECT_EQ(qAlpha(sample(10, 80)), 0) << "outside the coverage";
    EXPECT_FALSE(frameNamed(QStringLiteral("Scalable"))->ixEngineMaskForRenderable(renderable.get())) << "no mask pieces";
    EXPECT_FALSE(frame->ixEngineMaskForRenderable(nullptr));
}

TEST_F(KRRFrameTest, EqualityLooksAtNameAndAssetScale)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Scalable"));
    frame->setAssetScale(0.5f);
    Ref<KRRFrame> copy = objectCast<KRRFrame>(frame->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(frame->isEqual(copy.get()));
    EXPECT_EQ(frame->hash(), copy->hash());
    EXPECT_FLOAT_EQ(copy->assetScale(), 0.5f);
    copy->setAssetScale(0.6f);
    EXPECT_FALSE(frame->isEqual(copy.get()));
    Ref<KRRStroke> plain = KRRStroke::make();
    EXPECT_FALSE(frame->isEqual(plain.get()));
    EXPECT_FALSE(plain->isEqual(frame.get()));
    EXPECT_FALSE(frame->isEqual(frameNamed(QStringLiteral("Test Frame")).get()));
}

TEST_F(KRRFrameTest, ArchivesItsNameAndScaleWithTheOlderNamesDowngraded)
{
    const struct {
        const char* name;
        KRAVersion version;
        const char* written;
    } cases[] = {
        {"Antique", 80000000000ULL, "Antique"},
        {"Formal Inset", 80000000000ULL, "Formal Inset"},
        {"Not Listed", 80000000000ULL, "Formal Shadow"},
        {"Not Listed", 90000000000ULL, "Not Listed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.version);
        const QByteArray stored = frameTestElement(QByteArrayLiteral("kr:name=\"") + c.name + "\" kr:asset_scale=\"1\"");
        Ref<KRRFrame> frame = pigmaratest::readArchived<KRRFrame>(stored);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->frameName(), QString::fromUtf8(c.name)) << "kept without its bundle";
        EXPECT_FALSE(frame->hasImages());
        const QByteArray written = pigmaratest::writeArchivedObject(*frame, "stroke", c.version);
        EXPECT_NE(written.indexOf(QByteArrayLiteral("kr:name=\"") + c.written + '"'), -1) << written.constData();
        EXPECT_NE(written.indexOf("kra:krclass=\"frame\""), -1) << written.constData();
    }
}

TEST_F(KRRFrameTest, ReadsBackAsTheSameFrameWhateverTheElement)
{
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Scalable"));
    frame->setAssetScale(0.5f);
    const QByteArray written = pigmaratest::writeArchivedObject(*frame, "stroke", KRACurrentArchivedVersions);
    Ref<Object> read = pigmaratest::readArchivedObjectOfAnyClass(written);
    ASSERT_TRUE(read);
    EXPECT_TRUE(frame->isEqual(read.get()));
    EXPECT_TRUE(objectCast<KRRFrame>(read)->hasImages());

    const QByteArray bare = frameTestElement("kr:name=\"Scalable\"");
    Ref<KRRFrame> unscaled = pigmaratest::readArchived<KRRFrame>(bare);
    ASSERT_TRUE(unscaled);
    EXPECT_FLOAT_EQ(unscaled->assetScale(), 1.0f);
}

TEST_F(KRRFrameTest, AShapeFramedThroughItsStrokeDrawsTheFrameOverItsClippedFill)
{
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 100, 80));
    shape->setFill(Color::calibratedRGB(0, 0, 1).get());
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Masked"));
    shape->setStroke(frame.get());
    EXPECT_FALSE(shape->stroke()) << "the frame takes the stroke's place";
    EXPECT_EQ(shape->frameBorder(), frame.get());
    EXPECT_EQ(shape->alignmentBounds(), Rect::makeXYWH(-10, -10, 120, 100));

    FrameTestCanvas canvas;
    shape->renderIntoContext(canvas.context());
    EXPECT_EQ(canvas.at(50, 40), kFrameTestBlue) << "the fill inside the frame";
    EXPECT_EQ(canvas.at(-9, -9), kFrameTestRed) << "the frame over it";
    EXPECT_EQ(canvas.at(5, 40), kFrameTestMagenta) << "the left edge piece, the fill cut under it";
    EXPECT_EQ(canvas.at(5, 55), kFrameTestWhite);

    shape->setStroke(KRRStroke::make().get());
    EXPECT_FALSE(shape->frameBorder()) << "a plain stroke drops the frame";
    EXPECT_EQ(shape->alignmentBounds(), Rect::makeXYWH(-0.5f, -0.5f, 101, 81));
}

TEST_F(KRRFrameTest, AnIndexCannotNameFilesOutsideItsBundle)
{
    FrameTestFolder folder;
    folder.add({QStringLiteral("Escaping")});
    const QString bundlePath = QDir(folder.framesPath()).filePath(QStringLiteral("Escaping.krrframe"));
    writeFrameTestPiece(QDir(folder.path()).filePath(QStringLiteral("outside.png")), 20, 20, kFrameTestRed);
    Ref<Dictionary> index =
        objectCast<Dictionary>(PropertyList::readFile(QDir(bundlePath).filePath(QStringLiteral("index.plist"))));
    ASSERT_TRUE(index);
    std::vector<KeyValue> entries;
    for (const QString& key : KRRFrame::p_imageKeys())
        entries.emplace_back(key, index->objectForKey(key));
    entries[0] = KeyValue(KRRFrame::p_imageKeys()[0], String::make(QStringLiteral("../../outside.png")));
    entries[1] = KeyValue(KRRFrame::p_imageKeys()[1],
                          String::make(QDir(folder.path()).filePath(QStringLiteral("outside.png"))));
    entries.emplace_back("name", String::make(QStringLiteral("Escaping")));
    ASSERT_TRUE(PropertyList::writeFile(Dictionary::make(entries).get(),
                                        QDir(bundlePath).filePath(QStringLiteral("index.plist"))));
    KRRFrame::setFramesFolder(folder.framesPath());
    Ref<KRRFrame> frame = frameNamed(QStringLiteral("Escaping"));
    Ref<Array> images = frame->assets()->objectForKeyAs<Array>(QString::fromUtf8(KRRFrameImagesKey));
    ASSERT_TRUE(images);
    EXPECT_EQ(images->count(), 6u) << "the relative escape and the absolute path are both skipped";
    EXPECT_FALSE(frame->hasImages());
}
