#include "KRCBorderedLayer.h"
#include "KRCImageCollectionCocoaItem.h"
#include "KRCImageCollectionLayerItem.h"
#include "KRCImageCollectionTestSupport.h"
#include "KRCImageCollectionView.h"
#include "KRCFillView.h"

#include "TestSupport.h"

#include "Accessibility.h"
#include "ArrayController.h"
#include "GraphicsContext.h"
#include "Window.h"
#include "Bindings.h"
#include "Event.h"
#include "Layer.h"
#include "TextLayer.h"

#include "BezierPath.h"
#include "Color.h"
#include "IndexSet.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

/// Records what reaches it: key presses passed on, and choose actions with their sender.
class ImageCollectionViewTestResponder : public Responder {
    TV_OBJECT(ImageCollectionViewTestResponder)
public:
    void keyDown(Event* event) override { keys << event->charactersIgnoringModifiers(); }
    void choose(Object* sender) { chosenBy.push_back(sender); }

    QStringList keys;
    std::vector<Object*> chosenBy;

protected:
    ~ImageCollectionViewTestResponder() override = default;
};
TV_DEFINE_CLASS(ImageCollectionViewTestResponder, Responder)

[[maybe_unused]] const bool imageCollectionViewTestActions = [] {
    Responder::addActionMethod<ImageCollectionViewTestResponder>("choose:", &ImageCollectionViewTestResponder::choose);
    return true;
}();

Ref<Event> imageCollectionViewTestClick(KRCImageCollectionView* view, Point point, int clicks = 1)
{
    return Event::makeMouseEvent(EventType::LeftMouseDown, view->convertPointToView(point, nullptr), 0, 0, 0, 0, clicks);
}

Ref<Event> imageCollectionViewTestKey(const QString& characters)
{
    return Event::makeKeyEvent(EventType::KeyDown, Point{}, 0, 0, 0, characters, characters, false, 0);
}

} // namespace

TEST(KRCImageCollectionViewTest, LaysOutColumnsRowsAndPaddingsInBothPresentations)
{
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "layers");
        ImageCollectionTestHost host(drawn);
        EXPECT_EQ(host.view->isUsingLayers(), !drawn);
        host.setSquareInfos(10);
        KRCImageCollectionView* view = host.view.get();
        EXPECT_EQ(view->columnCount(), 4u);
        EXPECT_EQ(view->rowCount(), 3u);
        EXPECT_EQ(view->horizontalPadding(), 40);
        EXPECT_EQ(view->verticalSelectionPadding(), 9);
        const float centres[] = {115, 305, 495, 685};
        for (std::size_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const Rect frame = view->items()[i]->imageFrame();
            EXPECT_EQ(frame.origin.x + frame.size.width / 2, centres[i % 4]);
        }
        // Rows: 24 margin, then 150 of picture and 60 of padding a row; pictures stand on their
        // row's base line, the last row holds items 8 and 9 in the first two columns.
        ASSERT_EQ(view->rowBoundaries().size(), 3u);
        EXPECT_EQ(view->rowBoundaries()[0], 24);
        EXPECT_EQ(view->rowBoundaries()[1], 234);
        EXPECT_EQ(view->rowBoundaries()[2], 444);
        EXPECT_EQ(view->items()[8]->imageFrame().origin.y, 444);
        EXPECT_EQ(view->items()[9]->imageFrame().origin.x, 305 - 75);
        // Under the last row: reflection and margin in layer mode, the title box and margin drawn.
        EXPECT_EQ(view->frame().size.height, drawn ? 444 + 150 + 51 + 24 : 444 + 150 + 46 + 24);
    }
}

