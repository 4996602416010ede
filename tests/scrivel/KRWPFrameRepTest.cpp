#include "KRWPFrameRep.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPFrameDelegate.h"
#include "KRWPFrameOwner.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPListStyle.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRRCanvas.h"
#include "KRRStroke.h"

#include "KRUDropInfo.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelListSupport.h"
#include "ScrivelTestSupport.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "AffineTransform.h"
#include "Application.h"
#include "Color.h"
#include "BezierPath.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "RunLoop.h"
#include "View.h"
#include "Window.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

/// A canvas that has page guides, shown or not, at a zoom.
class GuidesCanvas : public KRRCanvas {
    TV_OBJECT(GuidesCanvas)
public:
    static Ref<GuidesCanvas> make(std::optional<bool> guides)
    {
        auto canvas = Ref<GuidesCanvas>::adopt(new GuidesCanvas);
        canvas->guides = guides;
        return canvas;
    }
    std::optional<bool> showsPageGuides() const override { return guides; }
    std::optional<bool> guides;

protected:
    GuidesCanvas() : KRRCanvas(Rect::makeXYWH(0, 0, 400, 400)) {}
    ~GuidesCanvas() override = default;
};

/// Gives its frame an outline.
class OutlineOwner : public Object, public KRWPFrameOwner {
    TV_OBJECT(OutlineOwner)
public:
    static Ref<OutlineOwner> make() { return Ref<OutlineOwner>::adopt(new OutlineOwner); }
    BezierPath* interiorWrapPath() override { return outline.get(); }
    Ref<BezierPath> outline;

protected:
    OutlineOwner() = default;
    ~OutlineOwner() override = default;
};

/// Answers the interactive question when told to and records the editing notices.
class RepDelegate : public KRWPFrameRepDelegate {
public:
    std::optional<bool> isFrameRepInteractive(KRWPFrameRep&) override { return interactive; }
    std::optional<std::uint32_t> pageNumberForContainer(KRWPContainer*) override { return page; }
    void frameRepDidBeginEditing(KRWPFrameRep&) override { ++began; }
    void frameRepDidEndEditing(KRWPFrameRep&) override { ++ended; }

    std::optional<bool> interactive;
    std::optional<std::uint32_t> page;
    int began = 0;
    int ended = 0;
};

/// Maps every event to the frame's first container and keeps the mouse-downs the frame is
/// offered.
class EditingHost : public KRWPLayoutManagerOwner, public KRWPFrameDelegate {
public:
    Window* window() override { return windowObject.get(); }
    View* viewForWPContainers() override { return view.get(); }
    Object* canvasForWPContainers() override { return nullptr; }
    View* dragView() override { return view.get(); }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager* layoutManager) override
    {
        return layoutManager->containers().empty() ? nullptr : layoutManager->containers().front().get();
    }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return point; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return point; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }

    std::optional<bool> didHandleMouseDown(Event* event) override
    {
        clicks.push_back(Ref<Event>::retain(event));
        return true;
    }
    void frameRepDidBeginEditingOnFrame(KRWPFrame&) override { ++beginNotices; }
    void frameRepDidEndEditingOnFrame(KRWPFrame&) override { ++endNotices; }

    Ref<Window> windowObject = Window::create(Rect::makeXYWH(0, 0, 300, 200), 0);
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 300, 200));
    std::vector<Ref<Event>> clicks;
    int beginNotices = 0;
    int endNotices = 0;
};

/// A window that counts as the key window, so that a caret shows.
class KeyWindow : public Window {
public:
    static Ref<KeyWindow> make() { return Ref<KeyWindow>::adopt(new KeyWindow); }
    bool isKeyWindow() const override { return true; }

protected:
    KeyWindow() : Window(Rect::makeXYWH(0, 0, 300, 200), 0, BackingStore::Buffered, true) {}
    ~KeyWindow() override = default;
};

