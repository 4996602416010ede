#include "HUDButtonCell.h"
#include "HUDCentering.h"
#include "HUDCheckBox.h"
#include "HUDCheckBoxCell.h"
#include "HUDDivider.h"
#include "HUDImageButton.h"
#include "HUDPopUpButton.h"
#include "HUDPopUpButtonCell.h"
#include "HUDScroller.h"
#include "KRCScaledWidget.h"

#include "Application.h"
#include "Bundle.h"
#include "Event.h"
#include "Image.h"
#include "KRUImageAdditions.h"
#include "Menu.h"
#include "RunLoop.h"
#include "Timer.h"
#include "Window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An action target that counts what it hears.
class HUDControlsCounter : public Object {
    TV_OBJECT(HUDControlsCounter)
public:
    HUDControlsCounter()
    {
        static const bool added = [] {
            staticClass().addMethod(Selector("step:"), [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<HUDControlsCounter&>(self).count;
                return nullptr;
            });
            return true;
        }();
        (void)added;
    }
    int count = 0;

protected:
    ~HUDControlsCounter() override = default;
};
TV_DEFINE_CLASS(HUDControlsCounter, Object)

Ref<Image> hudControlsSolidImage(int w, int h)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    return Image::make(pixels);
}

} // namespace

TEST(HUDCenteringTest, CentresOverRectanglesAndPoints)
{
    const Rect ten = Rect::makeXYWH(7, 9, 10, 4);
    struct Case {
        Rect result;
        Rect expected;
    } cases[] = {
        {HorzCenterRectOverRect(ten, Rect::makeXYWH(0, 0, 15, 5), false), Rect::makeXYWH(2.5f, 9, 10, 4)},
        {HorzCenterRectOverRect(ten, Rect::makeXYWH(0, 0, 15, 5), true), Rect::makeXYWH(3, 9, 10, 4)},
        {VertCenterRectOverRect(ten, Rect::makeXYWH(0, 0, 15, 5), false), Rect::makeXYWH(7, 0.5f, 10, 4)},
        {VertCenterRectOverRect(ten, Rect::makeXYWH(0, 0, 15, 5), true), Rect::makeXYWH(7, 1, 10, 4)},
        {CenterRectOverPoint(Rect::makeXYWH(40, 40, 5, 5), Point{0, 0}, false), Rect::makeXYWH(-2.5f, -2.5f, 5, 5)},
        {CenterRectOverPoint(Rect::makeXYWH(40, 40, 5, 5), Point{0, 0}, true), Rect::makeXYWH(-3, -3, 5, 5)},
        {CenterRectOverRect(Rect::makeXYWH(0, 0, 4, 2), Rect::makeXYWH(10, 10, 9, 9), false), Rect::makeXYWH(12.5f, 13.5f, 4, 2)},
        {HorzCenterRectOverRect1(ten, Rect::makeXYWH(0, 0, 15, 5), true), Rect::makeXYWH(3, 9, 10, 4)},
        {VerticalCenterRectOverRect1(ten, Rect::makeXYWH(0, 0, 15, 5), false), Rect::makeXYWH(7, 0.5f, 10, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.result.origin.x << " " << c.result.origin.y;
}

TEST(HUDButtonCellTest, RepeatsTheFillAndCutsTheLastPiece)
{
    Ref<HUDButtonCell> cell = HUDButtonCell::createTextCell(QStringLiteral("OK"));
    // The caps are 8 wide and the fill 10: a 41-wide frame leaves a 25-point gap.
    const std::vector<HUDButtonCell::Piece> pieces = cell->piecesForFrame(Rect::makeXYWH(0, 0, 41, 22), false);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].at, (Point{0, 0}));
    EXPECT_EQ(pieces[1].at, (Point{33, 0}));
    const float widths[3] = {10, 10, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[2 + i].at.x, 8 + 10 * i);
        EXPECT_FLOAT_EQ(pieces[2 + i].width, widths[i]);
    }
    // In a flipped view the pictures stand on the frame's bottom edge.
    EXPECT_FLOAT_EQ(cell->piecesForFrame(Rect::makeXYWH(0, 5, 41, 22), true)[0].at.y, 27);
    // Narrower than both caps: they overlap and no fill is drawn.
    const std::vector<HUDButtonCell::Piece> narrow = cell->piecesForFrame(Rect::makeXYWH(0, 0, 12, 22), false);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_FLOAT_EQ(narrow[1].at.x, 4);
    // Pressed, the other set is used.
    const Image* normal = pieces[0].image;
    cell->setHighlighted(true);
    EXPECT_NE(cell->piecesForFrame(Rect::makeXYWH(0, 0, 41, 22), false)[0].image, normal);
    EXPECT_EQ(cell->drawingRectForBounds(Rect::makeXYWH(0, 0, 41, 22)).origin.y,
              static_cast<ButtonCell&>(*cell).ButtonCell::drawingRectForBounds(Rect::makeXYWH(0, 0, 41, 22)).origin.y + 1);
}