TEST(KRCImageCollectionViewTest, HitTestingFindsTheItemAboveHalfTheSelectionPadding)
{
    ImageCollectionTestHost host(true);
    // With no items a point hits nothing (rather than an index below zero), and a click selects
    // nothing.
    EXPECT_EQ(host.view->itemIndexForPoint(Point{10, 10}), Range::NotFound);
    EXPECT_EQ(host.view->visibleItemRange(), Range::make(0, 0));
    host.view->mouseDown(imageCollectionViewTestClick(host.view.get(), Point{10, 10}).get());
    host.view->setSelectionIndex(Range::NotFound);
    host.setSquareInfos(10);
    KRCImageCollectionView* view = host.view.get();
    struct Case {
        Point point;
        std::uint32_t item;
    };
    const Case cases[] = {
        {{115, 100}, 0},
        {{0, 0}, 0},         // above the first row's pictures: the first row
        {{700, 10}, 3},
        {{305, 234 - 4}, 5}, // within half the selection padding over row 1
        {{305, 234 - 4.5f}, 5},
        {{305, 234 - 5}, 1}, // further up the gap: the upper row
        {{700, 500}, 9},     // right of the last item of the short last row
        {{5000, 5000}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(view->itemIndexForPoint(c.point), c.item);
    }
    view->mouseDown(imageCollectionViewTestClick(view, Point{700, 500}).get());
    EXPECT_EQ(view->selectionIndex(), 9u);
}

TEST(KRCImageCollectionViewTest, NarrowClipViewStillLaysOutOneColumn)
{
    ImageCollectionTestHost host(true, 100, 600);
    host.setSquareInfos(3);
    EXPECT_EQ(host.view->columnCount(), 1u);
    EXPECT_EQ(host.view->rowCount(), 3u);
    EXPECT_EQ(host.view->itemIndexForPoint(Point{50, 10000}), 2u);
    host.view->setSelectionIndex(2);
    host.view->scrollSelectionToVisible();
    EXPECT_EQ(host.view->selectionIndex(), 2u);
}

TEST(KRCImageCollectionViewTest, SelectionFromInfosKeysAndClicks)
{
    ImageCollectionTestHost host(true);
    auto infos = host.setSquareInfos(10);
    KRCImageCollectionView* view = host.view.get();
    EXPECT_EQ(view->selectionIndex(), Range::NotFound);
    auto selected = [view](std::size_t i) {
        return static_cast<KRCImageCollectionCocoaItem*>(view->items()[i].get())->isSelected();
    };

    // With no selection the arrows do nothing.
    view->moveRight(nullptr);
    EXPECT_EQ(view->selectionIndex(), Range::NotFound);

    struct Move {
        std::uint32_t from;
        void (KRCImageCollectionView::*move)(Object*);
        std::uint32_t to;
    };
    const Move moves[] = {
        {9, &KRCImageCollectionView::moveRight, 9}, // the last item
        {0, &KRCImageCollectionView::moveLeft, 0},  // the first
        {2, &KRCImageCollectionView::moveUp, 2},    // the first row
        {6, &KRCImageCollectionView::moveDown, 6},  // nothing below
        {3, &KRCImageCollectionView::moveRight, 4}, // reading order runs on into the next row
        {5, &KRCImageCollectionView::moveUp, 1},
        {5, &KRCImageCollectionView::moveDown, 9},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.from);
        view->setSelectionIndex(m.from);
        (view->*m.move)(nullptr);
        EXPECT_EQ(view->selectionIndex(), m.to);
        EXPECT_TRUE(selected(m.to));
    }

    // The arrow keys reach the moves through the key bindings.
    view->setSelectionIndex(4);
    view->keyDown(imageCollectionViewTestKey(QString(QChar(char16_t(0xF703)))).get()); // right arrow
    EXPECT_EQ(view->selectionIndex(), 5u);
    EXPECT_FALSE(selected(4));

    // Return, enter, tab and back-tab go to the next responder.
    Ref<ImageCollectionViewTestResponder> next = makeRef<ImageCollectionViewTestResponder>();
    view->setNextResponder(next.get());
    for (char16_t key : {char16_t(13), char16_t(3), char16_t(9), char16_t(25)})
        view->keyDown(imageCollectionViewTestKey(QString(QChar(key))).get());
    EXPECT_EQ(next->keys.size(), 4);
    EXPECT_EQ(view->selectionIndex(), 5u);

    // New infos clear the selection and reuse the items made before.
    KRCImageCollectionItem* first = view->items()[0].get();
    std::vector<Ref<Object>> again{infos[0]};
    view->setInfos(Array::make(std::move(again)).get());
    EXPECT_EQ(view->items()[0].get(), first);
    EXPECT_EQ(view->selectionIndex(), Range::NotFound);
    EXPECT_FALSE(selected(0));
}

