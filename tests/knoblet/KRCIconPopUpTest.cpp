#include "KRCIconPopUp.h"
#include "KRCPopUpItemMatrix.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MenuItemCell.h"
#include "Screen.h"
#include "View.h"
#include "Window.h"

#include "Exception.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

Ref<Image> iconPopUpTestPicture()
{
    QImage pixels(16, 16, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::darkCyan);
    return Image::make(pixels);
}

// A pop-up of five pictures three to a row, 20 × 20 with no spacing, and a text item, under a
// button in a borderless window on a known screen.
class IconPopUpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 40, 1000, 738))});
        popUp = KRCIconPopUp::create(false);
        popUp->setItemSize(Size{20, 20});
        popUp->setItemSpacing(Size{0, 0});
        for (int i = 0; i < 5; ++i)
            popUp->addItemWithImage(iconPopUpTestPicture().get(), 10 + i);
        popUp->addItemWithTitle(QStringLiteral("None"));
        owner = Window::create(Rect::makeXYWH(200, 400, 300, 200), WindowStyle::Borderless);
        owner->orderFront(nullptr);
        button = View::create(Rect::makeXYWH(10, 100, 40, 24));
        owner->contentView()->addSubview(button.get());
    }
    void TearDown() override
    {
        popUp->fadePopUpWindowImmediately();
        owner->orderOut(nullptr);
        Application* application = Application::shared();
        application->stopPeriodicEvents();
        application->discardEventsMatchingMask(EventMask::Any, nullptr);
        Screen::setScreens({});
    }

    // The screen point at the centre of an item's cell, in the window as it is placed now.
    Point centreOfGridCell(int row, int column)
    {
        KRCPopUpItemMatrix* grid = popUp->menuMatrix();
        const Rect cell = grid->cellFrameAtRow(row, column);
        return popUp->menuWindow()->convertBaseToScreen(grid->convertPointToView(Point{cell.midX(), cell.midY()}, nullptr));
    }
    Point centreOfTextCell(int row)
    {
        KRCPopUpItemMatrix* text = popUp->textMatrix();
        const Rect cell = text->cellFrameAtRow(row, 0);
        return popUp->menuWindow()->convertBaseToScreen(text->convertPointToView(Point{cell.midX(), cell.midY()}, nullptr));
    }
    Point buttonCorner() { return owner->convertBaseToScreen(button->convertPointToView(Point{5, 5}, nullptr)); }

    static Ref<Event> mouseAt(EventType type, Point screen)
    {
        return Event::makeMouseEvent(type, screen, 0, 0, 0, 0, 1); // no window: screen coordinates
    }
    static Ref<Event> key(const QString& characters)
    {
        return Event::makeKeyEvent(EventType::KeyDown, Point{}, 0, 0, 0, characters, characters, false, 0);
    }
    static Ref<Event> periodic() { return Event::makeOtherEvent(EventType::Periodic, Point{}, 0, 0, 0, 0, 0, 0); }

    // Opens the pop-up with the first event and feeds the rest, one a pass of the tracking loop;
    // a step may instead move the mouse (an event of no use to the pop-up carrying the point).
    struct Step {
        Ref<Event> event;
        bool movesMouse = false;
        Point to;
    };
    int run(Ref<Event> opening, std::vector<Step> steps)
    {
        Application* application = Application::shared();
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= steps.size()) {
                timer.invalidate();
                return;
            }
            Step& step = steps[next++];
            if (step.movesMouse)
                application->setMouseLocation(step.to);
            else
                application->postEvent(step.event.get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        const int chosen = popUp->popUpWithEvent(opening.get(), button.get());
        feeder->invalidate();
        EXPECT_EQ(next, steps.size());
        return chosen;
    }
    static Step event(Ref<Event> e) { return Step{std::move(e), false, {}}; }
    static Step moveTo(Point p) { return Step{nullptr, true, p}; }

    Ref<KRCIconPopUp> popUp;
    Ref<Window> owner;
    Ref<View> button;
};

} // namespace

TEST(KRCIconPopUpTest, ItemsBeforeTheLastPictureStandInTheGrid)
{
    Ref<KRCIconPopUp> popUp = KRCIconPopUp::create(false);
    popUp->addItemWithImage(iconPopUpTestPicture().get());
    popUp->addItemWithImage(iconPopUpTestPicture().get());
    popUp->addItemWithTitle(QStringLiteral("plain"));
    popUp->addItemWithImage(iconPopUpTestPicture().get());
    EXPECT_EQ(popUp->numberOfImageItems(), 4);
    popUp->addItemWithTitle(QStringLiteral("after"));
    popUp->addItemWithTitle(QStringLiteral("last"));
    EXPECT_EQ(popUp->numberOfImageItems(), 4);
    EXPECT_EQ(popUp->textMatrix()->numberOfRows(), 2);
    auto* second = objectCast<MenuItemCell>(popUp->textMatrix()->cellAtRow(1, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->menuItem()->title(), QStringLiteral("last"));

    // The text form lists the text items first.
    Ref<Menu> menu = popUp->textVersionOfMenu(nullptr, Selector("chooseFrame:"));
    ASSERT_EQ(menu->numberOfItems(), 6u);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), QStringLiteral("after"));
    EXPECT_EQ(menu->itemAtIndex(4)->title(), QStringLiteral("plain"));
    EXPECT_EQ(menu->itemAtIndex(2)->action(), Selector("chooseFrame:"));
    EXPECT_NE(menu->itemAtIndex(0), popUp->itemArray()[4].get());
}

