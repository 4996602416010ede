#include "KRCDelayPopupButtonCell.h"
#include "KRCImagePopUpButton.h"
#include "KRCImagePopUpButtonCell.h"
#include "KRCPopUpButton.h"
#include "KRCPopUpButtonAdditions.h"

#include "Accessibility.h"
#include "Application.h"
#include "Button.h"
#include "ComboBox.h"
#include "Event.h"
#include "Image.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButton.h"
#include "ToolbarItem.h"
#include "Window.h"

#include "AttributedString.h"
#include "Bundle.h"
#include "Exception.h"
#include "KRUImageAdditions.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

const Selector kImagePopUpTestAction("imagePopUpTestAction:");

class ImagePopUpTestTarget : public Object {
    TV_OBJECT(ImagePopUpTestTarget)
public:
    ImagePopUpTestTarget()
    {
        static const bool added = [] {
            staticClass().addMethod(kImagePopUpTestAction, [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<ImagePopUpTestTarget&>(self).count;
                return nullptr;
            });
            return true;
        }();
        (void)added;
    }
    int count = 0;

protected:
    ~ImagePopUpTestTarget() override = default;
};
TV_DEFINE_CLASS(ImagePopUpTestTarget, Object)

Ref<Image> imagePopUpTestPicture(int w, int h)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::darkYellow);
    return Image::make(pixels);
}

// Menus open through a handler that records them and chooses an item by index (−1: none).
class ScopedMenuChoice {
public:
    explicit ScopedMenuChoice(int choose)
        : m_choose(choose)
    {
        m_before = Menu::setTrackingHandler([this](Menu& menu, MenuItem*, Point, View*) -> MenuItem* {
            opened.push_back(&menu);
            return m_choose < 0 ? nullptr : menu.itemAtIndex(m_choose);
        });
    }
    ~ScopedMenuChoice() { Menu::setTrackingHandler(m_before); }
    std::vector<Menu*> opened;

private:
    int m_choose;
    Menu::TrackingHandler m_before;
};

class ImagePopUpButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(100, 100, 300, 200), WindowStyle::Titled);
        button = KRCImagePopUpButton::create(Rect::makeXYWH(10, 10, 40, 32));
        window->contentView()->addSubview(button.get());
        button->setTarget(target.get());
        button->setAction(kImagePopUpTestAction);
        red = button->addItemWithTitle(QStringLiteral("Red"), imagePopUpTestPicture(16, 16).get());
        red->setTag(1);
        button->addSeparatorItem();
        blue = button->addItemWithTitle(QStringLiteral("Blue"), imagePopUpTestPicture(64, 64).get());
        blue->setTag(2);
    }
    Ref<Event> press() const
    {
        return Event::makeMouseEvent(EventType::LeftMouseDown, button->convertPointToView(Point{5, 5}, nullptr), 0, 0,
                                     window->windowNumber(), 0, 1);
    }

    Ref<Window> window;
    Ref<KRCImagePopUpButton> button;
    Ref<ImagePopUpTestTarget> target = makeRef<ImagePopUpTestTarget>();
    MenuItem* red = nullptr;
    MenuItem* blue = nullptr;
};

} // namespace

TEST_F(ImagePopUpButtonFixture, APictureItemWithoutTitleIsNamedAfterItsPicture)
{
    Ref<Image> arrow = imageNamedInBundle(QStringLiteral("pulldown_arrow_small"),
                                          Bundle::forClass(KRCImagePopUpButton::staticClass()).get());
    ASSERT_TRUE(arrow);
    MenuItem* item = button->addItemWithTitle(QString(), arrow.get());
    EXPECT_EQ(item->title(), QStringLiteral("small"));
    ASSERT_TRUE(item->attributedTitle());
    EXPECT_EQ(item->attributedTitle()->string(), QString(QChar(0x200B)));
    // A nameless picture leaves the title empty; a titled item keeps its title.
    EXPECT_EQ(button->addItemWithTitle(QString(), imagePopUpTestPicture(4, 4).get())->title(), QString());
    EXPECT_EQ(red->title(), QStringLiteral("Red"));
    EXPECT_EQ(red->attributedTitle(), nullptr);
}

