#include "Menu.h"

#include "Application.h"
#include "Control.h"
#include "Event.h"
#include "MenuItem.h"
#include "UserInterfaceValidation.h"
#include "View.h"
#include "Window.h"

#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "String.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The key window's first responder: it answers "copy:" and "paste:" and refuses "paste:" in
// "validateMenuItem:"; it records what it performed.
class MenuTestResponder : public View {
    TV_OBJECT(MenuTestResponder)
public:
    using View::View;
    bool acceptsFirstResponder() override { return true; }
    std::vector<std::string> performed;
    std::vector<std::string> validated;
    void copy(Object*) { performed.push_back("copy:"); }
    void paste(Object*) { performed.push_back("paste:"); }
    bool validateMenuItem(Object* item)
    {
        auto* menuItem = dynamic_cast<MenuItem*>(item);
        validated.push_back(menuItem ? menuItem->action().name().toStdString() : "?");
        return menuItem && menuItem->action() != Selector("paste:");
    }

protected:
    ~MenuTestResponder() override = default;
};
TV_DEFINE_CLASS(MenuTestResponder, View)

// An explicit target that validates through the general request only, by tag.
class MenuTestTarget : public Object {
    TV_OBJECT(MenuTestTarget)
public:
    std::vector<int> performedTags;
    void run(Object* sender)
    {
        auto* item = dynamic_cast<ValidatedUserInterfaceItem*>(sender);
        performedTags.push_back(item ? item->tag() : -1);
    }
    bool validateUserInterfaceItem(Object* item)
    {
        auto* validated = dynamic_cast<ValidatedUserInterfaceItem*>(item);
        return validated && validated->tag() != 0;
    }

protected:
    ~MenuTestTarget() override = default;
};
TV_DEFINE_CLASS(MenuTestTarget, Object)

class MenuTestDelegate : public Object, public MenuDelegate {
    TV_OBJECT(MenuTestDelegate)
public:
    std::vector<std::string> log;
    void menuNeedsUpdate(Menu* menu) override
    {
        log.push_back("needsUpdate");
        // Items made here are validated in the same pass.
        if (menu->numberOfItems() == 0)
            menu->addItemWithTitle("Copy", Selector("copy:"));
    }
    void menuWillOpen(Menu*) override { log.push_back("willOpen"); }
    void menuDidClose(Menu*) override { log.push_back("didClose"); }

protected:
    ~MenuTestDelegate() override = default;
};
TV_DEFINE_CLASS(MenuTestDelegate, Object)

[[maybe_unused]] const bool menuTestMethods = [] {
    Responder::addActionMethod<MenuTestResponder>("copy:", &MenuTestResponder::copy);
    Responder::addActionMethod<MenuTestResponder>("paste:", &MenuTestResponder::paste);
    addValidationMethod<MenuTestResponder>("validateMenuItem:", &MenuTestResponder::validateMenuItem);
    MenuTestTarget::staticClass().addMethod(Selector("run:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<MenuTestTarget&>(self).run(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    addValidationMethod<MenuTestTarget>("validateUserInterfaceItem:", &MenuTestTarget::validateUserInterfaceItem);
    return true;
}();

// A key window whose first responder is a MenuTestResponder, for the length of a test.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        responder = makeRef<MenuTestResponder>(Rect::makeXYWH(0, 0, 20, 20));
        window->contentView()->addSubview(responder.get());
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(window->makeFirstResponder(responder.get()));
        previousHandler = Menu::setTrackingHandler(nullptr);
    }
    void TearDown() override
    {
        Menu::setTrackingHandler(previousHandler);
        Application::shared()->setMainMenu(nullptr);
        window->orderOut();
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }
    // Makes the tracker choose the item of the title, recording the enabled state it found.
    void choose(const QString& title)
    {
        Menu::setTrackingHandler([this, title](Menu& menu, MenuItem*, Point, View*) -> MenuItem* {
            tracked.push_back(&menu);
            MenuItem* item = menu.itemWithTitle(title);
            enabledWhenShown = item && item->isEnabled();
            return item;
        });
    }

    Ref<Window> window;
    Ref<MenuTestResponder> responder;
    Menu::TrackingHandler previousHandler;
    std::vector<Menu*> tracked;
    bool enabledWhenShown = false;
};

