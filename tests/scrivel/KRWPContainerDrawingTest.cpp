#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextDrawing.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRRCanvas.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "BezierPath.h"
#include "BitmapContext.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace scriveltest;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

/// Services whose document-wide properties the test sets.
class DrawingTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override
    {
        const auto found = properties.find(key);
        return found == properties.end() ? nullptr : found->second.get();
    }

    std::map<QString, Ref<Object>> properties;
};

struct DrawingTestOwner : KRWPLayoutManagerOwner {
    Window* window() override { return nullptr; }
    View* viewForWPContainers() override { return nullptr; }
    Object* canvasForWPContainers() override { return nullptr; }
    View* dragView() override { return nullptr; }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager*) override { return nullptr; }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return point; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return point; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }
};

/// Records what the container asks to redraw, and answers a wrap path when it has one.
struct DrawingTestDelegate : KRWPContainerDelegate {
    void didInvalidateContainer(KRWPContainer*, const Rect& rect) override { invalidated.push_back(rect); }
    BezierPath* interiorWrapPathForContainer(KRWPContainer*) override { return wrapPath.get(); }

    std::vector<Rect> invalidated;
    Ref<BezierPath> wrapPath;
};

/// A bitmap in the container's coordinates (y growing downwards) at a scale.
class DrawingBitmap {
public:
    explicit DrawingBitmap(float scale = 1)
        : m_pixels(std::size_t(kWidth * scale) * std::size_t(kHeight * scale), 0u)
    {
        const int width = int(kWidth * scale);
        const int height = int(kHeight * scale);
        m_context = BitmapContext::make(m_pixels.data(), width, height, width * 4,
                                        BitmapContext::Format::PremultipliedARGB32);
        m_context->translateCTM(0, float(height));
        m_context->scaleCTM(scale, -scale);
    }
    GraphicsContext* context() const { return m_context.get(); }
    QImage image() const { return m_context->makeImage(); }

    /// The largest alpha inside the device rectangle.
    int maxAlpha(int x0, int y0, int x1, int y1) const
    {
        const QImage picture = image();
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                most = std::max(most, qAlpha(picture.pixel(x, y)));
        return most;
    }
    /// Whether some pixel in the device rectangle has about the colour (±2 per channel, opaque).
    bool hasColour(int x0, int y0, int x1, int y1, QRgb colour) const
    {
        const QImage picture = image();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qAlpha(p) == 255 && std::abs(qRed(p) - qRed(colour)) <= 2 &&
                    std::abs(qGreen(p) - qGreen(colour)) <= 2 && std::abs(qBlue(p) - qBlue(colour)) <= 2)
                    return true;
            }
        return false;
    }

private:
    std::vector<std::uint32_t> m_pixels;
    Ref<BitmapContext> m_context;
};

/// The calibrated drop colour as it lands in the bitmap.
bool isDropBlue(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) < 40 && qBlue(p) > 200 && qGreen(p) > 90 && qGreen(p) < 160;
}

int countDropBlue(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isDropBlue(image.pixel(x, y)) ? 1 : 0;
    return count;
}

/// A floating drawable at a frame the test gives, recording the clip it was drawn under.
class DrawingTestGraphic : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(DrawingTestGraphic)
public:
    static Ref<DrawingTestGraphic> make(const Rect& frame)
    {
        Ref<DrawingTestGraphic> graphic = Ref<DrawingTestGraphic>::adopt(new DrawingTestGraphic);
        graphic->frame = frame;
        return graphic;
    }
    bool isAnchored() const override { return true; }
    Size attachmentSize() const override { return frame.size; }
    void scaleToAlmostMaximumSize(Size, KRWPContainer*, const Font*) override {}
    Rect frameInContainer(KRWPContainer*) const override { return frame; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }
    void drawInContainer(KRWPContainer*, std::uint32_t, KRRCanvas*, const Rect&) override
    {
        clips.push_back(GraphicsContext::current()->clipBoundingBox());
    }
    bool drawsUnclippedContent() const override { return unclipped; }
    void drawUnclippedContentInContainer(KRWPContainer*, std::uint32_t, KRRCanvas*, const Rect&) override
    {
        unclippedClips.push_back(GraphicsContext::current()->clipBoundingBox());
    }

    Rect frame;
    bool unclipped = false;
    std::vector<Rect> clips;
    std::vector<Rect> unclippedClips;