TEST_F(ImagePopUpButtonFixture, TheSpecialFirstItemStaysOutOfSelectionsAndTheTextMenu)
{
    Menu* menu = button->menu();
    ASSERT_EQ(menu->numberOfItems(), 4u);
    EXPECT_EQ(menu->itemAtIndex(0)->tag(), -1);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), QString());
    EXPECT_EQ(menu->itemAtIndex(2)->tag(), -1); // the separator
    EXPECT_EQ(menu->delegate(), button.get());
    EXPECT_EQ(button->tagOfSelectedItem(), -1);

    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("colours"));
    item->setLabel(QStringLiteral("Colour"));
    button->setToolbarItem(item.get());
    button->addTextOnlyMenuToToolbarItem(item.get());
    ASSERT_TRUE(item->menuFormRepresentation());
    EXPECT_EQ(item->menuFormRepresentation()->title(), QStringLiteral("Colour"));
    Menu* text = item->menuFormRepresentation()->submenu();
    ASSERT_TRUE(text);
    ASSERT_EQ(text->numberOfItems(), 3u);
    EXPECT_EQ(text->itemAtIndex(0)->title(), QStringLiteral("Red"));

    // Selecting in code shows the item's picture, scaled down to fit.
    button->selectItemWithTag(2);
    EXPECT_EQ(button->selectedItem(), blue);
    EXPECT_EQ(button->originalImage(), blue->image());
    EXPECT_EQ(button->shownImage()->size(), (Size{32, 32}));
    button->selectItemWithTitle(QStringLiteral("Nothing"));
    EXPECT_EQ(button->tagOfSelectedItem(), -1);

    button->removeAllItems();
    ASSERT_EQ(button->menu()->numberOfItems(), 1u);
    EXPECT_EQ(button->menu()->itemAtIndex(0)->tag(), -1);
    EXPECT_EQ(button->selectedItem(), nullptr);

    // Closing the window forgets the toolbar item.
    window->close();
    EXPECT_EQ(button->toolbarItem(), nullptr);
}

namespace {

class ImagePopUpTestDelegate : public KRCPopUpButtonDelegate {
public:
    void popUpButtonWillActivate(Object*, Menu* menu) override { menus.push_back(menu); }
    std::vector<Menu*> menus;
};

} // namespace

TEST_F(ImagePopUpButtonFixture, APressPullsDownTheMenuAndAChoiceSendsTheAction)
{
    ImagePopUpTestDelegate delegate;
    button->setDelegate(&delegate);
    {
        ScopedMenuChoice choice(3); // "Blue"
        button->mouseDown(press().get());
        ASSERT_EQ(choice.opened.size(), 1u);
        EXPECT_EQ(choice.opened[0], button->menu());
    }
    EXPECT_EQ(delegate.menus, std::vector<Menu*>{button->menu()});
    button->setDelegate(nullptr);
    EXPECT_TRUE(button->popUpRan());
    EXPECT_EQ(button->selectedItem(), blue);
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(button->originalImage(), nullptr); // the choice leaves the picture alone
    // The menu has run: the release of that press does nothing more.
    button->mouseUp(press().get());
    EXPECT_EQ(target->count, 1);

    // Nothing chosen: nothing sent.
    {
        ScopedMenuChoice none(-1);
        button->mouseDown(press().get());
    }
    EXPECT_EQ(target->count, 1);

    // A disabled button does not open.
    button->setEnabled(false);
    {
        ScopedMenuChoice choice(1);
        button->mouseDown(press().get());
        EXPECT_TRUE(choice.opened.empty());
    }
}

TEST_F(ImagePopUpButtonFixture, ATargetWithoutTheActionIsAnInconsistency)
{
    Ref<Object> mute = makeRef<ImagePopUpTestTarget>();
    button->setAction(Selector("noSuchAction:"));
    button->setTarget(mute.get());
    ScopedMenuChoice choice(1);
    EXPECT_THROW(button->mouseDown(press().get()), Exception);
}

TEST_F(ImagePopUpButtonFixture, WithoutAnActionTheItemsBeyondTheFirstDecide)
{
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("colours"));
    button->setToolbarItem(item.get());
    button->setAction(Selector());
    red->setEnabled(false);
    blue->setEnabled(false);
    button->menu()->itemAtIndex(2)->setEnabled(false);
    ASSERT_TRUE(button->menu()->itemAtIndex(0)->isEnabled());
    button->update();
    EXPECT_FALSE(item->isEnabled());
    blue->setEnabled(true);
    button->update();
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(ImagePopUpButtonFixture, TheCellReadsAsAMenuButtonWithAGlyph)
{
    auto* cell = objectCast<KRCImagePopUpButtonCell>(button->cell());
    ASSERT_TRUE(cell);
    ASSERT_TRUE(button->disclosureGlyph());
    EXPECT_EQ(cell->disclosureGlyphPositionInFrame(Rect::makeXYWH(0, 0, 40, 32)), (Point{33, 30}));
    button->setControlSize(1);
    EXPECT_FLOAT_EQ(button->frame().height(), 24);
    EXPECT_EQ(cell->disclosureGlyphPositionInFrame(Rect::makeXYWH(0, 0, 40, 24)), (Point{32, 24}));
    button->setAccessibilityTitle(QStringLiteral("Colours"));
    EXPECT_EQ(objectCast<String>(cell->accessibilityAttributeValue(AccessibilityAttribute::Role).get())->string(),
              AccessibilityRole::MenuButton);
    EXPECT_EQ(objectCast<String>(cell->accessibilityAttributeValue(AccessibilityAttribute::Title).get())->string(),
              QStringLiteral("Colours"));
    EXPECT_TRUE(cell->accessibilityAttributeNames().contains(AccessibilityAttribute::Value));
    EXPECT_EQ(cell->accessibilityAttributeValue(AccessibilityAttribute::Value), nullptr);
}