TEST_F(MenuTest, OpeningValidatesEachItemThroughItsReceiver)
{
    Ref<Menu> menu = Menu::create("Edit");
    Ref<MenuTestTarget> target = makeRef<MenuTestTarget>();
    MenuItem* copy = menu->addItemWithTitle("Copy", Selector("copy:"), "c");
    MenuItem* paste = menu->addItemWithTitle("Paste", Selector("paste:"), "v");
    MenuItem* missing = menu->addItemWithTitle("Find", Selector("find:"));
    MenuItem* tagged = menu->addItemWithTitle("Run", Selector("run:"));
    tagged->setTarget(target.get());
    tagged->setTag(3);
    MenuItem* untagged = menu->addItemWithTitle("Run 0", Selector("run:"));
    untagged->setTarget(target.get());
    MenuItem* lacking = menu->addItemWithTitle("Copy there", Selector("copy:"));
    lacking->setTarget(target.get());
    MenuItem* noAction = menu->addItemWithTitle("Nothing");
    MenuItem* parent = menu->addItemWithTitle("More");
    menu->setSubmenu(Menu::create("More").get(), parent);
    menu->addItem(MenuItem::separatorItem().get());
    for (const Ref<MenuItem>& item : menu->itemArray())
        item->setEnabled(!item->isEnabled());

    choose("Copy");
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, Point{10, 10}, responder.get()));

    struct Expectation {
        const char* title;
        MenuItem* item;
        bool enabled;
    };
    const Expectation expectations[] = {
        {"first responder allows", copy, true},
        {"first responder refuses in validateMenuItem:", paste, false},
        {"nobody answers the action", missing, false},
        {"target's validateUserInterfaceItem: allows tag 3", tagged, true},
        {"target's validateUserInterfaceItem: refuses tag 0", untagged, false},
        {"explicit target lacks the action", lacking, false},
        {"no action, no submenu", noAction, false},
        {"no action, a submenu", parent, true},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.title);
        EXPECT_EQ(e.item->isEnabled(), e.enabled);
    }
    EXPECT_EQ(responder->validated, (std::vector<std::string>{"copy:", "paste:"}));
    EXPECT_TRUE(enabledWhenShown);
    EXPECT_EQ(responder->performed, std::vector<std::string>{"copy:"});
    EXPECT_EQ(menu->highlightedItem(), copy);
}

TEST_F(MenuTest, WithoutAutomaticEnablingItemsKeepTheirState)
{
    Ref<Menu> menu = Menu::create();
    menu->setAutoenablesItems(false);
    MenuItem* paste = menu->addItemWithTitle("Paste", Selector("paste:"));
    MenuItem* missing = menu->addItemWithTitle("Find", Selector("find:"));
    missing->setEnabled(false);
    choose("Paste");
    EXPECT_TRUE(menu->popUpMenuPositioningItem(paste, Point{0, 0}, responder.get()));
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_TRUE(responder->validated.empty());
    // An enabled item is performed even though its receiver would have refused it.
    EXPECT_EQ(responder->performed, std::vector<std::string>{"paste:"});
}

TEST_F(MenuTest, DisabledOrCancelledChoicesPerformNothing)
{
    Ref<Menu> menu = Menu::create();
    menu->addItemWithTitle("Paste", Selector("paste:"));
    choose("Paste");
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, Point{0, 0}, nullptr));
    EXPECT_FALSE(enabledWhenShown);
    choose("Absent");
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, Point{0, 0}, nullptr));
    EXPECT_TRUE(responder->performed.empty());
}

TEST_F(MenuTest, DelegateRebuildsBeforeValidationAndHearsOpenAndClose)
{
    Ref<Menu> menu = Menu::create();
    Ref<MenuTestDelegate> delegate = makeRef<MenuTestDelegate>();
    menu->setDelegate(delegate.get());
    choose("Copy");
    Menu::popUpContextMenu(menu.get(), Event::makeMouseEvent(EventType::RightMouseDown, Point{5, 5}, 0, 0, window->windowNumber(), 0, 1).get(),
                           responder.get());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"needsUpdate", "willOpen", "didClose"}));
    ASSERT_EQ(menu->numberOfItems(), 1u);
    EXPECT_TRUE(enabledWhenShown);
    EXPECT_EQ(responder->performed, std::vector<std::string>{"copy:"});
}