/// Everything in the application's queue, first to last, taken out.
std::vector<Ref<Event>> drainQueue()
{
    std::vector<Ref<Event>> events;
    while (Ref<Event> event = Application::shared()->nextEventMatchingMask(EventMask::Any, QDeadlineTimer(0),
                                                                             RunLoopMode::EventTracking, true))
        events.push_back(event);
    return events;
}

/// A premultiplied image drawn into as a flipped canvas is, at a view scale.
class RepImage {
public:
    RepImage(int width, int height, float scale)
        : image(int(width * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        context = GraphicsContext::makeForImage(&image, scale);
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
    }
    bool inked(int x, int y) const { return qAlpha(image.pixel(x, y)) > 0; }
    int inkCount() const
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += inked(x, y) ? 1 : 0;
        return count;
    }
    /// The rows holding ink.
    std::pair<int, int> inkRows() const
    {
        int first = -1;
        int last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (inked(x, y)) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }

    QImage image;
    Ref<GraphicsContext> context;
};

class KRWPFrameRepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        sheet = scriveltest::makeStylesheet();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        layout = objectCast<KRWPLayoutStyle>(
            Ref<Object>::retain(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())));
        style = scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("rep-body"),
                                                    QStringLiteral("DejaVuSans"), 12);
        drainQueue();
    }
    void TearDown() override { drainQueue(); }

    Ref<KRWPFrame> laidOut(const QString& text, Size size, KRWPLayoutStyle* layoutStyle = nullptr)
    {
        Ref<KRWPFrame> frame = KRWPFrame::create(layoutStyle ? layoutStyle : layout.get(), style,
                                                 KRWPStorageKindTextBox);
        frame->setAutoSizeFlags(0);
        frame->setDisableLayout(false);
        frame->storage()->insertString(text, 0);
        frame->storage()->addObject(style, kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setSize(size);
        EXPECT_TRUE(frame->layoutWithFlags(0));
        return frame;
    }

    KRWPLayoutStyle* twoColumns()
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(KRWPColumns::columnsWithColumnCount(2, true), KRWPColumnsProperty());
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(),
                                                                     QStringLiteral("rep-two"), QStringLiteral("rep-two"),
                                                                     QString(), map.get(), false))
            .get();
    }

    void render(KRWPFrameRep& rep, RepImage& picture, KRRCanvas* canvas = nullptr)
    {
        CurrentGraphicsContextScope current(picture.context.get(), true);
        rep.renderIntoContext(picture.context.get(), canvas);
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPLayoutStyle> layout;
    KRWPParagraphStyle* style = nullptr;
};

} // namespace

TV_DEFINE_CLASS(GuidesCanvas, KRRCanvas)
TV_DEFINE_CLASS(OutlineOwner, Object)

TEST_F(KRWPFrameRepTest, TheDrawingModePicksThePassesTheContainersRun)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello world"), Size::make(200, 100));
    struct Case {
        std::uint32_t mode;
        bool text;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
        rep->setDrawingMode(c.mode);
        EXPECT_EQ(rep->drawingFlags(), c.mode == 1 ? 1u : c.mode == 2 ? 2u : 3u);
        RepImage picture(200, 100, 1);
        render(*rep, picture);
        EXPECT_EQ(picture.inkCount() > 0, c.text) << "plain text has no background to draw";
    }
}