namespace {

// A button whose cell is a delay cell, pressed with a script of events that carry their times.
class DelayPopupCellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(100, 100, 300, 200), WindowStyle::Titled);
        menu = Menu::create();
        menu->addItemWithTitle(QStringLiteral("Duplicate"));
        cell = KRCDelayPopupButtonCell::createImageCell(imagePopUpTestPicture(16, 16).get(), true, 0.25f, menu.get(), false, nullptr);
        cell->setTarget(target.get());
        cell->setAction(kImagePopUpTestAction);
        button = Button::create(Rect::makeXYWH(10, 10, 30, 30));
        window->contentView()->addSubview(button.get());
    }
    void TearDown() override
    {
        Application::shared()->stopPeriodicEvents();
        Application::shared()->discardEventsMatchingMask(EventMask::Any, nullptr);
    }

    // The press happens now on the event clock, which the cell's own periodic events also
    // read; the script's events carry times after it.
    void track(std::vector<Ref<Event>> script)
    {
        Application* application = Application::shared();
        // The cell's own periodic events would come at real times; only the script's count.
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= script.size()) {
                timer.invalidate();
                return;
            }
            application->discardEventsMatchingMask(EventMask::Periodic, nullptr);
            application->postEvent(script[next++].get(), true);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        Ref<Event> down = Event::makeMouseEvent(EventType::LeftMouseDown, Point{15, 15}, 0, start, window->windowNumber(), 0, 1);
        EXPECT_TRUE(cell->trackMouse(down.get(), button->bounds(), button.get(), true));
        feeder->invalidate();
    }
    Ref<Event> periodicAt(double t) { return Event::makeOtherEvent(EventType::Periodic, Point{}, 0, start + t, 0, 0, 0, 0); }
    Ref<Event> mouse(EventType type, double t, Point at = Point{15, 15})
    {
        return Event::makeMouseEvent(type, at, 0, start + t, window->windowNumber(), 0, 1);
    }

    const double start = Event::currentTimestamp();

    Ref<Window> window;
    Ref<Menu> menu;
    Ref<KRCDelayPopupButtonCell> cell;
    Ref<Button> button;
    Ref<ImagePopUpTestTarget> target = makeRef<ImagePopUpTestTarget>();
};

} // namespace

TEST_F(DelayPopupCellFixture, AQuickReleaseSendsTheActionAndOpensNoMenu)
{
    ScopedMenuChoice choice(-1);
    track({periodicAt(0.1), periodicAt(0.2), mouse(EventType::LeftMouseUp, 0.22)});
    EXPECT_EQ(target->count, 1);
    EXPECT_TRUE(choice.opened.empty());
    EXPECT_FALSE(cell->popUpRan());
    EXPECT_FALSE(Application::shared()->periodicEventsRunning());
}

TEST_F(DelayPopupCellFixture, HoldingOrDraggingOpensTheMenuInstead)
{
    {
        ScopedMenuChoice choice(-1);
        track({periodicAt(0.1), periodicAt(0.26)});
        ASSERT_EQ(choice.opened.size(), 1u);
        EXPECT_EQ(choice.opened[0], menu.get());
    }
    EXPECT_TRUE(cell->popUpRan());
    {
        ScopedMenuChoice choice(-1);
        track({mouse(EventType::LeftMouseDragged, 0.05, Point{18, 15})});
        EXPECT_EQ(choice.opened.size(), 1u);
    }
    EXPECT_EQ(target->count, 0);

    // A new cell takes over the old one's target, action and look.
    Ref<ButtonCell> old = ButtonCell::createTextCell(QStringLiteral("Old"));
    old->setTarget(target.get());
    old->setAction(kImagePopUpTestAction);
    old->setBordered(false);
    old->setHighlightsBy(3);
    Ref<KRCDelayPopupButtonCell> taking =
        KRCDelayPopupButtonCell::createImageCell(nullptr, false, 0.5f, nullptr, true, old.get());
    EXPECT_EQ(taking->target(), target.get());
    EXPECT_EQ(taking->action(), kImagePopUpTestAction);
    EXPECT_FALSE(taking->isBordered());
    EXPECT_EQ(taking->highlightsBy(), 3u);
    EXPECT_FLOAT_EQ(taking->delay(), 0.5f);
    EXPECT_FLOAT_EQ(KRCDelayPopupButtonCell::createImageCell(nullptr)->delay(), 0.25f);
}