protected:
    DrawingTestGraphic() = default;
    ~DrawingTestGraphic() override = default;
};

TV_DEFINE_CLASS(DrawingTestGraphic, KRWPAttachment)

class KRWPContainerDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = makeLayoutStylesheet(document.get(), WithLayoutStyles | WithListStyles); }

    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }

    /// The text in DejaVu Sans 12 laid out into one text-box container at (10, 10, 180, 80).
    KRWPContainer* layOut(const QString& text, std::initializer_list<std::pair<QString, Ref<Object>>> more = {},
                          int kind = KRWPStorageKindTextBox)
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
        storage = KRWPStorage::create(sheet.get(), kind, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        manager->setOwner(&owner);
        storage->setVisibleParagraphStyle(
            makeFontParagraphStyle(sheet.get(), QStringLiteral("drawing-%1").arg(++made), QStringLiteral("DejaVuSans"),
                                   12, more),
            {0, storage->length() + 1});
        Ref<KRWPContainer> box = KRWPContainer::create(Rect::makeXYWH(10, 10, 180, 80), manager.get(), 0);
        manager->addContainer(box.get());
        manager->layoutAll(0);
        container = box.get();
        container->setDelegate(&delegate);
        return container;
    }

    void draw(DrawingBitmap& bitmap, std::uint32_t flags, KRRCanvas* canvas = nullptr)
    {
        CurrentGraphicsContextScope current(bitmap.context(), true);
        container->drawRect(Rect::makeXYWH(0, 0, kWidth, kHeight), nullptr, canvas, flags);
    }

    KRWPDrawingState setUp(KRRCanvas* canvas = nullptr)
    {
        DrawingBitmap bitmap;
        CurrentGraphicsContextScope current(bitmap.context(), true);
        KRWPDrawingState state;
        container->setUpDrawingState(&state, nullptr, canvas);
        return state;
    }

    Ref<LayoutTestDocument<DrawingTestServices>> document = LayoutTestDocument<DrawingTestServices>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    KRWPContainer* container = nullptr;
    DrawingTestOwner owner;
    DrawingTestDelegate delegate;
    int made = 0;
};

TEST_F(KRWPContainerDrawingTest, OutlineFilterLevelIsANumberOrAbsent)
{
    layOut(QStringLiteral("Alpha"));
    const struct {
        Ref<Object> value;
        int stored;
        const char* report;
    } rows[] = {
        {nullptr, 0x7FFFFFFF, nullptr},
        {Number::fromInt(3), 3, nullptr},
        {Number::fromInt(0x7FFFFFFF), 0x7FFFFFFF, nullptr},
        // Reported, and used all the same.
        {Number::fromInt(9), 9, "outline filter level property is not a expected value"},
        // Not a number: reported and taken as absent, never read as some level.
        {str(QStringLiteral("3")), 0x7FFFFFFF, "outline filter level property is not the expected object kind"},
    };
    for (const auto& row : rows) {
        if (row.value)
            document->services.properties[kKRWPOutlineFilterLevelProperty()] = row.value;
        else
            document->services.properties.erase(kKRWPOutlineFilterLevelProperty());
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        const KRWPDrawingState state = setUp();
        EXPECT_EQ(state.mOutlineFilterLevel, row.stored);
        const QString messages = log.messages().join(u'\n');
        if (row.report)
            EXPECT_TRUE(messages.contains(QString::fromUtf8(row.report))) << messages.toStdString();
        else
            EXPECT_FALSE(messages.contains(QStringLiteral("outline filter level"))) << messages.toStdString();
    }
}