TEST(KRCImageCollectionViewTest, OutOfRangeSelectionIsReportedAndSelectsNothing)
{
    ImageCollectionTestHost host(true);
    host.setSquareInfos(3);
    host.view->setSelectionIndex(1);
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    host.view->setSelectionIndex(7);
    EXPECT_EQ(host.view->selectionIndex(), Range::NotFound);
    EXPECT_TRUE(host.view->selectedImageWithFullSize(false).isNull());
    EXPECT_EQ(host.view->selectedImageScreenFrame(), Rect::zero());
    for (const Ref<KRCImageCollectionItem>& item : host.view->items())
        EXPECT_FALSE(static_cast<KRCImageCollectionCocoaItem*>(item.get())->isSelected());
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Invalid selection index")));
}

TEST(KRCImageCollectionViewTest, DoubleClickChoosesAndTheUsersChoiceGoesThroughTheBinding)
{
    ImageCollectionTestHost host(true);
    auto infos = host.setSquareInfos(6);
    KRCImageCollectionView* view = host.view.get();
    Ref<ImageCollectionViewTestResponder> target = makeRef<ImageCollectionViewTestResponder>();

    // No choose target: a double-click only selects.
    view->mouseDown(imageCollectionViewTestClick(view, Point{115, 100}, 2).get());
    EXPECT_EQ(view->selectionIndex(), 0u);

    view->setChooseTarget(target.get(), Selector("choose:"));
    view->mouseDown(imageCollectionViewTestClick(view, Point{305, 100}, 1).get());
    EXPECT_TRUE(target->chosenBy.empty());
    view->mouseDown(imageCollectionViewTestClick(view, Point{305, 100}, 2).get());
    ASSERT_EQ(target->chosenBy.size(), 1u);
    EXPECT_EQ(target->chosenBy[0], view);

    std::vector<Ref<Object>> objects(infos.begin(), infos.end());
    Ref<ArrayController> controller = ArrayController::create(Array::make(std::move(objects)).get());
    bind(view, "selectionIndex", controller.get(), "selectionIndex");
    view->mouseDown(imageCollectionViewTestClick(view, Point{495, 300}).get());
    EXPECT_EQ(controller->selectionIndex(), 6u - 1); // the short last row's last item
    EXPECT_EQ(view->selectionIndex(), 5u);
    view->moveLeft(nullptr);
    EXPECT_EQ(controller->selectionIndex(), 4u);
    EXPECT_EQ(view->selectionIndex(), 4u);
    unbind(view, "selectionIndex");
}