TEST(HUDButtonCellTest, TakesTheSettingsOfTheCellItReplaces)
{
    Ref<ButtonCell> read = ButtonCell::createTextCell(QStringLiteral("Apply"));
    Ref<HUDControlsCounter> target = makeRef<HUDControlsCounter>();
    read->setTarget(target.get());
    read->setAction(Selector("step:"));
    read->setKeyEquivalent(QStringLiteral("\r"));
    read->setImagePosition(ImagePosition::ImageLeft);
    Ref<HUDButtonCell> cell = HUDButtonCell::createWithCell(*read);
    EXPECT_EQ(cell->title(), QStringLiteral("Apply"));
    EXPECT_EQ(cell->target(), target.get());
    EXPECT_EQ(cell->action(), Selector("step:"));
    EXPECT_EQ(cell->keyEquivalent(), QStringLiteral("\r"));
    EXPECT_EQ(cell->imagePosition(), ImagePosition::ImageLeft);
    EXPECT_EQ(cell->buttonType(), ButtonType::MomentaryChange);
    EXPECT_FALSE(cell->isBordered());
}

TEST(HUDCheckBoxTest, ChoosesItsPictureByStateAndCentresIt)
{
    Ref<ButtonCell> read = ButtonCell::createTextCell(QStringLiteral("Mask"));
    Ref<HUDCheckBox> box = HUDCheckBox::createFromInterface(Rect::makeXYWH(0, 0, 80, 20), *read);
    auto* cell = dynamic_cast<HUDCheckBoxCell*>(box->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(box->title(), QStringLiteral("Mask"));
    EXPECT_EQ(cell->buttonType(), ButtonType::Toggle);
    EXPECT_EQ(cell->controlSize(), ControlSize::Small);
    const Bundle* bundle = Bundle::forClass(HUDCheckBoxCell::staticClass()).get();
    EXPECT_EQ(cell->currentImage(), imageNamedInBundle(QStringLiteral("HUD-Checkbox_Off-N"), bundle).get());
    cell->setState(CellState::On);
    cell->setHighlighted(true);
    EXPECT_EQ(cell->currentImage(), imageNamedInBundle(QStringLiteral("HUD-Checkbox_On-P"), bundle).get());
    // 14-high picture in a 20-high frame at y 0: (20 - 3) + 1.
    EXPECT_EQ(cell->imagePointForFrame(Rect::makeXYWH(0, 0, 80, 20)), (Point{2, 18}));
}

TEST(HUDPopUpButtonTest, KeepsTheMenuOfTheCellItReplaces)
{
    Ref<PopUpButtonCell> read = PopUpButtonCell::create(QString(), false);
    read->addItemsWithTitles({QStringLiteral("Normal"), QStringLiteral("Multiply")});
    Ref<HUDPopUpButton> button = HUDPopUpButton::createFromInterface(Rect::makeXYWH(0, 0, 120, 18), *read);
    auto* cell = dynamic_cast<HUDPopUpButtonCell*>(button->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->itemTitles(), (QStringList{QStringLiteral("Normal"), QStringLiteral("Multiply")}));
    EXPECT_NE(cell->menu(), read->menu());
    EXPECT_EQ(cell->controlSize(), ControlSize::Small);
}

TEST(HUDDividerTest, DrawsAHairlineAlongTheLongerSide)
{
    EXPECT_EQ(HUDDivider::lineRectForRect(Rect::makeXYWH(0, 0, 100, 1)), Rect::makeXYWH(0, 0, 100, 1));
    EXPECT_EQ(HUDDivider::lineRectForRect(Rect::makeXYWH(0, 0, 1, 100)), Rect::makeXYWH(0, 0, 1, 100));
    EXPECT_EQ(HUDDivider::lineRectForRect(Rect::makeXYWH(0, 0, 30, 30)), Rect::makeXYWH(0, 0, 1, 30));
    Ref<HUDDivider> divider = HUDDivider::create(Rect::makeXYWH(0, 0, 20, 4));
    QImage bitmap;
    divider->cacheDisplayInRect(divider->bounds(), bitmap);
    EXPECT_NEAR(qAlpha(bitmap.pixel(10, 3)), 128, 1);
    EXPECT_EQ(qAlpha(bitmap.pixel(10, 2)), 0);
}

TEST(KRCScaledWidgetTest, CutsLongDestinationsIntoPieces)
{
    const std::vector<Rect> pieces = KRCScaledWidget::tilePieces(Rect::makeXYWH(5, 0, 25000, 15), true, false);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], Rect::makeXYWH(5, 0, 10000, 15));
    EXPECT_EQ(pieces[1], Rect::makeXYWH(10005, 0, 10000, 15));
    EXPECT_EQ(pieces[2], Rect::makeXYWH(20005, 0, 5000, 15));
    EXPECT_EQ(KRCScaledWidget::tilePieces(Rect::makeXYWH(0, 0, 15, 25000), true, true).size(), 3u);
    EXPECT_EQ(KRCScaledWidget::tilePieces(Rect::makeXYWH(0, 0, 25000, 15), false, false).size(), 1u);
    EXPECT_EQ(KRCScaledWidget::tilePieces(Rect::makeXYWH(0, 0, 9999, 15), true, false).size(), 1u);
}