TEST_F(KRWPContainerDrawingTest, SetUpTakesScaleAntialiasingAndDestinationFromItsSurroundings)
{
    layOut(QStringLiteral("Alpha"));
    KRWPDrawingState plain = setUp();
    EXPECT_TRUE(plain.mValid);
    EXPECT_EQ(plain.mContainer, container);
    EXPECT_EQ(plain.mStorage, storage.get());
    EXPECT_EQ(plain.mViewScale, 1);
    EXPECT_FALSE(plain.mNotToScreen) << "a bitmap stands for the screen";
    EXPECT_TRUE(plain.mInteractiveContainer) << "without a frame saying otherwise";
    EXPECT_FALSE(plain.mDrawSelection) << "an inactive controller shows no selection";

    const Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 400));
    canvas->setScale(2);
    EXPECT_EQ(setUp(canvas.get()).mViewScale, 2);

    container->setAlwaysAntialiasText(true);
    EXPECT_EQ(setUp().mAntialiasingLimit, 0);
    container->setAlwaysAntialiasText(false);
    document->services.properties[kKRWPAlwaysAntialiasTextProperty()] = Number::fromBool(true);
    EXPECT_EQ(setUp().mAntialiasingLimit, 0);
    document->services.properties[kKRWPShowInvisiblesProperty()] = Number::fromBool(true);
    EXPECT_TRUE(setUp().mShowInvisibles);
    controller->setIsUIElement(true);
    EXPECT_FALSE(setUp().mShowInvisibles) << "interface text never shows its invisibles";
}

TEST_F(KRWPContainerDrawingTest, DrawingFlagsPickTheLinePasses)
{
    // Yellow run backgrounds behind black text.
    layOut(QStringLiteral("Alpha beta"), {{KRWPTextBackgroundProperty(), Color::deviceRGB(1, 1, 0)}});
    const QRgb yellow = qRgb(255, 255, 0);
    const struct {
        std::uint32_t flags;
        bool background;
        bool text;
    } rows[] = {
        {0x3, true, true},
        {0x1, true, false},
        {0x2, false, true},
        // The frame view's flags: unknown bits do nothing, so only the text pass runs.
        {0xA, false, true},
    };
    for (const auto& row : rows) {
        DrawingBitmap bitmap;
        draw(bitmap, row.flags);
        const Rect line = container->lineFragmentAtIndex(0)->boundsRect();
        const int top = int(line.origin.y);
        const int bottom = int(line.origin.y + line.size.height);
        EXPECT_EQ(bitmap.hasColour(10, top, 190, bottom, yellow), row.background) << row.flags;
        EXPECT_EQ(bitmap.hasColour(10, top, 190, bottom, qRgb(0, 0, 0)), row.text) << row.flags;
        EXPECT_FALSE(container->isBusyDrawing());
    }
}

TEST_F(KRWPContainerDrawingTest, ALineStartingInTheDraggedTextIsFaded)
{
    layOut(QStringLiteral("Alpha\nBeta\nGamma"));
    ASSERT_EQ(container->countLines(), 3u);
    const auto lineAlpha = [&](DrawingBitmap& bitmap, std::uint32_t index) {
        const Rect line = container->lineFragmentAtIndex(index)->boundsRect();
        return bitmap.maxAlpha(10, int(line.origin.y), 190, int(line.origin.y + line.size.height));
    };
    // From the end of the first line into the start of the second: only the second starts in it.
    manager->setDragRange({3, 4});
    DrawingBitmap bitmap;
    draw(bitmap, 0x3);
    EXPECT_EQ(lineAlpha(bitmap, 0), 255) << "a line that only ends in the drag is drawn in full";
    EXPECT_NEAR(lineAlpha(bitmap, 1), 64, 2);
    EXPECT_EQ(lineAlpha(bitmap, 2), 255);

    manager->setDragRange(Range::notFound());
    DrawingBitmap undragged;
    draw(undragged, 0x3);
    EXPECT_EQ(lineAlpha(undragged, 1), 255);
}

