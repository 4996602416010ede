#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"

#include "KRWPListLabel.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelContainerDrawingFixture.h"
#include "ScrivelListSupport.h"

#include "AttributedString.h"
#include "Color.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const Rect kSelectionFrame = Rect::makeXYWH(20, 20, 160, 200);

/// A window that says whether it is the key window as the test wants.
class KeyTestWindow : public Window {
public:
    static Ref<KeyTestWindow> make() { return Ref<KeyTestWindow>::adopt(new KeyTestWindow); }
    bool isKeyWindow() const override { return key; }
    bool key = true;

protected:
    KeyTestWindow() : Window(Rect::makeXYWH(0, 0, 200, 200), 0, BackingStore::Buffered, true) {}
    ~KeyTestWindow() override = default;
};

/// The fixture's owner with a window.
struct WindowedOwner : scriveltest::GeometryTestOwner {
    Window* window() override { return shownIn; }
    Window* shownIn = nullptr;
};

/// A controller over whose text something is being dragged.
class DraggingTestController : public KRWPController {
    TV_OBJECT(DraggingTestController)
public:
    static Ref<DraggingTestController> make(KRWPStorage* text)
    {
        Ref<DraggingTestController> controller = Ref<DraggingTestController>::adopt(new DraggingTestController);
        text->setController(controller.get());
        return controller;
    }
    bool isTrackingDrag() const override { return tracking; }
    Range dropRange() const override { return drop; }
    bool tracking = true;
    Range drop = Range::notFound();

protected:
    DraggingTestController() = default;
    ~DraggingTestController() override = default;
};

TV_DEFINE_CLASS(DraggingTestController, KRWPController)

class KRWPContainerSelectionDrawingTest : public scriveltest::ContainerDrawingTest {
protected:
    void useWindow()
    {
        windowed.canvas = owner.canvas;
        windowed.shownIn = window.get();
        manager->setOwner(&windowed);
    }

    Ref<KeyTestWindow> window = KeyTestWindow::make();
    WindowedOwner windowed;
};

TEST_F(KRWPContainerSelectionDrawingTest, ADimmedSelectionIsGreyAndAFocusedOneTheSystemColour)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    const Ref<KRWPSelection> selection = KRWPSelection::create(Range{0, 5}, controller.get());
    const Rect covered = line(0).rectForLineRange({0, 5}, container, true);
    const Ref<Color> system = KRWPSelectedTextBackgroundColor();
    struct Case {
        bool dimmed;
        int red, green, blue;
    };
    const Case cases[] = {
        {true, 212, 212, 212},
        {false, int(std::lround(system->redComponent() * 255)), int(std::lround(system->greenComponent() * 255)),
         int(std::lround(system->blueComponent() * 255))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimmed ? "dimmed" : "focused");
        scriveltest::DrawingBitmap bitmap(200, 240);
        drawInto(bitmap, [&](KRWPDrawingState& state) {
            container->drawSelection(selection.get(), kSelectionFrame, &state, c.dimmed);
        });
        const QRgb inside = bitmap.pixel(int(covered.midX()), int(covered.midY()));
        EXPECT_NEAR(qRed(inside), c.red, 1);
        EXPECT_NEAR(qGreen(inside), c.green, 1);
        EXPECT_NEAR(qBlue(inside), c.blue, 1);
        EXPECT_EQ(bitmap.alpha(int(std::ceil(covered.maxX())) + 2, int(covered.midY())), 0)
            << "the rest of the line is not selected";
    }
}

