#include "KRCIconPopUp.h"
#include "KRCPopUpItemMatrix.h"
#include "KRCPopUpMatrixButton.h"
#include "KRCPopUpMatrixButtonCell.h"

#include "Accessibility.h"
#include "Application.h"
#include "ButtonCell.h"
#include "Event.h"
#include "Image.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButtonCell.h"
#include "Screen.h"
#include "ToolbarItem.h"
#include "UserInterfaceValidation.h"
#include "Window.h"

#include "NotificationCenter.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

const Selector kMatrixButtonAction("matrixButtonChose:");

Ref<Image> matrixButtonPicture(int w, int h)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::darkMagenta);
    return Image::make(pixels);
}

// Hears the button's action and, when told to, decides its toolbar item's validation.
class MatrixButtonTarget : public Object {
    TV_OBJECT(MatrixButtonTarget)
public:
    explicit MatrixButtonTarget(bool validates = false)
    {
        static const bool added = [] {
            staticClass().addMethod(kMatrixButtonAction, [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<MatrixButtonTarget&>(self).count;
                return nullptr;
            });
            return true;
        }();
        (void)added;
        if (validates)
            objectClass().addMethod(ValidationSelector::ValidateToolbarItem, [](Object& self, const Arguments&) -> Ref<Object> {
                return Number::fromBool(static_cast<MatrixButtonTarget&>(self).allow);
            });
    }
    int count = 0;
    bool allow = true;

protected:
    ~MatrixButtonTarget() override = default;
};
TV_DEFINE_CLASS(MatrixButtonTarget, Object)

// A subclass answers the toolbar's validation; the plain target does not.
class MatrixButtonValidatingTarget : public MatrixButtonTarget {
    TV_OBJECT(MatrixButtonValidatingTarget)
public:
    MatrixButtonValidatingTarget() : MatrixButtonTarget(true) {}

protected:
    ~MatrixButtonValidatingTarget() override = default;
};
TV_DEFINE_CLASS(MatrixButtonValidatingTarget, MatrixButtonTarget)

class MatrixButtonDelegate : public Object, public KRCPopUpButtonDelegate {
    TV_OBJECT(MatrixButtonDelegate)
public:
    void popUpButtonWillActivate(Object* button, Menu* menu) override { menus.push_back(menu); }
    std::vector<Menu*> menus;

protected:
    ~MatrixButtonDelegate() override = default;
};
TV_DEFINE_CLASS(MatrixButtonDelegate, Object)

class PopUpMatrixButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 40, 1000, 738))});
        window = Window::create(Rect::makeXYWH(200, 400, 300, 200), WindowStyle::Borderless);
        window->orderFront(nullptr);
        button = KRCPopUpMatrixButton::create(Rect::makeXYWH(10, 100, 40, 32));
        window->contentView()->addSubview(button.get());
        button->setItemSize(Size{20, 20});
        for (int i = 0; i < 4; ++i)
            button->addItemWithImage(matrixButtonPicture(16, 16).get(), 100 + i);
        button->setTarget(target.get());
        button->setAction(kMatrixButtonAction);
    }
    void TearDown() override
    {
        button->iconPopUp()->fadePopUpWindowImmediately();
        window->orderOut(nullptr);
        Application* application = Application::shared();
        application->stopPeriodicEvents();
        application->discardEventsMatchingMask(EventMask::Any, nullptr);
        Screen::setScreens({});
    }

    // Presses the button and drags away from it, then to the screen point, letting go there.
    void pressAndChoose(Point screen)
    {
        Application* application = Application::shared();
        const Point away = window->convertBaseToScreen(button->convertPointToView(Point{5, 25}, nullptr));
        std::vector<Ref<Event>> rest{Event::makeMouseEvent(EventType::LeftMouseDragged, away, 0, 0, 0, 0, 1),
                                     Event::makeMouseEvent(EventType::LeftMouseDragged, screen, 0, 0, 0, 0, 1),
                                     Event::makeMouseEvent(EventType::LeftMouseUp, screen, 0, 0, 0, 0, 1)};
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= rest.size()) {
                timer.invalidate();
                return;
            }
            application->postEvent(rest[next++].get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        const Point inButton = button->convertPointToView(Point{5, 5}, nullptr);
        button->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, inButton, 0, 0, window->windowNumber(), 0, 1).get());
        feeder->invalidate();
    }
    Point screenPointOfCell(int row, int column)
    {
        KRCIconPopUp* popUp = button->iconPopUp();
        popUp->popUpMenuFromView(button.get());
        KRCPopUpItemMatrix* grid = popUp->menuMatrix();
        const Rect cell = grid->cellFrameAtRow(row, column);
        const Point at = popUp->menuWindow()->convertBaseToScreen(grid->convertPointToView(Point{cell.midX(), cell.midY()}, nullptr));
        popUp->fadePopUpWindowImmediately();
        return at;
    }

    Ref<Window> window;
    Ref<KRCPopUpMatrixButton> button;
    Ref<MatrixButtonTarget> target = makeRef<MatrixButtonTarget>();
};

} // namespace