TEST_F(KRWPFrameRepTest, AVisibleRangeLimitsTheTextDrawn)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("First\nSecond"), Size::make(200, 100));
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());

    RepImage whole(200, 100, 1);
    render(*rep, whole);
    const auto [wholeTop, wholeBottom] = whole.inkRows();

    rep->setVisibleRange({0, 5}, false);
    EXPECT_TRUE(rep->usesVisibleRange());
    RepImage first(200, 100, 1);
    render(*rep, first);
    const auto [firstTop, firstBottom] = first.inkRows();
    ASSERT_GE(firstTop, 0);
    EXPECT_EQ(firstTop, wholeTop);
    EXPECT_LT(firstBottom + 5, wholeBottom) << "the second line is not drawn";

    // The frame's own range draws everything, but the label flag is taken all the same.
    rep->setVisibleRange(frame->range(), true);
    EXPECT_FALSE(rep->usesVisibleRange());
    EXPECT_TRUE(rep->usesVisibleLabel());
    RepImage all(200, 100, 1);
    render(*rep, all);
    EXPECT_EQ(all.image, whole.image);

    // A list label alone: a paragraph without a label shows nothing.
    rep->setVisibleRangeForLabelAtCharIndex(6);
    EXPECT_TRUE(rep->usesVisibleRange());
    EXPECT_TRUE(rep->usesVisibleLabel());
    EXPECT_EQ(rep->visibleRange(), (Range{6, 0}));
    RepImage label(200, 100, 1);
    render(*rep, label);
    EXPECT_EQ(label.inkCount(), 0);
}

TEST_F(KRWPFrameRepTest, TheInteractiveFlagHoldsTheDelegatesAnswerOnlyWhileDrawing)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100));
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    struct Case {
        bool before;
        std::optional<bool> answer;
    } cases[] = {{true, false}, {false, true}, {true, std::nullopt}, {false, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.answer.value_or(2));
        RepDelegate delegate;
        delegate.interactive = c.answer;
        rep->setDelegate(&delegate);
        frame->setInteractive(c.before);
        RepImage picture(200, 100, 1);
        {
            CurrentGraphicsContextScope current(picture.context.get(), true);
            rep->renderIntoContext(picture.context.get(), nullptr);
        }
        EXPECT_EQ(frame->interactive(), c.before);
        EXPECT_EQ(frame->renderingRep(), nullptr) << "the rep is the rendering rep only while it draws";
        rep->setDelegate(nullptr);
    }
}

TEST_F(KRWPFrameRepTest, TheFrameAsksItsRenderingRepForThePageItsOwnerDoesNotKnow)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100));
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    RepDelegate delegate;
    delegate.page = 4;
    rep->setDelegate(&delegate);
    EXPECT_EQ(frame->pageNumberForContainer(frame->container()), Range::NotFound);
    frame->setRenderingRep(rep.get());
    EXPECT_EQ(frame->pageNumberForContainer(frame->container()), 4u);
    delegate.page.reset();
    EXPECT_EQ(rep->pageNumberForContainer(frame->container()), 0u) << "a delegate without an answer gives 0";
    frame->setRenderingRep(nullptr);
}