TEST(KRCImageCollectionViewTest, DrawnItemPlacesPictureReflectionTitleAndSelection)
{
    ImageCollectionTestHost host(true);
    std::vector<Ref<Object>> objects{makeRef<ImageCollectionTestInfo>(1000, 500)};
    host.view->setInfos(Array::make(std::move(objects)).get());
    auto* item = static_cast<KRCImageCollectionCocoaItem*>(host.view->items().at(0).get());
    item->layoutAtCenterX(115, 300);
    EXPECT_EQ(item->imageFrame(), Rect::makeXYWH(40, 225, 150, 75));
    EXPECT_EQ(item->reflectionFrame(), Rect::makeXYWH(40, 301, 150, 45));
    EXPECT_EQ(item->titleFrame(), Rect::makeXYWH(31, 310, 168, 41));
    EXPECT_EQ(item->selectionFrame(), Rect::makeXYWH(36, 221, 158, 83));
    EXPECT_EQ(item->mainContentFrame(), Rect::makeXYWH(31, 225, 168, 126));
    // The fade over drawn reflections: opaque in its first row (the far edge once drawn into the
    // flipped reflection box), at the top alpha in its last (next to the picture).
    const QImage fade = KRCImageCollectionCocoaItem::shadowImage();
    ASSERT_EQ(fade.size(), QSize(300, 90));
    EXPECT_NEAR(qAlpha(fade.pixel(10, 0)), 255, 3);
    EXPECT_NEAR(qAlpha(fade.pixel(10, 89)), KRCImageCollectionItem::reflectionTopAlpha() * 255, 3);
    // The selection outline runs 2.5 outside the picture, so its 3-point line ends 4 outside.
    Ref<BezierPath> path = KRCImageCollectionCocoaItem::selectionPath(item->imageFrame());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->bounds(), Rect::makeXYWH(37.5f, 222.5f, 155, 80));
}

TEST(KRCImageCollectionViewTest, LayerItemKeepsOneSelectionLayerAndHangsItsReflection)
{
    ImageCollectionTestHost host(false);
    std::vector<Ref<Object>> objects{makeRef<ImageCollectionTestInfo>(1000, 500)};
    host.view->setInfos(Array::make(std::move(objects)).get());
    auto* item = static_cast<KRCImageCollectionLayerItem*>(host.view->items().at(0).get());
    Layer* root = host.view->rootLayer();
    ASSERT_TRUE(root);
    auto selectionLayers = [root, item] {
        return std::count_if(root->sublayers().begin(), root->sublayers().end(),
                             [item](const Ref<Layer>& layer) { return layer.get() == item->selectionLayer(); });
    };
    EXPECT_EQ(root->sublayers().size(), 3u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        item->setSelected(true);
        item->setSelected(true);
        EXPECT_EQ(selectionLayers(), 1);
        EXPECT_EQ(root->sublayers().size(), 4u);
        item->setSelected(false);
        EXPECT_EQ(item->selectionLayer(), nullptr);
        EXPECT_EQ(root->sublayers().size(), 3u);
    }

    // Placed at 115 on base line 300 of the layer tree (y up): the picture stands on the line,
    // the reflection hangs one point under it, the title ten under it.
    item->layoutAtCenterX(115, 300);
    EXPECT_EQ(item->imageLayer()->frame(), Rect::makeXYWH(40, 300, 150, 75));
    EXPECT_EQ(item->reflectionLayer()->frame(), Rect::makeXYWH(40, 299 - 45, 150, 45));
    EXPECT_EQ(item->titleLayer()->frame(), Rect::makeXYWH(31, 290 - 41, 168, 41));
    // The mirrored picture's bottom row lies at the top of the reflection box.
    EXPECT_EQ(item->reflectionImageLayer()->frame(), Rect::makeXYWH(0, 45 - 75, 150, 75));
    EXPECT_EQ(item->reflectionImageLayer()->convertPointToSuperlayer(Point{0, 45 - 75}), (Point{0, 45}));
    // The layer fade is the other way up: its top row lies next to the picture.
    const QImage fade = KRCImageCollectionLayerItem::shadowImage();
    ASSERT_EQ(fade.size(), QSize(300, 90));
    EXPECT_NEAR(qAlpha(fade.pixel(10, 0)), KRCImageCollectionItem::reflectionTopAlpha() * 255, 3);
    EXPECT_NEAR(qAlpha(fade.pixel(10, 89)), 255, 3);
    EXPECT_EQ(item->gradientLayer()->contents().size(), fade.size());
    ASSERT_TRUE(item->imageCornerLayer());
    EXPECT_EQ(item->imageCornerLayer()->frame(), Rect::makeXYWH(149, 74, 1, 1));

    // Hidden while selected, shown again: unselected until told otherwise.
    item->setSelected(true);
    item->setHidden(true);
    EXPECT_TRUE(root->sublayers().empty());
    item->setHidden(false);
    EXPECT_EQ(root->sublayers().size(), 3u);
    EXPECT_EQ(item->selectionLayer(), nullptr);
}

