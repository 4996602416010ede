#include "PopUpButton.h"

#include "Application.h"
#include "Event.h"
#include "Menu.h"
#include "MenuItem.h"
#include "Window.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "RunLoop.h"
#include "String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PopUpButtonTestTarget : public Object {
    TV_OBJECT(PopUpButtonTestTarget)
public:
    std::vector<std::string> log;

protected:
    ~PopUpButtonTestTarget() override = default;
};
TV_DEFINE_CLASS(PopUpButtonTestTarget, Object)

[[maybe_unused]] const bool popUpButtonTestActions = [] {
    for (const char* name : {"choose:", "special:"}) {
        const std::string action = name;
        PopUpButtonTestTarget::staticClass().addMethod(Selector(name), [action](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto* sender = arguments.empty() ? nullptr : arguments.front().get();
            static_cast<PopUpButtonTestTarget&>(self).log.push_back(action + (sender ? sender->className().toStdString() : "nil"));
            return nullptr;
        });
    }
    return true;
}();

// A pop-up button in a window on screen, a target for its action, and a tracker that records
// what happened before it ran and chooses the item of `choice`.
class PopUpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        window->makeKeyAndOrderFront();
        target = makeRef<PopUpButtonTestTarget>();
        previousHandler = Menu::setTrackingHandler([this](Menu& menu, MenuItem* positioning, Point, View*) -> MenuItem* {
            log.push_back("tracks");
            positioningTitle = positioning ? positioning->title().toStdString() : "none";
            return menu.itemWithTitle(choice);
        });
        cellToken = NotificationCenter::defaultCenter().addObserver(PopUpButtonNotification::CellWillPopUp, nullptr,
                                                                    [this](Notification&) { log.push_back("cell will pop up"); });
        buttonToken = NotificationCenter::defaultCenter().addObserver(PopUpButtonNotification::WillPopUp, nullptr,
                                                                      [this](Notification&) { log.push_back("button will pop up"); });
    }
    void TearDown() override
    {
        Menu::setTrackingHandler(previousHandler);
        window->orderOut();
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }
    Ref<PopUpButton> makeButton(bool pullsDown)
    {
        Ref<PopUpButton> button = PopUpButton::create(Rect::makeXYWH(10, 10, 100, 20), pullsDown);
        window->contentView()->addSubview(button.get());
        button->setTarget(target.get());
        button->setAction(Selector("choose:"));
        return button;
    }
    void press(PopUpButton& button)
    {
        const Point inside = button.convertPointToView(Point{20, 10}, nullptr);
        button.mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, inside, 0, 0, window->windowNumber(), 0, 1).get());
    }

    Ref<Window> window;
    Ref<PopUpButtonTestTarget> target;
    Menu::TrackingHandler previousHandler;
    NotificationToken cellToken;
    NotificationToken buttonToken;
    std::vector<std::string> log;
    std::string positioningTitle;
    QString choice;
};

TEST_F(PopUpButtonTest, PullDownShowsItemZeroAndAnnouncesBeforeTracking)
{
    Ref<PopUpButton> button = makeButton(true);
    button->addItemsWithTitles({"Actions", "Copy", "Paste"});
    button->selectItemAtIndex(2);
    EXPECT_EQ(button->popUpCell()->title(), "Actions");
    EXPECT_EQ(button->titleOfSelectedItem(), "Paste");

    choice = "Copy";
    press(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"button will pop up", "cell will pop up", "tracks"}));
    EXPECT_EQ(positioningTitle, "none");
    EXPECT_EQ(target->log, std::vector<std::string>{"choose:PopUpButton"});
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    EXPECT_EQ(button->popUpCell()->title(), "Actions");
    // A pull-down's items keep their own states.
    EXPECT_EQ(button->itemAtIndex(1)->state(), 0);
}

TEST_F(PopUpButtonTest, PopUpListShowsAndMarksTheChosenItem)
{
    Ref<PopUpButton> button = makeButton(false);
    button->addItemsWithTitles({"Small", "Medium", "Large"});
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    button->selectItemWithTitle("Medium");
    EXPECT_EQ(button->popUpCell()->title(), "Medium");

    choice = "Large";
    press(*button);
    EXPECT_EQ(positioningTitle, "Medium");
    EXPECT_EQ(button->titleOfSelectedItem(), "Large");
    EXPECT_EQ(button->popUpCell()->title(), "Large");
    EXPECT_EQ(button->itemAtIndex(2)->state(), 1);
    EXPECT_EQ(button->itemAtIndex(1)->state(), 0);
    EXPECT_EQ(target->log, std::vector<std::string>{"choose:PopUpButton"});

    // Choosing nothing sends nothing and keeps the selection.
    choice = "Absent";
    button->performClick(nullptr);
    EXPECT_EQ(button->titleOfSelectedItem(), "Large");
    EXPECT_EQ(target->log.size(), 1u);

    // An item with an action of its own sends that instead of the button's.
    MenuItem* special = button->menu()->addItemWithTitle("Other…", Selector("special:"));
    special->setTarget(target.get());
    choice = "Other…";
    button->performClick(nullptr);
    EXPECT_EQ(target->log.back(), "special:MenuItem");
    EXPECT_EQ(button->titleOfSelectedItem(), "Large");

    // Titles stay unique: adding one again moves it to the end.
    button->addItemWithTitle("Small");
    EXPECT_EQ(button->itemTitles(), (QStringList{"Medium", "Large", "Other…", "Small"}));
    EXPECT_EQ(button->titleOfSelectedItem(), "Large");
}

TEST_F(PopUpButtonTest, MenuRebuiltAsItWillPopUpSendsTheButtonsAction)
{
    Ref<PopUpButton> button = makeButton(true);
    // The menu is made afresh each time the button announces it, from items without actions.
    NotificationToken rebuild = NotificationCenter::defaultCenter().addObserver(
        PopUpButtonNotification::WillPopUp, button.get(), [&](Notification&) {
            Ref<Menu> menu = Menu::create();
            menu->addItemWithTitle("Open Recent");
            menu->addItemWithTitle("site.kestrel")->setRepresentedObject(String::make("/a/site.kestrel").get());
            menu->addItem(MenuItem::separatorItem().get());
            menu->addItemWithTitle("Clear Menu", Selector("special:"))->setTarget(target.get());
            button->setMenu(menu.get());
        });
    choice = "site.kestrel";
    press(*button);
    EXPECT_EQ(target->log, std::vector<std::string>{"choose:PopUpButton"});
    auto* chosen = dynamic_cast<String*>(button->selectedItem()->representedObject());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->string(), "/a/site.kestrel");
    EXPECT_EQ(button->popUpCell()->title(), "Open Recent");
    choice = "Clear Menu";
    press(*button);
    EXPECT_EQ(target->log.back(), "special:MenuItem");
}

TEST_F(PopUpButtonTest, DisabledButtonDoesNotOpen)
{
    Ref<PopUpButton> button = makeButton(false);
    button->addItemsWithTitles({"A", "B"});
    button->setEnabled(false);
    choice = "B";
    press(*button);
    button->performClick(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(target->log.empty());
    EXPECT_EQ(button->titleOfSelectedItem(), "A");
}

} // namespace