TEST_F(KRWPContainerDrawingTest, DropHighlightGoesWithTheDecorationLayer)
{
    // Mode 2 paints decorations only where a paragraph fill would cover them from mode 3.
    const struct {
        bool fill;
        int mode;
        bool highlight;
    } rows[] = {
        {false, 1, true}, {false, 2, false}, {false, 3, true},
        {true, 1, true},  {true, 2, true},   {true, 3, false},
    };
    for (const auto& row : rows) {
        if (row.fill)
            layOut(QStringLiteral("Alpha"), {{KRWPFillProperty(), str(QStringLiteral("fill"))}});
        else
            layOut(QStringLiteral("Alpha"));
        ASSERT_EQ(storage->hasBackgroundFillForRange(container->range()), row.fill);
        controller->setDropContainer(container);
        container->setRenderingMode(row.mode);
        DrawingBitmap bitmap;
        draw(bitmap, 0x3);
        const QImage image = bitmap.image();
        // The frame grown by 1 and stroked 3 wide: its left edge runs down x 7.5 to 10.5.
        EXPECT_EQ(isDropBlue(image.pixel(8, 50)), row.highlight) << row.fill << " mode " << row.mode;
        EXPECT_EQ(countDropBlue(image) > 0, row.highlight) << row.fill << " mode " << row.mode;
    }
}

TEST_F(KRWPContainerDrawingTest, DropHighlightStrokesACopyOfTheWrapPath)
{
    layOut(QStringLiteral("Alpha"));
    controller->setDropContainer(container);
    // An owner that hands out its own path every time.
    delegate.wrapPath = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(40, 20, 100, 60));
    ASSERT_EQ(delegate.wrapPath->lineWidth(), 1);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    DrawingBitmap bitmap;
    draw(bitmap, 0x3);
    EXPECT_EQ(delegate.wrapPath->lineWidth(), 1) << "the owner's path is left as it was";
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("is returning a consistent value")));
    const QImage image = bitmap.image();
    EXPECT_TRUE(isDropBlue(image.pixel(40, 50))) << "the oval's left edge";
    EXPECT_FALSE(isDropBlue(image.pixel(8, 50))) << "not the frame";

    // An owner that makes a fresh path each time draws it too, without a report.
    struct FreshPathDelegate : DrawingTestDelegate {
        BezierPath* interiorWrapPathForContainer(KRWPContainer*) override
        {
            last = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(40, 20, 100, 60));
            return last.get();
        }
        Ref<BezierPath> last;
    } fresh;
    container->setDelegate(&fresh);
    testsupport::CapturedLog quiet;
    DrawingBitmap again;
    draw(again, 0x3);
    EXPECT_TRUE(isDropBlue(again.image().pixel(40, 50)));
    EXPECT_FALSE(quiet.messages().join(u'\n').contains(QStringLiteral("is returning a consistent value")));
    container->setDelegate(&delegate);
}

TEST_F(KRWPContainerDrawingTest, NothingIsDrawnWithoutLinesOrAnchoredGraphics)
{
    layOut(QStringLiteral("Alpha"));
    container->makeEmpty(0, 0);
    controller->setDropContainer(container);
    DrawingBitmap bitmap;
    draw(bitmap, 0x3);
    EXPECT_EQ(countDropBlue(bitmap.image()), 0);
    EXPECT_FALSE(container->isBusyDrawing());
}