namespace {

class QuickClickOwner : public KRCPopUpButtonOwner {
public:
    void popUpButtonDidQuickClick(KRCPopUpButton*) override { ++clicks; }
    int clicks = 0;
};

} // namespace

TEST(KRCPopUpButtonTest, OpensItsMenuOnlyWhenHeld)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(100, 100, 300, 200), WindowStyle::Titled);
    Ref<KRCPopUpButton> button = KRCPopUpButton::create(Rect::makeXYWH(10, 10, 40, 24));
    window->contentView()->addSubview(button.get());
    button->addItemsWithTitles({QString(), QStringLiteral("Bold"), QStringLiteral("Italic")});
    Ref<Image> normal = imagePopUpTestPicture(8, 8);
    Ref<Image> disabled = imagePopUpTestPicture(8, 8);
    Ref<Image> lit = imagePopUpTestPicture(8, 8);
    button->setNormalImage(normal.get());
    button->setDisabledImage(disabled.get());
    button->setHighlightImage(lit.get());
    QuickClickOwner owner;
    button->setOwner(&owner);
    Ref<Event> down = Event::makeMouseEvent(EventType::LeftMouseDown, button->convertPointToView(Point{5, 5}, nullptr), 0, 0,
                                            window->windowNumber(), 0, 1);

    ScopedMenuChoice choice(-1);
    button->mouseDown(down.get());
    EXPECT_EQ(button->itemAtIndex(0)->image(), lit.get());
    ASSERT_TRUE(button->buttonTimer());
    EXPECT_DOUBLE_EQ(button->buttonTimer()->interval(), 0.25);
    button->mouseUp(down.get());
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_EQ(button->buttonTimer(), nullptr);
    EXPECT_TRUE(choice.opened.empty());
    EXPECT_EQ(button->itemAtIndex(0)->image(), normal.get());

    button->mouseDown(down.get());
    button->buttonTimer()->fire();
    EXPECT_EQ(choice.opened.size(), 1u);
    button->mouseUp(down.get());
    EXPECT_EQ(owner.clicks, 1);

    button->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->itemAtIndex(0)->image(), disabled.get());
    button->mouseDown(down.get());
    EXPECT_EQ(button->buttonTimer(), nullptr);
}

TEST(KRCPopUpButtonAdditionsTest, AnswerTagsAndSyncComboBoxes)
{
    Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(0, 0, 100, 20));
    EXPECT_EQ(KRCPopUpButtonTagOfSelectedItem(*popUp), 0);
    popUp->addItemsWithTitles({QStringLiteral("One"), QStringLiteral("Two")});
    popUp->itemAtIndex(1)->setTag(7);
    EXPECT_EQ(KRCPopUpButtonItemWithTag(*popUp, 7), popUp->itemAtIndex(1));
    EXPECT_EQ(KRCPopUpButtonItemWithTag(*popUp, 8), nullptr);
    popUp->selectItemAtIndex(1);
    EXPECT_EQ(KRCPopUpButtonTagOfSelectedItem(*popUp), 7);

    Ref<ComboBox> combo = ComboBox::create(Rect::makeXYWH(0, 0, 100, 20));
    combo->addItemWithObjectValue(String::make(QStringLiteral("Arial")).get());
    combo->addItemWithObjectValue(String::make(QStringLiteral("Times")).get());
    KRCComboBoxSyncWithItemAtIndex(*combo, 1);
    EXPECT_EQ(combo->indexOfSelectedItem(), 1);
    EXPECT_EQ(combo->stringValue(), QStringLiteral("Times"));
    KRCComboBoxSyncWithItemAtIndex(*combo, -2); // nothing
    EXPECT_EQ(combo->indexOfSelectedItem(), 1);
    KRCComboBoxSyncWithItemAtIndex(*combo, -1);
    EXPECT_EQ(combo->indexOfSelectedItem(), -1);
    EXPECT_EQ(combo->stringValue(), QString());
    KRCComboBoxSyncWithStringValue(*combo, QStringLiteral("Arial"));
    EXPECT_EQ(combo->indexOfSelectedItem(), 0);
    EXPECT_EQ(combo->stringValue(), QStringLiteral("Arial"));
    KRCComboBoxSyncWithStringValue(*combo, QString());
    EXPECT_EQ(combo->stringValue(), QStringLiteral("Arial"));
}