TEST_F(KRWPFrameRepTest, TextBordersShowOnScreenWithPageGuidesOnPixelCentres)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100), twoColumns());
    ASSERT_EQ(frame->containers().size(), 2u);
    // Placed away from the picture's edges, so that outlines outside the box are in it.
    frame->setTransform(AffineTransform::translation(20, 20));
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    const Rect column = offsetRect(integralRect(frame->containers()[1]->frameBounds()), 20, 20);
    ASSERT_FALSE(column.isEmpty());

    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Ref<GuidesCanvas> canvas = GuidesCanvas::make(true);
        canvas->setScale(scale, false);
        ASSERT_FLOAT_EQ(canvas->viewScale(), scale);
        RepImage picture(240, 140, scale);
        render(*rep, picture, canvas.get());
        const int left = int(column.minX() * scale);
        const int top = int(column.minY() * scale);
        const int right = int(column.maxX() * scale);
        const int bottom = int(column.maxY() * scale);
        const int middleY = (top + bottom) / 2;
        const int middleX = (left + right) / 2;
        // A line one device pixel wide on a pixel centre fills exactly one column or row.
        EXPECT_EQ(qAlpha(picture.image.pixel(left - 1, middleY)), 255) << "left edge just outside the box";
        EXPECT_FALSE(picture.inked(left - 2, middleY));
        EXPECT_FALSE(picture.inked(left, middleY));
        EXPECT_EQ(qAlpha(picture.image.pixel(middleX, top - 1)), 255) << "top edge just outside";
        EXPECT_FALSE(picture.inked(middleX, top - 2));
        EXPECT_FALSE(picture.inked(middleX, top));
        EXPECT_EQ(qAlpha(picture.image.pixel(right, middleY)), 255) << "right edge just outside";
        EXPECT_FALSE(picture.inked(right + 1, middleY));
        EXPECT_FALSE(picture.inked(right - 1, middleY));
        EXPECT_EQ(qAlpha(picture.image.pixel(middleX, bottom - 1)), 255) << "bottom edge inside";
        EXPECT_FALSE(picture.inked(middleX, bottom));
        EXPECT_FALSE(picture.inked(middleX, bottom - 2));
        const QRgb grey = picture.image.pixel(left - 1, middleY);
        EXPECT_NEAR(qRed(grey), 128, 2);
        EXPECT_EQ(qRed(grey), qBlue(grey));
    }

    // The container a drag is over is outlined in the drop colour, the other one in grey.
    frame->controller()->setDropContainer(frame->containers()[1].get());
    {
        Ref<GuidesCanvas> canvas = GuidesCanvas::make(true);
        RepImage picture(240, 140, 1);
        render(*rep, picture, canvas.get());
        const QRgb drop = picture.image.pixel(int(column.minX()) - 1, int(column.midY()));
        EXPECT_EQ(qRed(drop), 0);
        EXPECT_NEAR(qGreen(drop), 125, 2);
        EXPECT_EQ(qBlue(drop), 255);
        const Rect other = offsetRect(integralRect(frame->containers()[0]->frameBounds()), 20, 20);
        const QRgb grey = picture.image.pixel(int(other.minX()) - 1, int(other.midY()));
        EXPECT_NEAR(qGreen(grey), 128, 2);
    }
    frame->controller()->setDropContainer(nullptr);

    // No borders: guides hidden (a text box with columns outlines them only while guides show),
    // a canvas without guides, no canvas, a PDF.
    const int left = int(column.minX());
    const int middleY = int(column.midY());
    for (const std::optional<bool> guides : {std::optional<bool>(false), std::optional<bool>()}) {
        Ref<GuidesCanvas> canvas = GuidesCanvas::make(guides);
        RepImage picture(240, 140, 1);
        render(*rep, picture, canvas.get());
        EXPECT_FALSE(picture.inked(left - 1, middleY));
    }
    RepImage noCanvas(240, 140, 1);
    render(*rep, noCanvas);
    EXPECT_FALSE(noCanvas.inked(left - 1, middleY));

    QTemporaryDir directory;
    QPdfWriter writer(directory.filePath(QStringLiteral("rep.pdf")));
    Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
    ASSERT_FALSE(pdf->drawsToScreen());
    Ref<GuidesCanvas> canvas = GuidesCanvas::make(true);
    {
        CurrentGraphicsContextScope current(pdf.get(), true);
        const std::size_t depth = pdf->gStateDepth();
        rep->renderIntoContext(pdf.get(), canvas.get());
        EXPECT_EQ(pdf->gStateDepth(), depth);
    }
}