TEST_F(KRWPContainerDrawingTest, InvalidationNamesTheLinesOfTheRange)
{
    layOut(QStringLiteral("Alpha\n\nBeta"));
    ASSERT_EQ(container->countLines(), 3u);
    const Rect empty = container->lineFragmentAtIndex(1)->erasableBounds();
    ASSERT_TRUE(container->lineFragmentAtIndex(1)->range().isEmpty() ||
                container->lineFragmentAtIndex(1)->range().length == 1);
    const std::uint32_t emptyStart = container->lineFragmentAtIndex(1)->range().location;

    // The caret at an empty line's start: that line, and the end of the line before it, where
    // a caret at a boundary may show too.
    delegate.invalidated.clear();
    container->setNeedsDisplayForRange({emptyStart, 0});
    EXPECT_EQ(delegate.invalidated,
              (std::vector<Rect>{container->lineFragmentAtIndex(0)->erasableBounds(), empty}));
    delegate.invalidated.clear();
    container->setNeedsDisplayForRange({storage->length(), 0});
    EXPECT_EQ(delegate.invalidated, (std::vector<Rect>{container->lineFragmentAtIndex(2)->erasableBounds()}));

    // One rectangle per line, so that what lies between them is left alone.
    delegate.invalidated.clear();
    container->setNeedsDisplayForRange({2, 8});
    ASSERT_EQ(delegate.invalidated.size(), 3u);
    EXPECT_EQ(delegate.invalidated[2], container->lineFragmentAtIndex(2)->erasableBounds());

    delegate.invalidated.clear();
    container->setNeedsDisplayForLineIndex(2);
    container->setNeedsDisplayForLineIndex(7);
    ASSERT_EQ(delegate.invalidated.size(), 1u) << "a line that does not exist redraws nothing";
    EXPECT_EQ(delegate.invalidated[0], container->lineFragmentAtIndex(2)->erasableBounds());

    delegate.invalidated.clear();
    container->setNeedsDisplay();
    ASSERT_EQ(delegate.invalidated.size(), 1u);
    EXPECT_EQ(delegate.invalidated[0], container->erasableBounds(0x1));
}

TEST_F(KRWPContainerDrawingTest, ErasableBoundsCoverFramePaddingAndLines)
{
    layOut(QStringLiteral("Alpha"));
    EXPECT_EQ(container->erasableBounds(0), unionRect(container->frameBounds(),
                                                      container->lineFragmentAtIndex(0)->erasableBounds()));
    const Rect padded = container->erasableBounds(0x1);
    EXPECT_LE(padded.origin.x, 7);
    EXPECT_GE(padded.origin.x + padded.size.width, 193);

    // A container without a storage cannot say.
    Ref<KRWPContainer> loose = KRWPContainer::make();
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(loose->erasableBounds(0x1), Rect::zero());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Can't get erasable bounds with no storage")));
}

TEST_F(KRWPContainerDrawingTest, FrameIsDrawnByKindGuidesAndLayoutFlags)
{
    // Page guides shown, and not: the active controller's text shows its header, footnote or
    // unclassified frame; a drop into a footnote outlines it.
    const struct {
        int kind;
        bool guides;
        bool active;
        bool drop;
        bool drawn;
    } rows[] = {
        {KRWPStorageKindBody, true, false, false, true},
        {KRWPStorageKindBody, false, true, false, false},
        {KRWPStorageKindHeader, true, false, false, true},
        {KRWPStorageKindHeader, false, true, false, true},
        {KRWPStorageKindHeader, false, false, false, false},
        {KRWPStorageKindFootnote, true, false, false, false},
        {KRWPStorageKindFootnote, false, false, true, true},
        {KRWPStorageKindFootnote, false, true, false, true},
        // A one-column text box is outlined by its frame's rep, not by the container.
        {KRWPStorageKindTextBox, true, false, false, false},
        {KRWPStorageKindTextBox, false, true, false, false},
        {KRWPStorageKindCell, true, true, false, false},
        {KRWPStorageKindUnclassified, false, true, false, true},
    };
    for (const auto& row : rows) {
        layOut(QStringLiteral("Alpha"), {}, row.kind);
        controller->setActive(row.active);
        controller->setDropContainer(row.drop ? container : nullptr);
        EXPECT_EQ(container->shouldDrawFrame(row.guides), row.drawn)
            << "kind " << row.kind << " guides " << row.guides << " active " << row.active;
        // Layout can rule the frame out for every kind.
        container->setLayoutResultFlags(KRWPContainer::NeverReopened);
        EXPECT_FALSE(container->shouldDrawFrame(row.guides)) << "kind " << row.kind;
    }
}