TEST_F(KRWPContainerSelectionDrawingTest, SelectionRectanglesFollowTheSelectionsKind)
{
    // Three paragraphs, the middle one empty, and a break at the end.
    layOut(QStringLiteral("Alpha\n\nGamma\n"), kSelectionFrame);
    ASSERT_EQ(container->countLines(), 4u);
    ASSERT_TRUE(line(1).range().length <= 1);

    // A text selection across the empty paragraph highlights the lines it covers.
    const Ref<KRWPSelection> text = KRWPSelection::create(Range{0, 9}, controller.get());
    const std::vector<Rect> plain = container->selectionRectsForSelection(text.get(), nullptr, true);
    ASSERT_EQ(plain.size(), 3u);
    for (const Rect& rect : plain) {
        EXPECT_EQ(rect, integralRect(rect)) << "whole points";
        EXPECT_LE(rect.maxY(), kSelectionFrame.maxY());
    }

    // A topic selection runs across its lines; the selected trailing paragraph adds the last line.
    const Ref<KRWPSelection> topic = KRWPSelection::create(Range{0, 13}, controller.get());
    topic->setSelectionType(KRWPSelection::TopicSelection);
    topic->setTopicTrailingParIsSelected(true);
    const std::vector<Rect> topics = container->selectionRectsForSelection(topic.get(), nullptr, true);
    ASSERT_EQ(topics.size(), 4u);
    for (std::size_t i = 0; i < topics.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(topics[i].minX(), line(std::uint32_t(i)).boundsRect().minX());
        EXPECT_GE(topics[i].width(), 1.0f);
    }
    EXPECT_FLOAT_EQ(topics[3].minY(), std::floor(line(3).boundsRect().minY()));

    // Half-point offsets of the context are carried over, so that the fill stays on whole pixels.
    KRWPDrawingState shifted;
    shifted.mTransform = AffineTransform::translation(10.25f, 4.5f);
    const std::vector<Rect> moved = container->selectionRectsForSelection(text.get(), &shifted, true);
    ASSERT_EQ(moved.size(), plain.size());
    EXPECT_FLOAT_EQ(moved[0].minX(), plain[0].minX() + 0.25f);
    EXPECT_FLOAT_EQ(moved[0].minY(), plain[0].minY() + 0.5f);
}

TEST_F(KRWPContainerSelectionDrawingTest, AnEmptyLabelSelectionFillsTheLabelOfItsParagraph)
{
    KRWPListStyle* numbers = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("numbers"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 0, 24}});
    layOut(QStringLiteral("first item\nsecond"), kSelectionFrame,
           {{KRWPListStyleProperty(), Ref<Object>::retain(numbers)}});
    ASSERT_TRUE(line(1).listLabel());
    // What a build of one list label asks: a selection of no characters at the paragraph's start.
    const Ref<KRWPSelection> label = KRWPSelection::create(Range{line(1).startCharIndex(), 0}, controller.get());
    label->setSelectionType(KRWPSelection::ListLabelSelection);
    scriveltest::DrawingBitmap bitmap(200, 240);
    drawInto(bitmap, [&](KRWPDrawingState&) { container->pDrawListSelection(label.get(), kSelectionFrame, true); });
    const KRWPListLabel* mark = line(1).listLabel();
    const Rect& bounds = line(1).boundsRect();
    const float left = bounds.minX() + mark->labelIndent() + mark->alignmentAdjustment();
    const int y = int(bounds.midY());
    EXPECT_EQ(qRed(bitmap.pixel(int(left + mark->width() / 2), y)), 212);
    EXPECT_EQ(bitmap.alpha(int(left + mark->width()) + 2, y), 0) << "the text is not selected";
    EXPECT_EQ(bitmap.alpha(int(left + mark->width() / 2), int(line(0).boundsRect().midY())), 0)
        << "the other label is not selected";
}

TEST_F(KRWPContainerSelectionDrawingTest, TheCaretIsOneDevicePixelWideAtEveryScale)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    useWindow();
    controller->setActive(true);
    controller->moveInsertionCharIndex(3, 0);
    const Rect caret = container->caretRectForCaretAtCharIndex(3, false, false, nullptr);
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        scriveltest::DrawingBitmap bitmap(200, 240, scale);
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawCaret(true, nullptr, &state); });
        const std::vector<int> columns = bitmap.inkedColumns(int(caret.midY() * scale));
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_NEAR(float(columns[0]) / scale, caret.minX(), 1.0f / scale);
        EXPECT_EQ(bitmap.alpha(columns[0], int(caret.midY() * scale)), 255) << "drawn without anti-aliasing";
    }

    // No caret with a selection, or when the window is not the key window.
    const Ref<KRWPSelection> selection = KRWPSelection::create(Range{0, 2}, controller.get());
    window->key = false;
    for (KRWPSelection* withSelection : {static_cast<KRWPSelection*>(nullptr), selection.get()}) {
        scriveltest::DrawingBitmap bitmap(200, 240);
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawCaret(true, withSelection, &state); });
        EXPECT_TRUE(bitmap.inkedColumns(int(caret.midY())).empty());
    }
}