TEST(KRCImageCollectionViewTest, BothPresentationsDrawThePictureUprightOverItsFadingReflection)
{
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "layers");
        ImageCollectionTestHost host(drawn);
        // Top half red, bottom half green, so an upside-down picture shows.
        QImage picture(300, 300, QImage::Format_ARGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                picture.setPixel(x, y, y < 150 ? 0xFFFF0000 : 0xFF00FF00);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        std::vector<Ref<Object>> objects{makeRef<ImageCollectionTestPictureInfo>(png)};
        host.view->setInfos(Array::make(std::move(objects)).get());
        host.view->waitUntilVisibleItemsAreUpdated();
        const Rect frame = host.view->items().at(0)->imageFrame();
        ASSERT_EQ(frame.size, (Size{150, 150}));

        const Rect b = host.view->bounds();
        QImage drawnImage;
        host.view->cacheDisplayInRect(b, drawnImage);
        // As on screen: the view's y is the bitmap's row.
        const int x = int(frame.origin.x + 75);
        const QRgb top = drawnImage.pixel(x, int(frame.origin.y + 20));
        const QRgb bottom = drawnImage.pixel(x, int(frame.maxY() - 20));
        EXPECT_GT(qRed(top), 200);
        EXPECT_GT(qGreen(bottom), 200);
        // Under the picture its bottom (green) shows mirrored, covered by the fade (made once for
        // the process from the first view's background, so its colour is not fixed here).
        const QRgb reflection = drawnImage.pixel(x, int(frame.maxY() + 5));
        EXPECT_GT(qGreen(reflection), qRed(reflection));
        EXPECT_NE(reflection, 0xFF00FF00u);
    }
}

TEST(KRCImageCollectionViewTest, ZoomKeepsTheSelectedItemInTheMiddle)
{
    ImageCollectionTestHost host(true, 800, 300);
    host.setSquareInfos(20);
    KRCImageCollectionView* view = host.view.get();
    view->setSelectionIndex(13); // scrolled into view, as nothing was selected
    ASSERT_TRUE(view->visibleItemRange().contains(13));
    view->setImageHeight(120);
    const Rect frame = view->items()[13]->mainContentFrame();
    const Rect visible = host.scrollView->contentView()->documentVisibleRect();
    EXPECT_NEAR(visible.origin.y + visible.size.height / 2, frame.origin.y + frame.size.height / 2, 0.5);
    view->doneChangingImageHeight();
    EXPECT_EQ(view->focusedIndex(), 13u);
}

TEST(KRCImageCollectionViewTest, LateSettingsAreReportedAndStillTakeEffect)
{
    ImageCollectionTestHost host(true);
    host.setSquareInfos(4);
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    host.view->setReflectionFraction(0.5f);
    host.view->setImageHeight(150);
    // The reflection of 75 now sets the row gap: 75 + 1 + 6.
    EXPECT_EQ(host.view->verticalSelectionPadding(), 82 - 51);
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral("reflectionFraction can't be set dynamically. Set before setting imageHeight")));
}

TEST(KRCImageCollectionViewTest, OutOfItsWindowTheViewIgnoresInfosAndStopsItsQueue)
{
    ImageCollectionTestHost host(true);
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 800, 600), WindowStyle::Titled);
    window->contentView()->addSubview(host.scrollView.get());
    EXPECT_TRUE(host.view->isEnabled());
    ASSERT_TRUE(host.view->updateQueue());
    host.scrollView->removeFromSuperview();
    EXPECT_FALSE(host.view->isEnabled());
    EXPECT_EQ(host.view->updateQueue(), nullptr);
    host.setSquareInfos(3);
    EXPECT_TRUE(host.view->items().empty());
    window->contentView()->addSubview(host.scrollView.get());
    EXPECT_TRUE(host.view->isEnabled());
    host.setSquareInfos(3);
    EXPECT_EQ(host.view->items().size(), 3u);
    host.scrollView->removeFromSuperview();
}