TEST_F(KRWPContainerDrawingTest, OnePixelIsOneDevicePixel)
{
    EXPECT_EQ(KRWPContainer::sOnePixelSize(nullptr), 1);
    layOut(QStringLiteral("Alpha"));
    const Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 400));
    canvas->setScale(2);
    DrawingBitmap bitmap;
    CurrentGraphicsContextScope current(bitmap.context(), true);
    KRWPDrawingState state;
    container->setUpDrawingState(&state, nullptr, canvas.get());
    EXPECT_FLOAT_EQ(KRWPContainer::sOnePixelSize(&state), 0.5f);

    DrawingBitmap doubled(2);
    CurrentGraphicsContextScope scaled(doubled.context(), true);
    container->setUpDrawingState(&state, nullptr, nullptr);
    EXPECT_FLOAT_EQ(KRWPContainer::sOnePixelSize(&state), 0.5f) << "the context's own scale without a canvas";
}

TEST_F(KRWPContainerDrawingTest, TextTurnsIntoOutlinesInPlaceAndAlongAPath)
{
    EXPECT_TRUE(KRWPOutlineTextInStorage(nullptr)->isEmpty());
    layOut(QStringLiteral("HH"));
    controller->addLayoutManager(manager.get());
    const KRWPLineFragment& line = *container->lineFragmentAtIndex(0);
    const Ref<BezierPath> outline = KRWPOutlineTextInStorage(storage.get());
    ASSERT_FALSE(outline->isEmpty());
    const Rect ink = outline->bounds();
    // Two capitals standing on the baseline from the container's left edge.
    EXPECT_NEAR(ink.origin.y + ink.size.height, line.baseline(), 0.01);
    EXPECT_NEAR(ink.size.height, 8.75, 0.5) << "DejaVu Sans capitals at 12 points";
    EXPECT_GT(ink.origin.x, 10);
    EXPECT_LT(ink.origin.x, 13);
    EXPECT_NEAR(ink.size.width, 2 * (container->lineFragmentAtIndex(0)->glyphVector()[1].x) - 2 * (ink.origin.x - 10),
                0.5);

    // A path too short for the second letter takes the first only.
    Ref<BezierPath> shortPath = BezierPath::make();
    shortPath->moveToPoint(Point::make(0, 50));
    shortPath->lineToPoint(Point::make(12, 50));
    const Rect one = KRWPDrawAlongPathTextInStorage(*shortPath, storage.get())->bounds();
    ASSERT_GT(one.size.width, 5);
    EXPECT_LT(one.size.width, 8);
    // Its origin half its width back from its centre: the ink starts at its side bearing.
    EXPECT_GT(one.origin.x, 0.5);
    EXPECT_LT(one.origin.x, 2);

    // Along a vertical line downwards the letters turn a quarter: narrow and tall, the second
    // 8 points after the first.
    Ref<BezierPath> down = BezierPath::make();
    down->moveToPoint(Point::make(100, 0));
    down->lineToPoint(Point::make(100, 300));
    const Rect along = KRWPDrawAlongPathTextInStorage(*down, storage.get())->bounds();
    EXPECT_NEAR(along.size.width, 8.75, 0.5);
    EXPECT_NEAR(along.size.height, 2 * one.size.width + 8, 0.01);
    EXPECT_FLOAT_EQ(along.origin.y, one.origin.x);
    EXPECT_GE(along.origin.x, 100 - 0.01) << "standing on the path, turned clockwise";
}