TEST_F(IconPopUpFixture, LaysOutTwoRowsWithAnEmptySixthCell)
{
    KRCPopUpItemMatrix* grid = popUp->menuMatrix();
    EXPECT_EQ(grid->numberOfRows(), 2);
    EXPECT_EQ(grid->numberOfColumns(), 3);
    auto* sixth = objectCast<MenuItemCell>(grid->cellAtRow(1, 2));
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->menuItem(), nullptr);

    // Keys move through the grid and into the list; the empty cell is never reached.
    const struct {
        int from;
        char16_t key;
        int to;
    } moves[] = {
        {3, FunctionKey::DownArrow, 5}, {4, FunctionKey::DownArrow, 5}, {1, FunctionKey::DownArrow, 4},
        {0, FunctionKey::UpArrow, 0},   {2, FunctionKey::RightArrow, 2}, {3, FunctionKey::LeftArrow, 3},
        {-1, FunctionKey::RightArrow, 1}, {-1, u'x', -1},                 {5, FunctionKey::UpArrow, 3},
        {5, FunctionKey::DownArrow, 5}, {5, FunctionKey::LeftArrow, 5},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << " key " << int(m.key));
        EXPECT_EQ(popUp->selectionAfterKey(m.from, m.key), m.to);
    }
    // Without text items there is nothing below the grid.
    popUp->removeAllItems();
    for (int i = 0; i < 5; ++i)
        popUp->addItemWithImage(iconPopUpTestPicture().get());
    EXPECT_EQ(popUp->selectionAfterKey(3, FunctionKey::DownArrow), 3);
}

TEST_F(IconPopUpFixture, SizesTheWindowToTheGridAndKeepsItOnScreen)
{
    popUp->removeAllItems();
    for (int i = 0; i < 5; ++i)
        popUp->addItemWithImage(iconPopUpTestPicture().get());
    popUp->setImageMatrixMargin(Size{2, 3});
    popUp->popUpMenuFromView(button.get());
    Window* window = popUp->menuWindow();
    // Grid 60 × 40, the margin and one point on every side.
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (Size{1 + 2 + 60 + 2 + 1, 1 + 3 + 40 + 3 + 1}));
    EXPECT_EQ(window->parentWindow(), owner.get());
    EXPECT_TRUE(window->isVisible());
    // Under the button, one point to the right: the button's bottom-left is at (210, 500).
    EXPECT_FLOAT_EQ(window->frame().minX(), 211);
    EXPECT_FLOAT_EQ(window->frame().maxY(), 500);
    popUp->fadePopUpWindowImmediately();

    const struct {
        Point ownerOrigin;
        float left;
        float top;
    } edges[] = {
        {Point{960, 400}, 1000 - 66 - 4, 500},  // right edge: 4 inside
        {Point{-100, 400}, 4, 500},             // left edge
        {Point{200, 690}, 211, 778 - 10},       // top: 10 below
        {Point{200, -80}, 211, 40 + 48 + 10},   // bottom: the whole window 10 above the bottom
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.ownerOrigin.x << ", " << e.ownerOrigin.y);
        owner->setFrameOrigin(e.ownerOrigin);
        popUp->popUpMenuFromView(button.get());
        EXPECT_FLOAT_EQ(window->frame().minX(), e.left);
        EXPECT_FLOAT_EQ(window->frame().maxY(), e.top);
        popUp->fadePopUpWindowImmediately();
    }
}

TEST_F(IconPopUpFixture, FlashesTheChoiceThenFadesInFourSteps)
{
    popUp->popUpMenuFromView(button.get());
    popUp->selectItemAtIndex(2);
    popUp->flashAndFade();
    Window* window = popUp->menuWindow();
    popUp->fadeTimerFired(); // the flash runs: no fading yet
    EXPECT_FLOAT_EQ(window->alphaValue(), 1.0f);
    for (int i = 0; i < 4; ++i)
        popUp->flashTimerFired();
    EXPECT_FALSE(popUp->isFlashing());
    // A fade in progress refuses a new pop-up.
    EXPECT_EQ(popUp->popUpWithEvent(key(QStringLiteral("\r")).get(), button.get()), -1);

    std::vector<float> alphas;
    for (int i = 0; i < 3; ++i) {
        popUp->fadeTimerFired();
        alphas.push_back(window->alphaValue());
    }
    EXPECT_NEAR(alphas[0], 0.6f, 1e-6);
    EXPECT_NEAR(alphas[1], 0.2f, 1e-6);
    EXPECT_NEAR(alphas[2], -0.2f, 1e-6);
    EXPECT_TRUE(window->isVisible());
    popUp->fadeTimerFired();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FLOAT_EQ(window->alphaValue(), 1.0f);
    EXPECT_FALSE(popUp->isFading());
}