TEST(KRCScaledWidgetTest, SqueezesCapsIntoHalvesOfAShortWidget)
{
    Ref<Image> cap = hudControlsSolidImage(6, 11);
    Ref<Image> symbol = hudControlsSolidImage(3, 3);
    const KRCScaledWidget::Layout narrow = KRCScaledWidget::horizontalLayout(Rect::makeXYWH(0, 0, 10, 11), cap.get(), cap.get(), nullptr, false);
    EXPECT_EQ(narrow.start, Rect::makeXYWH(0, 0, 5, 11));
    EXPECT_EQ(narrow.end, Rect::makeXYWH(5, 0, 5, 11));
    EXPECT_FLOAT_EQ(narrow.middle.size.width, 0);
    const KRCScaledWidget::Layout wide = KRCScaledWidget::horizontalLayout(Rect::makeXYWH(0, 2, 40, 15), cap.get(), cap.get(), symbol.get(), false);
    EXPECT_EQ(wide.start, Rect::makeXYWH(0, 4, 6, 11));
    EXPECT_EQ(wide.middle, Rect::makeXYWH(6, 4, 28, 11));
    EXPECT_EQ(wide.symbol, Rect::makeXYWH(18, 8, 4, 3)); // (18.5, 8) widened to whole edges
    const KRCScaledWidget::Layout knob = KRCScaledWidget::verticalLayout(Rect::makeXYWH(2, 10, 11, 8), cap.get(), cap.get(), nullptr, false);
    EXPECT_EQ(knob.start, Rect::makeXYWH(4, 10, 7, 4)); // 11-high caps squeezed into halves of 8, x 4.5 widened
    EXPECT_EQ(knob.end, Rect::makeXYWH(4, 14, 7, 4));
    EXPECT_FLOAT_EQ(knob.middle.size.height, 0);
}