TEST_F(KRWPContainerDrawingTest, AnchoredGraphicsAreDrawnWithTheTextClippedToTheFrame)
{
    layOut(QStringLiteral("Alpha beta"));
    Ref<DrawingTestGraphic> inside = DrawingTestGraphic::make(Rect::makeXYWH(100, 40, 30, 30));
    Ref<DrawingTestGraphic> over = DrawingTestGraphic::make(Rect::makeXYWH(150, 60, 60, 60));
    over->unclipped = true;
    storage->insertAttachmentOrFootnote(inside.get(), 2);
    storage->insertAttachmentOrFootnote(over.get(), 5);
    manager->layoutAll(0);
    ASSERT_TRUE(container->anchoredRange().contains(2));
    ASSERT_TRUE(container->anchoredRange().contains(5));

    DrawingBitmap backgrounds;
    draw(backgrounds, 0x1);
    EXPECT_TRUE(inside->clips.empty()) << "graphics go with the text pass";

    DrawingBitmap text;
    draw(text, 0x2);
    ASSERT_EQ(inside->clips.size(), 1u);
    EXPECT_TRUE(containsRect(inside->clips[0], Rect::makeXYWH(0, 0, kWidth, kHeight))) << "inside: not clipped";
    ASSERT_EQ(over->clips.size(), 1u);
    EXPECT_EQ(over->clips[0], container->frameBounds()) << "reaching out: clipped to the frame";
    ASSERT_EQ(over->unclippedClips.size(), 1u);
    EXPECT_TRUE(containsRect(over->unclippedClips[0], Rect::makeXYWH(0, 0, kWidth, kHeight)));

    // Only the graphics whose bounds meet the rectangle drawn.
    {
        CurrentGraphicsContextScope current(text.context(), true);
        container->drawRect(Rect::makeXYWH(90, 30, 20, 20), nullptr, nullptr, 0x2);
    }
    EXPECT_EQ(inside->clips.size(), 2u);
    EXPECT_EQ(over->clips.size(), 1u);

    // A container left without lines still draws the graphics anchored to it.
    const Range anchored = container->anchoredRange();
    container->makeEmpty(container->startCharIndex(), 0);
    container->setAnchoredRange(anchored);
    DrawingBitmap empty;
    draw(empty, 0x3);
    EXPECT_EQ(inside->clips.size(), 3u);
    container->setAnchoredRange({anchored.location, 0});
    draw(empty, 0x3);
    EXPECT_EQ(inside->clips.size(), 3u) << "nothing to draw at all";
    EXPECT_FALSE(container->isBusyDrawing());
}

TEST_F(KRWPContainerDrawingTest, IntoPDFNothingInteractiveIsShown)
{
    layOut(QStringLiteral("Alpha"));
    controller->setDropContainer(container);
    {
        DrawingBitmap bitmap;
        CurrentGraphicsContextScope current(bitmap.context(), true);
        KRWPDrawingState state;
        container->setUpDrawingState(&state, nullptr, nullptr);
        EXPECT_FALSE(state.mPrinting);
        EXPECT_TRUE(state.mShowCaret) << "a drop target shows the drop caret on screen";
    }
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    QPdfWriter writer(&data);
    const Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
    CurrentGraphicsContextScope current(pdf.get(), false);
    KRWPDrawingState state;
    container->setUpDrawingState(&state, nullptr, nullptr);
    EXPECT_TRUE(state.mPrinting);
    EXPECT_TRUE(state.mNotToScreen);
    EXPECT_FALSE(state.mShowCaret);
    EXPECT_FALSE(state.mDrawSelection);
    EXPECT_FALSE(state.mShowInvisibles);
}

} // namespace