TEST_F(IconPopUpFixture, AClickKeepsThePopUpOpenUntilTheNextClick)
{
    const Point press = buttonCorner();
    // Released within 3 points: open; a click outside then cancels.
    const int cancelled = run(mouseAt(EventType::LeftMouseDown, press),
                              {event(mouseAt(EventType::LeftMouseDragged, Point{press.x + 2, press.y})),
                               event(mouseAt(EventType::LeftMouseUp, Point{press.x + 2, press.y})),
                               event(mouseAt(EventType::LeftMouseDown, Point{900, 700}))});
    EXPECT_EQ(cancelled, -1);
    EXPECT_FALSE(popUp->menuWindow()->isVisible());
    popUp->fadePopUpWindowImmediately();

    // Open by a click, point at the fifth item, click it.
    const int chosen = run(mouseAt(EventType::LeftMouseDown, press),
                           {event(mouseAt(EventType::LeftMouseUp, press)), moveTo(centreOfGridCell(1, 1)), event(periodic()),
                            event(mouseAt(EventType::LeftMouseDown, centreOfGridCell(1, 1))),
                            event(mouseAt(EventType::LeftMouseUp, centreOfGridCell(1, 1)))});
    EXPECT_EQ(chosen, 4);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 4);
    EXPECT_TRUE(popUp->isFading());
}

TEST_F(IconPopUpFixture, APressDraggedIntoTheMenuChoosesWhereItIsLetGo)
{
    const Point press = buttonCorner();
    popUp->popUpMenuFromView(button.get()); // so that the cells' places are known
    const Point text = centreOfTextCell(0);
    const Point empty = centreOfGridCell(1, 2);
    popUp->fadePopUpWindowImmediately();
    const int chosen = run(mouseAt(EventType::LeftMouseDown, press),
                           {event(mouseAt(EventType::LeftMouseDragged, Point{press.x, press.y - 10})),
                            event(mouseAt(EventType::LeftMouseDragged, text)),
                            event(mouseAt(EventType::LeftMouseUp, text))});
    EXPECT_EQ(chosen, 5);
    popUp->fadePopUpWindowImmediately();

    // The empty cell of the grid cannot be chosen, nor can a disabled item.
    const int none = run(mouseAt(EventType::LeftMouseDown, press),
                         {event(mouseAt(EventType::LeftMouseDragged, empty)), event(mouseAt(EventType::LeftMouseUp, empty))});
    EXPECT_EQ(none, -1);
    popUp->fadePopUpWindowImmediately();
    popUp->itemArray()[5]->setEnabled(false);
    const int disabled = run(mouseAt(EventType::LeftMouseDown, press),
                             {event(mouseAt(EventType::LeftMouseDragged, text)), event(mouseAt(EventType::LeftMouseUp, text))});
    EXPECT_EQ(disabled, -1);
}

TEST_F(IconPopUpFixture, TheKeyboardChoosesTheHighlightedItem)
{
    const QString right(QChar(FunctionKey::RightArrow));
    const struct {
        const char* name;
        std::vector<QString> keys;
        int expected;
    } cases[] = {
        {"escape", {QStringLiteral("\x1b")}, -1},
        {"return before any arrow", {QStringLiteral("\r")}, -1},
        {"arrow, return", {right, QStringLiteral("\r")}, 1},
        {"arrow, line feed", {right, right, QStringLiteral("\n")}, 2},
        {"arrow, space", {right, QStringLiteral(" ")}, 1},
        {"arrow, escape", {right, QStringLiteral("\x1b")}, -1},
        {"two characters are ignored", {right, QStringLiteral("ab"), QStringLiteral("\r")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps;
        for (const QString& k : c.keys)
            steps.push_back(event(key(k)));
        EXPECT_EQ(run(key(QStringLiteral(" ")), steps), c.expected);
        popUp->fadePopUpWindowImmediately();
    }
}

TEST_F(IconPopUpFixture, SelectsWithinRangeAndByTagOrRepresentedObject)
{
    popUp->selectItemAtIndex(-4);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    popUp->selectItemAtIndex(99);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 5);
    popUp->selectItemWithTag(13);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 3);
    EXPECT_EQ(popUp->tagOfSelectedItem(), 13);
    popUp->selectItemWithTag(999);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 3);
    popUp->itemArray()[1]->setRepresentedObject(String::make(QStringLiteral("frame")).get());
    popUp->selectItemWithRepresentedObject(String::make(QStringLiteral("frame")).get());
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(popUp->imageOfSelectedItem(), popUp->itemArray()[1]->image());

    // Emptied, the index stays and answers nothing.
    popUp->removeAllItems();
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(popUp->selectedItem(), nullptr);
    EXPECT_EQ(popUp->tagOfSelectedItem(), 0);
    popUp->selectItemAtIndex(3);
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);

    EXPECT_THROW(popUp->popUpWithEvent(key(QStringLiteral(" ")).get(), nullptr), Exception);
}