TEST_F(KRWPContainerSelectionDrawingTest, ARangeOutlineFramesItsLinesAsOneShape)
{
    layOut(QStringLiteral("The quick brown fox jumps over the lazy dog and on"), kSelectionFrame);
    ASSERT_GE(container->countLines(), 2u);

    // One line: the top edge on the top, the bottom edge on the bottom, the sides between. Each
    // hairline fills the device pixel row that ends on its edge.
    const Range word{4, 5};
    const Rect box = line(0).rectForLineRange(word, container, true);
    scriveltest::DrawingBitmap single(200, 240);
    drawInto(single, [&](KRWPDrawingState& state) { container->pStrokeEdgesForRange(word, &state); });
    const int left = int(std::round(box.minX()));
    const int right = int(std::round(box.maxX()));
    const int top = int(std::round(box.minY()));
    const int bottom = int(std::round(box.maxY()));
    EXPECT_EQ(single.inkedRows((left + right) / 2), (std::vector<int>{top - 1, bottom - 1}));
    std::vector<int> expectedSide;
    for (int y = top - 1; y <= bottom - 1; ++y)
        expectedSide.push_back(y);
    EXPECT_EQ(single.inkedRows(left), expectedSide) << "the sides meet both edges, corners filled";
    EXPECT_EQ(single.inkedRows(right), expectedSide);
    EXPECT_EQ(single.inkedColumns((top + bottom) / 2), (std::vector<int>{left, right}));

    // Two full lines touch: no edge between them.
    const Range both{0, line(1).range().max()};
    scriveltest::DrawingBitmap pair(200, 240);
    drawInto(pair, [&](KRWPDrawingState& state) { container->pStrokeEdgesForRange(both, &state); });
    const int between = int(std::round(line(1).boundsRect().minY()));
    const int x = int(line(1).boundsRect().minX()) + 10;
    const std::vector<int> rows = pair.inkedRows(x);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), between - 1) + std::count(rows.begin(), rows.end(), between), 0)
        << "one outline around both lines";
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front(), int(std::round(line(0).boundsRect().minY())) - 1);
}

TEST_F(KRWPContainerSelectionDrawingTest, MarkedTextShowsItsRunsOrTheMarkedColour)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    const Rect run = line(0).rectForLineRange({0, 5}, container, true);
    const int midY = int(run.midY());

    // Without attributes the marked characters are filled in the marked-text colour.
    scriveltest::DrawingBitmap plain(200, 240);
    drawInto(plain, [&](KRWPDrawingState& state) { container->drawMark({0, 5}, &state); });
    const QRgb marked = plain.pixel(int(run.midX()), midY);
    EXPECT_EQ(qRed(marked), 255);
    EXPECT_NEAR(qGreen(marked), 221, 1);
    EXPECT_NEAR(qBlue(marked), 85, 1);
    EXPECT_EQ(plain.alpha(int(run.maxX()) + 3, midY), 0);

    // The input method's runs: a background on the first two characters, an underline under all.
    Ref<MutableAttributedString> string = MutableAttributedString::make(QStringLiteral("Hello"));
    string->addAttribute(AttributeName::BackgroundColor, Color::calibratedRGB(0, 0, 1), {0, 2});
    string->addAttribute(AttributeName::UnderlineStyle, Number::fromInt(2), {0, 5});
    controller->setMarkedString(string.get());
    scriveltest::DrawingBitmap runs(200, 240);
    drawInto(runs, [&](KRWPDrawingState& state) { container->drawMark({0, 5}, &state); });
    const Rect firstTwo = line(0).rectForLineRange({0, 2}, container, true);
    EXPECT_EQ(qBlue(runs.pixel(int(firstTwo.midX()), midY)), 255);
    EXPECT_EQ(runs.alpha(int(run.maxX()) - 3, midY), 0) << "no background after the second character";
    const std::vector<int> rows = runs.inkedRows(int(run.maxX()) - 3);
    ASSERT_FALSE(rows.empty()) << "the underline";
    EXPECT_LE(rows.back(), int(std::ceil(run.maxY()))) << "the underline stays inside the run's rectangle";
    EXPECT_GT(rows.front(), int(line(0).baseline()));
}

class KRWPContainerDropCaretTest : public KRWPContainerSelectionDrawingTest {
protected:
    Ref<KRWPController> makeController(KRWPStorage* text) override { return DraggingTestController::make(text); }
};