TEST_F(KRWPFrameRepTest, ALiveTransformStopsLayoutOnlyOfAnEmptyFrame)
{
    struct LayoutCounter : KRWPFrameDelegate {
        void frameWillLayoutText(KRWPFrame&) override { ++layouts; }
        int layouts = 0;
    };
    {
        Ref<KRWPFrame> frame = KRWPFrame::create(layout.get(), style, KRWPStorageKindTextBox);
        frame->storage()->addObject(style, kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setDisableLayout(false);
        frame->setSize(Size::make(100, 50));
        frame->forceFirstLayoutIfNecessary();
        LayoutCounter counter;
        frame->setDelegate(&counter);
        Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
        rep->setDynamicallyTransforming(true);
        EXPECT_TRUE(rep->dynamicallyTransforming());
        EXPECT_TRUE(frame->controller()->isLayoutDisabled());
        EXPECT_EQ(counter.layouts, 0);
        rep->setDynamicallyTransforming(true);
        EXPECT_EQ(counter.layouts, 0) << "the same value changes nothing";
        rep->setDynamicallyTransforming(false);
        EXPECT_FALSE(frame->controller()->isLayoutDisabled());
        EXPECT_EQ(counter.layouts, 1) << "laid out once when the move ends";
        frame->setDelegate(nullptr);
    }
    {
        Ref<KRWPFrame> frame = laidOut(QStringLiteral("text"), Size::make(100, 50));
        LayoutCounter counter;
        frame->setDelegate(&counter);
        Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
        rep->setDynamicallyTransforming(true);
        EXPECT_FALSE(frame->controller()->isLayoutDisabled());
        rep->setDynamicallyTransforming(false);
        EXPECT_FALSE(frame->controller()->isLayoutDisabled());
        EXPECT_EQ(counter.layouts, 0);
        frame->setDelegate(nullptr);
    }
}

TEST_F(KRWPFrameRepTest, EditingStartedByAMouseUpGivesTheControllerAWholeClick)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100));
    EditingHost host;
    frame->layoutManager()->setOwner(&host);
    frame->setDelegate(&host);
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    RepDelegate delegate;
    rep->setDelegate(&delegate);

    const Ref<Event> mouseUp = Event::makeMouseEvent(EventType::LeftMouseUp, Point::make(40, 30),
                                                     ModifierFlag::Shift, 12.5, 3, 77, 2, 0.25f);
    rep->beginEditing(host.view.get(), Point::make(0, 0), mouseUp.get());
    EXPECT_TRUE(rep->isEditing());
    EXPECT_EQ(delegate.began, 1);
    EXPECT_EQ(host.beginNotices, 1);
    EXPECT_EQ(frame->controller()->activeLayoutManager(), frame->layoutManager());

    ASSERT_EQ(host.clicks.size(), 1u);
    const Event& built = *host.clicks.front();
    EXPECT_EQ(built.type(), EventType::LeftMouseDown);
    EXPECT_EQ(built.locationInWindow(), mouseUp->locationInWindow());
    EXPECT_EQ(built.modifierFlags(), mouseUp->modifierFlags());
    EXPECT_EQ(built.timestamp(), mouseUp->timestamp());
    EXPECT_EQ(built.windowNumber(), mouseUp->windowNumber());
    EXPECT_EQ(built.eventNumber(), mouseUp->eventNumber());
    EXPECT_EQ(built.clickCount(), mouseUp->clickCount());
    EXPECT_EQ(built.pressure(), mouseUp->pressure());
    const std::vector<Ref<Event>> queued = drainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().get(), mouseUp.get()) << "the release itself waits first in the queue";

    rep->endEditing();
    EXPECT_FALSE(rep->isEditing());
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_EQ(host.endNotices, 1);
    // No longer observed: another activation of the controller reaches no delegate.
    frame->controller()->setActive(true);
    frame->controller()->setActive(false);
    EXPECT_EQ(delegate.began, 1);
    EXPECT_EQ(delegate.ended, 1);
    frame->layoutManager()->setOwner(nullptr);
    frame->setDelegate(nullptr);
}