TEST(HUDScrollerTest, DrawsBothArrowsInTheIncrementPart)
{
    Ref<HUDScroller> scroller = HUDScroller::create(Rect::makeXYWH(0, 0, 11, 200));
    Rect down;
    Rect up;
    scroller->arrowRects(Rect::makeXYWH(0, 160, 11, 40), &down, &up);
    EXPECT_EQ(down, Rect::makeXYWH(0, 186, 11, 14));
    EXPECT_EQ(up, Rect::makeXYWH(0, 172, 11, 14));
    QImage bitmap;
    scroller->cacheDisplayInRect(scroller->bounds(), bitmap);
    EXPECT_EQ(bitmap.size(), QSize(11, 200));
}

class HUDImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        window->orderFront();
        window->makeKeyWindow();
        button = HUDImageButton::create(Rect::makeXYWH(10, 10, 20, 20));
        window->contentView()->addSubview(button.get());
        button->setTarget(counter.get());
        button->setAction(Selector("step:"));
        HUDImageButton::setClockForTesting([this] { return now; });
    }
    void TearDown() override
    {
        HUDImageButton::setClockForTesting(nullptr);
        window->orderOut();
        Application* application = Application::shared();
        application->stopPeriodicEvents();
        application->discardEventsMatchingMask(EventMask::Any, nullptr);
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }

    Ref<Event> mouse(EventType type, Point at)
    {
        return Event::makeMouseEvent(type, at, 0, 0, window->windowNumber(), 0, 1);
    }
    Ref<Event> periodic()
    {
        return Event::makeOtherEvent(EventType::Periodic, Point{}, 0, 0, 0, 0, 0, 0);
    }

    // Presses the button and feeds the script, one event a pass, setting the clock for each.
    void track(const std::vector<std::pair<double, Ref<Event>>>& script)
    {
        Application* application = Application::shared();
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= script.size()) {
                timer.invalidate();
                return;
            }
            now = 100 + script[next].first; // an absolute time, as the event clock's
            application->postEvent(script[next++].second.get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        now = 100;
        button->mouseDown(mouse(EventType::LeftMouseDown, Point{15, 15}).get());
        feeder->invalidate();
        EXPECT_EQ(next, script.size());
    }

    Ref<Window> window;
    Ref<HUDImageButton> button;
    Ref<HUDControlsCounter> counter = makeRef<HUDControlsCounter>();
    double now = 0;
};

TEST_F(HUDImageButtonTest, RepeatsWhileHeldInsideAndNeverTooOften)
{
    track({
        {0.5, periodic()},   // after half a second
        {0.6, periodic()},   // then every tenth
        {0.61, periodic()},  // too soon after the last: nothing
        {0.7, periodic()},
        {0.75, mouse(EventType::LeftMouseDragged, Point{100, 80})}, // out of the button
        {0.8, periodic()},   // outside: nothing
        {0.9, mouse(EventType::LeftMouseDragged, Point{12, 12})},
        {1.0, periodic()},
        {1.05, mouse(EventType::LeftMouseUp, Point{12, 12})},
    });
    EXPECT_EQ(counter->count, 1 + 3 + 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(Application::shared()->periodicEventsRunning());
}

TEST_F(HUDImageButtonTest, IgnoresTheMouseWhileDisabled)
{
    button->setEnabled(false);
    EXPECT_FALSE(button->enabled());
    button->mouseDown(mouse(EventType::LeftMouseDown, Point{15, 15}).get());
    EXPECT_EQ(counter->count, 0);
}