TEST_F(KRWPContainerDropCaretTest, ADragOverTheTextShowsADropCaretWhereItWouldGo)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    auto* dragging = static_cast<DraggingTestController*>(controller.get());
    const Rect caret = container->caretRectForCaretAtCharIndex(6, false, true, nullptr);
    const struct {
        bool tracking;
        Range drop;
        bool shown;
    } rows[] = {
        {true, {6, 0}, true},
        {true, {6, 3}, false},
        {true, Range::notFound(), false},
        {false, {6, 0}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tracking << " " << row.drop.location << "+" << row.drop.length);
        dragging->tracking = row.tracking;
        dragging->drop = row.drop;
        scriveltest::DrawingBitmap bitmap(200, 240);
        // Not active and in no window: only a drop caret can show.
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawCaret(false, nullptr, &state); });
        const std::vector<int> columns = bitmap.inkedColumns(int(caret.midY()));
        if (row.shown) {
            ASSERT_EQ(columns.size(), 1u);
            EXPECT_NEAR(float(columns[0]), caret.minX(), 1.0f);
        } else {
            EXPECT_TRUE(columns.empty());
        }
    }
}

TEST_F(KRWPContainerDropCaretTest, TheRangeADragWouldReplaceIsFramedInTheDropColour)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    auto* dragging = static_cast<DraggingTestController*>(controller.get());
    const Rect word = line(0).rectForLineRange({6, 5}, container, true);
    const int y = int(word.midY());
    const struct {
        bool tracking;
        Range drop;
        bool framed;
    } rows[] = {
        {true, {6, 5}, true},
        {true, {6, 0}, false},
        {false, {6, 5}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tracking << " " << row.drop.length);
        dragging->tracking = row.tracking;
        dragging->drop = row.drop;
        scriveltest::DrawingBitmap bitmap(200, 240);
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->pDrawFramedDropRangeWithDrawingState(&state); });
        const std::vector<int> columns = bitmap.inkedColumns(y);
        if (!row.framed) {
            EXPECT_TRUE(columns.empty());
            continue;
        }
        EXPECT_EQ(columns, (std::vector<int>{int(std::round(word.minX())), int(std::round(word.maxX()))}));
        const QRgb side = bitmap.pixel(columns.front(), y);
        EXPECT_EQ(qRed(side), 0);
        EXPECT_NEAR(qGreen(side), 125, 1);
        EXPECT_EQ(qBlue(side), 255);
    }
}

/// A field that draws its own selection highlight and records being asked to.
class SelfHighlightingField : public KRWPSmartField {
    TV_OBJECT(SelfHighlightingField)
public:
    static Ref<SelfHighlightingField> make() { return Ref<SelfHighlightingField>::adopt(new SelfHighlightingField); }
    void customHiliteWithContainer(KRWPContainer* container, const KRWPBaseSelection* selection,
                                   Range fieldRange) override
    {
        ++asked;
        lastRange = fieldRange;
        selectionHadField = selection && selection->containsCharacterAtIndex(fieldRange.location);
    }
    int asked = 0;
    Range lastRange = Range::notFound();
    bool selectionHadField = true;

protected:
    SelfHighlightingField() = default;
    ~SelfHighlightingField() override = default;
};

TV_DEFINE_CLASS(SelfHighlightingField, KRWPSmartField)

/// A controller whose one field highlights itself.
class SpecialFieldController : public KRWPController {
    TV_OBJECT(SpecialFieldController)
public:
    static Ref<SpecialFieldController> make(KRWPStorage* text)
    {
        Ref<SpecialFieldController> controller = Ref<SpecialFieldController>::adopt(new SpecialFieldController);
        text->setController(controller.get());
        return controller;
    }
    std::vector<Ref<KRWPSmartField>> fieldsWithSpecialSelectionsForRange(Range, const KRWPBaseSelection*,
                                                                        Ref<KRWPBaseSelection>* outSelection) override
    {
        if (!field)
            return {};
        *outSelection = KRWPBaseSelection::make(field->findRange());
        return {field};
    }
    Ref<SelfHighlightingField> field;

protected:
    SpecialFieldController() = default;
    ~SpecialFieldController() override = default;
};

TV_DEFINE_CLASS(SpecialFieldController, KRWPController)

class KRWPContainerSpecialFieldTest : public KRWPContainerSelectionDrawingTest {
protected:
    Ref<KRWPController> makeController(KRWPStorage* text) override { return SpecialFieldController::make(text); }
};