TEST_F(KRWPFrameRepTest, EditingStartedByAKeyReplaysItBehindAMarker)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100));
    EditingHost host;
    frame->layoutManager()->setOwner(&host);
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    Application* application = Application::shared();

    const Ref<Event> keyDown = Event::makeKeyEvent(EventType::KeyDown, Point::make(0, 0), 0, 20.0, 3,
                                                   QStringLiteral("a"), QStringLiteral("a"), false, 0);
    const Ref<Event> otherKeyUp = Event::makeKeyEvent(EventType::KeyUp, Point::make(0, 0), 0, 20.05, 3,
                                                      QStringLiteral("b"), QStringLiteral("b"), false, 11);
    const Ref<Event> keyUp = Event::makeKeyEvent(EventType::KeyUp, Point::make(0, 0), 0, 20.1, 3, QStringLiteral("a"),
                                                 QStringLiteral("a"), false, 0);

    struct Case {
        const char* name;
        std::vector<Event*> waiting;
        std::vector<Event*> expected; // null: the application-defined marker
    };
    const Case cases[] = {
        {"its key-up is waiting", {keyUp.get()}, {nullptr, keyDown.get(), keyUp.get()}},
        {"no key-up comes: the key-down alone", {}, {nullptr, keyDown.get()}},
        {"another key's release is left in place", {otherKeyUp.get()}, {nullptr, keyDown.get(), otherKeyUp.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Event* event : c.waiting)
            application->postEvent(event, false);
        rep->beginEditing(host.view.get(), Point::make(0, 0), keyDown.get());
        EXPECT_TRUE(rep->isEditing());
        const std::vector<Ref<Event>> queued = drainQueue();
        ASSERT_EQ(queued.size(), c.expected.size());
        for (std::size_t i = 0; i < queued.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.expected[i]) {
                EXPECT_EQ(queued[i].get(), c.expected[i]);
                continue;
            }
            EXPECT_EQ(queued[i]->type(), EventType::ApplicationDefined);
            EXPECT_EQ(queued[i]->locationInWindow(), Point::make(0, 0));
            EXPECT_EQ(queued[i]->modifierFlags(), 0u);
            EXPECT_EQ(queued[i]->timestamp(), keyDown->timestamp());
            EXPECT_EQ(queued[i]->windowNumber(), 0);
            EXPECT_EQ(queued[i]->subtype(), 0);
            EXPECT_EQ(queued[i]->data1(), 0);
            EXPECT_EQ(queued[i]->data2(), 0);
        }
        EXPECT_TRUE(host.clicks.empty()) << "a key sends no click";
        rep->endEditing();
        EXPECT_FALSE(rep->isEditing());
    }
    frame->layoutManager()->setOwner(nullptr);
}

TEST_F(KRWPFrameRepTest, BeginningAndEndingEditingReportMisuseAndSkipFramesThatCannotBeEdited)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100));
    EditingHost host;
    frame->layoutManager()->setOwner(&host);
    frame->setDelegate(&host);
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    testsupport::AssertionsAsInProgram program;
    testsupport::CapturedLog log;

    rep->setEditingLocation(Point::make(0, 0));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("not editing")));

    // Without an event editing begins with the selection as it is.
    frame->controller()->setInstructionalText(QStringLiteral("Type here"));
    rep->beginEditing(host.view.get(), Point::make(0, 0));
    EXPECT_TRUE(rep->isEditing());
    EXPECT_TRUE(host.clicks.empty());
    EXPECT_TRUE(drainQueue().empty());
    rep->beginEditing(host.view.get(), Point::make(0, 0));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("already editing")));
    rep->endEditing();
    EXPECT_FALSE(rep->isEditing());
    EXPECT_EQ(frame->storage()->stringWithoutNullTerminator(), QStringLiteral("Hello"))
        << "placeholder text only goes into an empty text";

    struct LockedHost : EditingHost {
        std::optional<bool> frameIsEditable(KRWPFrame&) override { return false; }
    } locked;
    frame->setDelegate(&locked);
    const Ref<Event> click = Event::makeMouseEvent(EventType::LeftMouseDown, Point::make(5, 5), 0, 1, 3, 1, 1);
    rep->beginEditing(host.view.get(), Point::make(0, 0), click.get());
    EXPECT_FALSE(rep->isEditing());
    EXPECT_EQ(locked.beginNotices, 0);
    EXPECT_TRUE(locked.clicks.empty());
    frame->layoutManager()->setOwner(nullptr);
    frame->setDelegate(nullptr);
}