TEST_F(PopUpMatrixButtonFixture, SendsTheChoiceHalfASecondLater)
{
    Ref<MatrixButtonDelegate> delegate = makeRef<MatrixButtonDelegate>();
    button->setDelegate(delegate.get());
    pressAndChoose(screenPointOfCell(0, 2));
    EXPECT_EQ(button->indexOfSelectedItem(), 2);
    EXPECT_EQ(button->tag(), 102);
    EXPECT_EQ(delegate->menus, std::vector<Menu*>{nullptr});
    EXPECT_NE(button->lastMouseDownEvent(), nullptr);
    EXPECT_FALSE(button->buttonCell()->isHighlighted());
    EXPECT_EQ(target->count, 0);
    Timer* pending = button->pendingActionTimer();
    ASSERT_TRUE(pending);
    EXPECT_DOUBLE_EQ(pending->interval(), 0.5);
    pending->fire();
    EXPECT_EQ(target->count, 1);

    // Let go outside the pop-up: nothing chosen, nothing sent.
    button->iconPopUp()->fadePopUpWindowImmediately();
    pressAndChoose(Point{900, 100});
    EXPECT_EQ(button->pendingActionTimer(), nullptr);
    EXPECT_EQ(button->indexOfSelectedItem(), 2);
}

TEST_F(PopUpMatrixButtonFixture, ADisabledButtonOpensNothing)
{
    Ref<MatrixButtonDelegate> delegate = makeRef<MatrixButtonDelegate>();
    button->setDelegate(delegate.get());
    button->setEnabled(false);
    button->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, button->convertPointToView(Point{5, 5}, nullptr), 0, 0,
                                            window->windowNumber(), 0, 1)
                          .get());
    EXPECT_TRUE(delegate->menus.empty());
    EXPECT_FALSE(button->iconPopUp()->menuWindow()->isVisible());
}

TEST_F(PopUpMatrixButtonFixture, ValidatesInItsToolbarItem)
{
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("frames"));
    button->setToolbarItem(item.get());

    // A receiver that answers for toolbar items decides; one without the action disables.
    Ref<MatrixButtonValidatingTarget> validating = makeRef<MatrixButtonValidatingTarget>();
    button->setTarget(validating.get());
    validating->allow = false;
    button->update();
    EXPECT_FALSE(item->isEnabled());
    validating->allow = true;
    button->update();
    EXPECT_TRUE(item->isEnabled());
    Ref<Object> mute = makeRef<MatrixButtonDelegate>();
    button->setTarget(mute.get());
    button->update();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(button->isEnabled()); // the item, not the button, follows

    // Without an action: enabled while any item is.
    button->setAction(Selector());
    for (const Ref<MenuItem>& menuItem : button->itemArray())
        menuItem->setEnabled(false);
    button->update();
    EXPECT_FALSE(item->isEnabled());
    button->itemArray()[3]->setEnabled(true);
    button->update();
    EXPECT_TRUE(item->isEnabled());

    // Out of a toolbar the button itself follows.
    button->setToolbarItem(nullptr);
    button->setAction(kMatrixButtonAction);
    button->setTarget(mute.get());
    button->update();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(PopUpMatrixButtonFixture, ScalesItsPictureDownToTheFrame)
{
    Ref<KRCPopUpMatrixButton> small = KRCPopUpMatrixButton::create(Rect::makeXYWH(0, 0, 32, 24));
    Ref<Image> big = matrixButtonPicture(64, 64);
    small->setImage(big.get());
    EXPECT_EQ(small->shownImage(), big.get()); // until the size changes
    small->setFrameSize(Size{33, 24});
    ASSERT_NE(small->shownImage(), big.get());
    EXPECT_EQ(small->shownImage()->size(), (Size{24, 24}));
    Image* scaled = small->shownImage();
    small->setFrameSize(Size{32, 24});
    EXPECT_EQ(small->shownImage(), scaled);
    // A picture that fits is shown as it is.
    Ref<Image> fits = matrixButtonPicture(16, 16);
    small->setImage(fits.get());
    small->setFrameSize(Size{34, 24});
    EXPECT_EQ(small->shownImage(), fits.get());
}