TEST_F(MenuTest, EndOfTrackingIsPostedBeforeTheChoiceIsPerformedAndOnCancel)
{
    Ref<Menu> menu = Menu::create();
    menu->addItemWithTitle("Copy", Selector("copy:"));
    std::vector<std::string> log;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        MenuNotification::DidEndTracking, nullptr, [&](Notification& notification) {
            log.push_back(notification.sender() == menu.get() ? "ended" : "ended elsewhere");
            log.push_back("performed " + std::to_string(responder->performed.size()));
        });
    choose("Copy");
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, Point{0, 0}, responder.get()));
    choose("Absent");
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, Point{0, 0}, responder.get()));
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "performed 0", "ended", "performed 1"}));
    EXPECT_EQ(MenuNotification::DidEndTracking, QStringLiteral("NSMenuDidEndTrackingNotification"));
}

TEST_F(MenuTest, SubmenuItemsAreValidatedBeforeTheyArePerformed)
{
    Ref<Menu> menu = Menu::create();
    Ref<Menu> submenu = Menu::create("Edit");
    MenuItem* edit = menu->addItemWithTitle("Edit");
    menu->setSubmenu(submenu.get(), edit);
    MenuItem* paste = submenu->addItemWithTitle("Paste", Selector("paste:"));
    EXPECT_EQ(submenu->supermenu(), menu.get());
    Menu::setTrackingHandler([&](Menu&, MenuItem*, Point, View*) -> MenuItem* { return paste; });
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, Point{0, 0}, nullptr));
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_TRUE(responder->performed.empty());
}

TEST_F(MenuTest, MainMenuTakesKeyEquivalentsTheViewsLeave)
{
    Ref<Menu> mainMenu = Menu::create();
    MenuItem* editItem = mainMenu->addItemWithTitle("Edit");
    Ref<Menu> edit = Menu::create("Edit");
    mainMenu->setSubmenu(edit.get(), editItem);
    edit->addItemWithTitle("Copy", Selector("copy:"), "c");
    edit->addItemWithTitle("Paste", Selector("paste:"), "v");
    MenuItem* shifted = edit->addItemWithTitle("Copy Style", Selector("copy:"), "c");
    shifted->setKeyEquivalentModifierMask(ModifierFlag::Command | ModifierFlag::Option);
    Application::shared()->setMainMenu(mainMenu.get());

    auto key = [&](const QString& characters, unsigned flags) {
        return Event::makeKeyEvent(EventType::KeyDown, Point{0, 0}, flags, 0, window->windowNumber(), characters, characters, false, 0);
    };
    window->sendEvent(key("c", ModifierFlag::Command).get());
    EXPECT_EQ(responder->performed, std::vector<std::string>{"copy:"});
    // Paste is disabled by its validation, so its key press goes on as a plain key press.
    EXPECT_FALSE(mainMenu->performKeyEquivalent(key("v", ModifierFlag::Command).get()));
    EXPECT_TRUE(mainMenu->performKeyEquivalent(key("c", ModifierFlag::Command | ModifierFlag::Option).get()));
    EXPECT_FALSE(mainMenu->performKeyEquivalent(key("c", ModifierFlag::Control).get()));
    EXPECT_EQ(responder->performed.size(), 2u);
    // A key press that is no key equivalent validates nothing.
    const std::size_t validations = responder->validated.size();
    window->sendEvent(key("x", 0).get());
    EXPECT_EQ(responder->validated.size(), validations);
}