TEST_F(KRWPFrameRepTest, ADragFindsTheContainerUnderItThroughTheViewTransform)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("Hello"), Size::make(200, 100), twoColumns());
    ASSERT_EQ(frame->containers().size(), 2u);
    KRWPContainer* first = frame->containers()[0].get();
    KRWPContainer* second = frame->containers()[1].get();
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    // The frame sits at (100, 50) in the canvas, twice as large.
    const AffineTransform view{2, 0, 0, 2, 100, 50};
    auto dropAt = [&](Point inFrame) {
        const Ref<KRUDropInfo> drop = KRUDropInfo::create(nullptr, transformPoint(view, inFrame), nullptr);
        return rep->dropTargetForDropInfo(drop.get(), view);
    };
    const Point inFirst = Point::make(first->frameBounds().midX(), first->frameBounds().midY());
    const Point inSecond = Point::make(second->frameBounds().midX(), second->frameBounds().midY());
    const Point between = Point::make((first->frameBounds().maxX() + second->frameBounds().minX()) / 2, inFirst.y);
    ASSERT_LT(first->frameBounds().maxX(), between.x);
    EXPECT_EQ(dropAt(inFirst), first);
    EXPECT_EQ(dropAt(inSecond), second);
    EXPECT_EQ(dropAt(between), nullptr);
    EXPECT_EQ(dropAt(Point::make(500, 500)), nullptr);

    // Outside the owner's outline the container does not take the drag.
    Ref<OutlineOwner> owner = OutlineOwner::make();
    owner->outline = BezierPath::bezierPathWithRect(second->frameBounds());
    frame->setOwner(owner.get());
    EXPECT_EQ(dropAt(inFirst), nullptr);
    EXPECT_EQ(dropAt(inSecond), second);

    // A frame the user may not edit takes no drop.
    frame->setOwner(nullptr);
    struct Locked : KRWPFrameDelegate {
        std::optional<bool> frameIsEditable(KRWPFrame&) override { return false; }
    } locked;
    frame->setDelegate(&locked);
    EXPECT_EQ(dropAt(inSecond), nullptr);
    frame->setDelegate(nullptr);
}

namespace {

/// The largest difference of one channel between two pictures of the same size.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

TEST_F(KRWPFrameRepTest, AFrameWithAFilledRuledParagraphAndASelectionMatchesItsPictures)
{
    const QString text = QStringLiteral("Filled and ruled\nPartly selected text");
    Ref<KRWPFrame> frame = laidOut(text, Size::make(200, 100));
    KRWPStorage* storage = frame->storage();
    const Ref<KRRStroke> rule =
        KRRStroke::create(Color::black().get(), 2, 0, 0, KRRStrokePattern::solidPattern().get());
    KRWPParagraphStyle* decorated = scriveltest::makeFontParagraphStyle(
        sheet.get(), QStringLiteral("rep-decorated"), QStringLiteral("DejaVuSans"), 12,
        {{KRWPFillProperty(), Color::calibratedRGB(0.8f, 0.9f, 1.0f)},
         {KRWPParagraphBordersProperty(), Number::fromInt(2)},
         {KRWPStrokeProperty(), Ref<Object>::retain(rule.get())}});
    storage->setVisibleParagraphStyle(decorated, storage->paragraphRangeAtCharIndex(0));
    ASSERT_TRUE(frame->layoutWithFlags(0x100));

    EditingHost host;
    const Ref<KeyWindow> key = KeyWindow::make();
    host.windowObject = key;
    frame->layoutManager()->setOwner(&host);
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());
    rep->beginEditing(host.view.get(), Point::make(0, 0));
    ASSERT_TRUE(rep->isEditing());
    const std::uint32_t second = storage->paragraphRangeAtCharIndex(17).location;
    frame->controller()->selectRange({second + 7, 8});

    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        RepImage picture(200, 100, float(scale));
        render(*rep, picture);
        const QString name = QStringLiteral("frame-rep-%1x.png").arg(scale);
        const QImage reference(QStringLiteral(TOLVANE_TEST_DATA_DIR "/") + name);
        if (reference.isNull() || reference.size() != picture.image.size() ||
            largestChannelDifference(reference, picture.image) > 2) {
            // Kept for a look at what differs.
            const QString actual = QDir(QString::fromStdString(testing::TempDir())).filePath(name);
            picture.image.save(actual);
            ADD_FAILURE() << "the picture differs from " << name.toStdString() << "; drawn: " << actual.toStdString();
        }
    }

    // With an insertion point instead, the caret is one device pixel wide at both scales.
    frame->controller()->moveInsertionCharIndex(second + 6, 0);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        RepImage withCaret(200, 100, float(scale));
        render(*rep, withCaret);
        // The caret is where the two pictures differ: draw once more without one to compare.
        frame->controller()->setActive(false);
        RepImage without(200, 100, float(scale));
        render(*rep, without);
        frame->controller()->setActive(true);
        std::vector<int> columns;
        for (int x = 0; x < withCaret.image.width(); ++x) {
            bool differs = false;
            for (int y = 0; y < withCaret.image.height() && !differs; ++y)
                differs = withCaret.image.pixel(x, y) != without.image.pixel(x, y);
            if (differs)
                columns.push_back(x);
        }
        ASSERT_EQ(columns.size(), 1u) << "one device column";
    }
    rep->endEditing();
    frame->layoutManager()->setOwner(nullptr);
}