TEST(KRCImageCollectionViewTest, AnswersAccessibilityAsAGrid)
{
    ImageCollectionTestHost host(true);
    host.setSquareInfos(6);
    KRCImageCollectionView* view = host.view.get();
    EXPECT_FALSE(view->accessibilityIsIgnored());
    auto string = [](const Ref<Object>& value) {
        auto* text = dynamic_cast<String*>(value.get());
        return text ? text->string() : QString();
    };
    auto count = [](const Ref<Object>& value) {
        auto* array = dynamic_cast<Array*>(value.get());
        return array ? int(array->count()) : -1;
    };
    EXPECT_EQ(string(view->accessibilityAttributeValue(AccessibilityAttribute::Role)), AccessibilityRole::Grid);
    EXPECT_EQ(objectCast<Number>(view->accessibilityAttributeValue(AccessibilityAttribute::RowCount))->unsignedIntValue(), 2u);
    EXPECT_EQ(objectCast<Number>(view->accessibilityAttributeValue(AccessibilityAttribute::ColumnCount))->unsignedIntValue(), 4u);
    EXPECT_EQ(count(view->accessibilityAttributeValue(AccessibilityAttribute::Children)), 6);
    EXPECT_EQ(count(view->accessibilityAttributeValue(AccessibilityAttribute::SelectedChildren)), 0);
    EXPECT_TRUE(view->accessibilityIsAttributeSettable(AccessibilityAttribute::SelectedChildren));
    EXPECT_FALSE(view->accessibilityIsAttributeSettable(AccessibilityAttribute::RowCount));

    std::vector<Ref<Object>> chosen{view->items()[4]};
    view->accessibilitySetValue(Array::make(std::move(chosen)).get(), AccessibilityAttribute::SelectedChildren);
    EXPECT_EQ(view->selectionIndex(), 4u);
    EXPECT_EQ(count(view->accessibilityAttributeValue(AccessibilityAttribute::SelectedChildren)), 1);

    KRCImageCollectionItem* item = view->items()[2].get();
    EXPECT_EQ(string(item->accessibilityAttributeValue(AccessibilityAttribute::Role)), AccessibilityRole::Image);
    EXPECT_EQ(string(item->accessibilityAttributeValue(AccessibilityAttribute::Description)), QStringLiteral("2"));
    EXPECT_EQ(item->accessibilityAttributeValue(AccessibilityAttribute::Parent).get(), view);
    EXPECT_FALSE(item->accessibilityIsAttributeSettable(AccessibilityAttribute::Description));
}

TEST(KRCImageCollectionViewTest, FillViewIsOpaqueOnlyWithAnOpaqueColour)
{
    Ref<KRCFillView> fill = KRCFillView::create(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_FALSE(fill->isOpaque());
    fill->setNeedsDisplay(false);
    Ref<Color> grey = Color::calibratedWhite(0.5f, 1);
    fill->setFillColor(grey.get());
    EXPECT_TRUE(fill->isOpaque());
    EXPECT_TRUE(fill->needsDisplay());
    fill->setNeedsDisplay(false);
    fill->setFillColor(grey.get()); // the colour it holds: nothing to redraw
    EXPECT_FALSE(fill->needsDisplay());
    fill->setFillColor(Color::calibratedWhite(0.5f, 0.5f).get());
    EXPECT_FALSE(fill->isOpaque());
    QImage drawn(10, 10, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&drawn);
        fill->displayRectIgnoringOpacity(fill->bounds(), *context);
    }
    EXPECT_NEAR(qAlpha(drawn.pixel(5, 5)), 128, 1);
}