TEST(MenuItemTest, ItemsBelongToOneMenu)
{
    Ref<Menu> first = Menu::create();
    Ref<Menu> second = Menu::create();
    MenuItem* item = first->addItemWithTitle("A");
    item->setTag(7);
    item->setRepresentedObject(String::make("seven").get());
    EXPECT_EQ(first->indexOfItemWithTag(7), 0);
    EXPECT_EQ(first->indexOfItemWithRepresentedObject(String::make("seven").get()), 0);
    EXPECT_EQ(first->indexOfItemWithTitle("B"), -1);
    EXPECT_THROW(second->addItem(item), Exception);
    EXPECT_THROW(first->insertItem(MenuItem::create("C").get(), 5), Exception);
    Ref<MenuItem> keep = Ref<MenuItem>::retain(item);
    first->removeItem(item);
    EXPECT_EQ(item->menu(), nullptr);
    second->addItem(item);
    EXPECT_EQ(item->menu(), second.get());

    item->setState(5);
    EXPECT_EQ(item->state(), 1);
    item->setState(-1);
    EXPECT_EQ(item->state(), -1);
    Ref<Menu> sub = Menu::create();
    item->setSubmenu(sub.get());
    EXPECT_EQ(sub->supermenu(), second.get());
    EXPECT_THROW(first->addItemWithTitle("D")->setSubmenu(sub.get()), Exception);
}

TEST(MenuItemTest, CopiesAreFreeStandingAndDeep)
{
    Ref<Menu> menu = Menu::create("Format");
    menu->setAutoenablesItems(false);
    Ref<MenuTestTarget> target = makeRef<MenuTestTarget>();
    MenuItem* bold = menu->addItemWithTitle("Bold", Selector("run:"), "b");
    bold->setTag(2);
    bold->setState(1);
    bold->setTarget(target.get());
    MenuItem* more = menu->addItemWithTitle("More");
    Ref<Menu> submenu = Menu::create("More");
    submenu->addItemWithTitle("Outline");
    menu->setSubmenu(submenu.get(), more);

    auto copied = objectCast<Menu>(menu->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->title(), "Format");
    EXPECT_FALSE(copied->autoenablesItems());
    ASSERT_EQ(copied->numberOfItems(), 2u);
    MenuItem* boldCopy = copied->itemAtIndex(0);
    EXPECT_NE(boldCopy, bold);
    EXPECT_EQ(boldCopy->menu(), copied.get());
    EXPECT_EQ(boldCopy->tag(), 2);
    EXPECT_EQ(boldCopy->state(), 1);
    EXPECT_EQ(boldCopy->target(), target.get());
    EXPECT_EQ(boldCopy->keyEquivalent(), "b");
    Menu* submenuCopy = copied->itemAtIndex(1)->submenu();
    ASSERT_TRUE(submenuCopy);
    EXPECT_NE(submenuCopy, submenu.get());
    EXPECT_EQ(submenuCopy->supermenu(), copied.get());
    EXPECT_EQ(submenuCopy->itemAtIndex(0)->title(), "Outline");
    // The original keeps its own.
    copied->removeItemAtIndex(0);
    EXPECT_EQ(menu->numberOfItems(), 2u);
    EXPECT_EQ(bold->menu(), menu.get());
}

TEST(MenuItemTest, QtActionMirrorsTheItem)
{
    Ref<Menu> menu = Menu::create("File");
    MenuItem* item = menu->addItemWithTitle("Save", Selector("save:"), "s");
    item->setState(1);
    item->setEnabled(false);
    menu->addItem(MenuItem::separatorItem().get());
    QMenu* qMenu = menu->qMenu();
    ASSERT_EQ(qMenu->actions().size(), 2);
    QAction* action = qMenu->actions().front();
    EXPECT_EQ(action->text(), "Save");
    EXPECT_TRUE(action->isChecked());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(qMenu->actions().back()->isSeparator());
    item->setHidden(true);
    EXPECT_FALSE(action->isVisible());
    menu->removeItemAtIndex(1);
    EXPECT_EQ(qMenu->actions().size(), 1);
}

} // namespace

TEST(UserInterfaceValidationTest, ControlsAreValidatedByTheirActionAndTagAsMenuItemsAre)
{
    Ref<MenuTestTarget> target = makeRef<MenuTestTarget>();
    Ref<Control> control = Control::create(Rect::makeXYWH(0, 0, 20, 20));
    control->setAction(Selector("run:"));
    control->setTag(3);
    EXPECT_TRUE(validateUserInterfaceItemWithTarget(target.get(), control.get()));
    control->setTag(0);
    EXPECT_FALSE(validateUserInterfaceItemWithTarget(target.get(), control.get()));
    const ValidatedUserInterfaceItem& item = *control;
    EXPECT_EQ(item.action(), Selector("run:"));
}