TEST_F(KRWPContainerSpecialFieldTest, AFieldWithItsOwnHighlightIsLeftOutOfThePlainOne)
{
    layOut(QStringLiteral("Hello world"), kSelectionFrame);
    auto* special = static_cast<SpecialFieldController*>(controller.get());
    special->field = SelfHighlightingField::make();
    storage->addSmartField(special->field.get(), {0, 5});
    ASSERT_EQ(special->field->findRange(), (Range{0, 5}));
    const Ref<KRWPSelection> selection = KRWPSelection::create(Range{0, 11}, controller.get());
    scriveltest::DrawingBitmap bitmap(200, 240);
    drawInto(bitmap, [&](KRWPDrawingState& state) {
        container->drawSelection(selection.get(), kSelectionFrame, &state, true);
    });
    const Rect field = line(0).rectForLineRange({0, 5}, container, true);
    const Rect rest = line(0).rectForLineRange({6, 5}, container, true);
    EXPECT_EQ(bitmap.alpha(int(field.midX()), int(field.midY())), 0) << "the field's characters are not filled";
    EXPECT_EQ(qRed(bitmap.pixel(int(rest.midX()), int(rest.midY()))), 212);
    EXPECT_EQ(special->field->asked, 1);
    EXPECT_EQ(special->field->lastRange, (Range{0, 5}));
    EXPECT_FALSE(special->field->selectionHadField) << "the field gets the selection without itself";
}

/// A floating drawable at a fixed place that records what it is asked to draw.
class MarkedGraphic : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(MarkedGraphic)
public:
    static Ref<MarkedGraphic> make(const Rect& frame)
    {
        Ref<MarkedGraphic> graphic = Ref<MarkedGraphic>::adopt(new MarkedGraphic);
        graphic->frame = frame;
        return graphic;
    }
    bool isAnchored() const override { return true; }
    Size attachmentSize() const override { return frame.size; }
    void scaleToAlmostMaximumSize(Size, KRWPContainer*, const Font*) override {}
    Rect frameInContainer(KRWPContainer*) const override { return frame; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }
    void drawHighlightInContainer(KRWPContainer*, std::uint32_t, KRRCanvas*, const Rect&) override { ++highlights; }
    void drawHandlesInContainer(KRWPContainer*, std::uint32_t, KRRCanvas*, const Rect&) override { ++handles; }

    Rect frame;
    int highlights = 0;
    int handles = 0;

protected:
    MarkedGraphic() = default;
    ~MarkedGraphic() override = default;
};

TV_DEFINE_CLASS(MarkedGraphic, KRWPAttachment)

TEST_F(KRWPContainerSelectionDrawingTest, SelectedFloatingGraphicsDrawTheirHighlightOrHandles)
{
    layOut(QStringLiteral("Hello world and more"), kSelectionFrame);
    Ref<MarkedGraphic> graphic = MarkedGraphic::make(Rect::makeXYWH(40, 150, 30, 40));
    storage->insertAttachmentOrFootnote(graphic.get(), 8);
    manager->layoutAll(0);
    ASSERT_TRUE(container->anchoredRange().contains(8));
    const struct {
        Range selected;
        Rect dirty;
        std::uint32_t flags;
        int highlights;
        int handles;
    } rows[] = {
        {{7, 3}, kSelectionFrame, KRWPLineFragment::DrawAttachmentHighlights, 1, 0},
        {{7, 3}, kSelectionFrame, KRWPLineFragment::DrawAttachmentHandles, 0, 1},
        {{0, 3}, kSelectionFrame, KRWPLineFragment::DrawAttachmentHandles, 0, 0},
        // A dirty rectangle that misses the graphic leaves it alone.
        {{7, 3}, Rect::makeXYWH(20, 20, 50, 20), KRWPLineFragment::DrawAttachmentHandles, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.selected.location << " flags " << row.flags);
        graphic->highlights = 0;
        graphic->handles = 0;
        const Ref<KRWPSelection> selection = KRWPSelection::create(row.selected, controller.get());
        scriveltest::DrawingBitmap bitmap(200, 240);
        drawInto(bitmap, [&](KRWPDrawingState& state) {
            container->drawAttachmentSelection(selection.get(), row.dirty, &state, row.flags);
        });
        EXPECT_EQ(graphic->highlights, row.highlights);
        EXPECT_EQ(graphic->handles, row.handles);
    }
}

} // namespace