TEST_F(PopUpMatrixButtonFixture, SizesItsToolbarItemAndPlacesTheGlyph)
{
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("frames"));
    button->setToolbarItem(item.get());
    ASSERT_TRUE(button->disclosureGlyph());
    EXPECT_EQ(button->disclosureGlyph()->size(), (Size{7, 5}));
    EXPECT_EQ(button->disclosureGlyphPosition(), (Point{33, 30}));

    button->setControlSize(1);
    EXPECT_FLOAT_EQ(button->frame().height(), 24);
    EXPECT_FLOAT_EQ(item->minSize().width, 32.8f);
    EXPECT_FLOAT_EQ(item->maxSize().height, 24);
    EXPECT_EQ(item->minSize(), item->maxSize());
    EXPECT_EQ(button->disclosureGlyphPosition(), (Point{32, 24}));

    button->setControlSize(0);
    EXPECT_FLOAT_EQ(button->frame().height(), 32);
    EXPECT_EQ(item->maxSize(), (Size{40, 32}));

    button->setDisclosureGlyph(nullptr);
    EXPECT_EQ(button->disclosureGlyphPosition(), (Point{0, 0}));
}

TEST_F(PopUpMatrixButtonFixture, GivesItsToolbarItemATextMenuAndKeepsItemsAcrossWindowKinds)
{
    button->addItemWithTitle(QStringLiteral("No Frame"));
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("frames"));
    item->setLabel(QStringLiteral("Frame"));
    button->addTextOnlyMenuToToolbarItem(nullptr);
    button->addTextOnlyMenuToToolbarItem(item.get());
    MenuItem* form = item->menuFormRepresentation();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), QStringLiteral("Frame"));
    ASSERT_TRUE(form->submenu());
    ASSERT_EQ(form->submenu()->numberOfItems(), 5u);
    EXPECT_EQ(form->submenu()->itemAtIndex(0)->title(), QStringLiteral("No Frame"));
    EXPECT_EQ(form->submenu()->itemAtIndex(1)->action(), kMatrixButtonAction);

    button->selectItemAtIndex(3);
    KRCIconPopUp* before = button->iconPopUp();
    button->setMenuWindowCanBecomeKey(false);
    EXPECT_NE(button->iconPopUp(), before);
    EXPECT_EQ(button->numberOfItems(), 5);
    EXPECT_EQ(button->indexOfSelectedItem(), 3);
    EXPECT_EQ(button->itemSize(), (Size{20, 20}));
}

TEST(KRCPopUpMatrixButtonCellTest, TakesOverACellAndReadsAsAMenuButton)
{
    Ref<ButtonCell> read = ButtonCell::createTextCell(QStringLiteral("Stroke"));
    read->setAction(kMatrixButtonAction);
    read->setImagePosition(ImagePosition::ImageRight);
    Ref<KRCPopUpMatrixButtonCell> cell = KRCPopUpMatrixButtonCell::createWithCell(*read);
    EXPECT_EQ(cell->title(), QStringLiteral("Stroke"));
    EXPECT_EQ(cell->action(), kMatrixButtonAction);
    EXPECT_EQ(cell->imagePosition(), ImagePosition::ImageRight);
    EXPECT_EQ(cell->buttonType(), ButtonType::MomentaryChange);
    EXPECT_FALSE(cell->isBordered());
    EXPECT_EQ(cell->highlightsBy(), 7u);
    cell->setAccessibilityTitle(QStringLiteral("Stroke style"));
    EXPECT_EQ(objectCast<String>(cell->accessibilityAttributeValue(AccessibilityAttribute::Role).get())->string(),
              AccessibilityRole::MenuButton);
    EXPECT_EQ(objectCast<String>(cell->accessibilityAttributeValue(AccessibilityAttribute::Title).get())->string(),
              QStringLiteral("Stroke style"));
}

TEST_F(PopUpMatrixButtonFixture, TellsItsDelegateBeforeEitherFormOpens)
{
    Ref<MatrixButtonDelegate> delegate = makeRef<MatrixButtonDelegate>();
    button->setDelegate(delegate.get());

    // An assistive press opens the pop-up under the button and flashes the selection.
    button->cell()->accessibilityPerformAction(AccessibilityAction::Press);
    EXPECT_EQ(delegate->menus, std::vector<Menu*>{nullptr});
    EXPECT_TRUE(button->iconPopUp()->menuWindow()->isVisible());
    EXPECT_TRUE(button->iconPopUp()->isFlashing());
    button->iconPopUp()->fadePopUpWindowImmediately();

    // The toolbar item's text-only menu about to pop up: the delegate gets that menu.
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("frames"));
    button->setToolbarItem(item.get());
    button->addTextOnlyMenuToToolbarItem(item.get());
    Menu* submenu = item->menuFormRepresentation()->submenu();
    Ref<PopUpButtonCell> other = PopUpButtonCell::create(QString(), true);
    other->setMenu(Menu::create().get());
    NotificationCenter::defaultCenter().postNotificationName(PopUpButtonNotification::CellWillPopUp, other.get());
    Ref<PopUpButtonCell> showing = PopUpButtonCell::create(QString(), true);
    showing->setMenu(submenu);
    NotificationCenter::defaultCenter().postNotificationName(PopUpButtonNotification::CellWillPopUp, showing.get());
    EXPECT_EQ(delegate->menus, (std::vector<Menu*>{nullptr, submenu}));
}