TEST_F(KRWPFrameRepTest, AListLabelIsDrawnAloneOrWithTheRangeOfItsParagraph)
{
    KRWPListStyle::registerClass();
    KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    KRWPListStyle* numbers = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("rep-numbers"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 0, 24}});
    style = scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("rep-listed"), QStringLiteral("DejaVuSans"),
                                                12, {{KRWPListStyleProperty(), Ref<Object>::retain(numbers)}});
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("first item\nsecond\nthird"), Size::make(200, 100));
    ASSERT_EQ(frame->container()->countLines(), 3u);
    std::vector<KRWPLineFragment*> lines;
    for (std::uint32_t i = 0; i < 3; ++i) {
        lines.push_back(frame->container()->lineFragmentAtIndex(i));
        ASSERT_TRUE(lines.back()->listLabel());
    }
    Ref<KRWPFrameRep> rep = KRWPFrameRep::create(frame.get());

    // Whether each line's label shows, and whether any text right of the labels does.
    auto drawn = [&]() {
        RepImage picture(200, 100, 1);
        render(*rep, picture);
        std::vector<bool> labels;
        bool text = false;
        for (const KRWPLineFragment* line : lines) {
            const Rect label = integralRect(frame->container()->labelRectForCharIndex(line->startCharIndex()));
            EXPECT_FALSE(label.isEmpty());
            bool inked = false;
            for (int y = int(label.minY()); y < int(label.maxY()); ++y) {
                for (int x = int(label.minX()); x < int(label.maxX()); ++x)
                    inked = inked || picture.inked(x, y);
                for (int x = int(label.maxX()) + 1; x < 200; ++x)
                    text = text || picture.inked(x, y);
            }
            labels.push_back(inked);
        }
        return std::make_pair(labels, text);
    };

    // One label: a selection of no characters, of the list-label type.
    rep->setVisibleRangeForLabelAtCharIndex(lines[1]->startCharIndex());
    EXPECT_EQ(drawn(), std::make_pair(std::vector<bool>{false, true, false}, false));

    // A range with its labels runs as a topic selection: the labels of the lines it holds.
    rep->setVisibleRange({0, lines[2]->startCharIndex()}, true);
    EXPECT_EQ(drawn(), std::make_pair(std::vector<bool>{true, true, false}, true));
    // Without them only the text.
    rep->setVisibleRange({0, lines[2]->startCharIndex()}, false);
    EXPECT_EQ(drawn(), std::make_pair(std::vector<bool>{false, false, false}, true));
}
