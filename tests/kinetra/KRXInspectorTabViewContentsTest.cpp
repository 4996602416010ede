#include "KRXInspectorTabViewContents.h"

#include "KRXBuildInspector.h"
#include "KRXTimeStepperCell.h"

#include "Accessibility.h"
#include "Button.h"
#include "ButtonCell.h"
#include "ImageView.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButton.h"
#include "Stepper.h"
#include "TextField.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Writes down every message the pane sends, with the object it came with.
class KRXRecordingInspector final : public KRXBuildInspector {
public:
    struct Message {
        std::string name;
        const void* argument;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> messages;
    bool allowEndEditing = false;

    void note(const char* name, const void* argument) { messages.push_back({name, argument}); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Message& message : messages)
            result.push_back(message.name);
        return result;
    }

    void updateProperties_BuildStyle(KRXInspectorTabViewContents* pane) override { note("BuildStyle", pane); }
    void updateProperties_BuildOrderPopup(KRXInspectorTabViewContents* pane) override { note("BuildOrderPopup", pane); }
    void updateProperties_Direction(KRXInspectorTabViewContents* pane) override { note("Direction", pane); }
    void updateProperties_Delivery(KRXInspectorTabViewContents* pane) override { note("Delivery", pane); }
    void updateProperties_ChunkRange(KRXInspectorTabViewContents* pane) override { note("ChunkRange", pane); }
    void updateProperties_BuildInOutFirstLastImages(KRXInspectorTabViewContents* pane) override { note("FirstLastImages", pane); }
    void updateProperties_Duration(KRXInspectorTabViewContents* pane) override { note("Duration", pane); }
    void updateDrawerButton(Button* button) override { note("DrawerButton", button); }
    void updateProperties_CannotPlay(KRXInspectorTabViewContents* pane) override { note("CannotPlay", pane); }
    void updateProperties_AddAction(KRXInspectorTabViewContents* pane) override { note("AddAction", pane); }
    void fillAlternateNamesForBuildTypeMenu(Menu* menu) override { note("alternate names", menu); }
    void fillOriginalNamesForBuildTypeMenu(Menu* menu) override { note("original names", menu); }
    bool controlTextShouldEndEditing(Control* control, Object*) override
    {
        note("textShouldEndEditing", control);
        return allowEndEditing;
    }
    void controlTextDidBeginEditing(Notification* notification) override { note("didBegin", notification); }
    void controlTextDidEndEditing(Notification* notification) override { note("didEnd", notification); }
    void takeBuildTypeFrom(Object* sender) override { note("takeBuildTypeFrom", sender); }
    void takeBuildSubtypeFrom(Object* sender) override { note("takeBuildSubtypeFrom", sender); }
    void takeBuildOrderFrom(Object* sender) override { note("takeBuildOrderFrom", sender); }
    void takeBuildDirectionFrom(Object* sender) override { note("takeBuildDirectionFrom", sender); }
    void takeBuildDeliveryFrom(Object* sender) override { note("takeBuildDeliveryFrom", sender); }
    void takeFromChunkPopup(Object* sender) override { note("takeFromChunkPopup", sender); }
    void takeToChunkPopup(Object* sender) override { note("takeToChunkPopup", sender); }
    void takeShowChunkObjects(Object* sender) override { note("takeShowChunkObjects", sender); }
    void takeBuildDurationFrom(Object* sender) override { note("takeBuildDurationFrom", sender); }
    void addActionBuild(Object* sender) override { note("addActionBuild", sender); }
    void toggleOutlineDrawer(Object* sender) override { note("toggleOutlineDrawer", sender); }
    void takeBuildInFirstImageFrom(Object* sender) override { note("takeBuildInFirstImageFrom", sender); }
    void takeBuildOutLastImageFrom(Object* sender) override { note("takeBuildOutLastImageFrom", sender); }
};

class KRXInspectorTabViewContentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Rect frame = Rect::makeXYWH(0, 0, 120, 20);
        KRXInspectorTabViewContents::Outlets outlets;
        outlets.buildTypePopup = PopUpButton::create(frame);
        outlets.buildTypePopup->addItemsWithTitles({"Build In", "Build Out"});
        outlets.buildSubtypePopup = PopUpButton::create(frame);
        outlets.buildOrderPopup = PopUpButton::create(frame);
        outlets.buildDirectionPopup = PopUpButton::create(frame);
        outlets.buildDeliveryPopup = PopUpButton::create(frame);
        outlets.showSeparateChunksCheckbox = Button::create(frame);
        outlets.onlyBuildChunksFromPopup = PopUpButton::create(frame);
        outlets.onlyBuildChunksToPopup = PopUpButton::create(frame);
        outlets.onlyBuildChunksText1 = TextField::create(frame);
        outlets.onlyBuildChunksText2 = TextField::create(frame);
        outlets.onlyBuildChunksText3 = TextField::create(frame);
        outlets.buildDurationTextField = TextField::create(frame);
        outlets.buildDurationStepper = Stepper::create(Rect::makeXYWH(0, 0, 15, 22));
        outlets.buildDurationStepper->setMinValue(0.01);
        outlets.buildDurationStepper->setMaxValue(20);
        outlets.buildDurationStepper->setIncrement(0.5);
        outlets.buildDurationStepper->setValueWraps(false);
        outlets.buildDurationStepper->setTag(7);
        outlets.showMoreOrLessButton = Button::create(frame);
        outlets.cannotPlayImage = ImageView::create(frame);
        outlets.cannotPlayText = TextField::create(frame);
        outlets.addActionButton = Button::create(frame);
        outlets.buildInFirstImage = Button::create(frame);
        outlets.buildOutLastImage = Button::create(frame);
        pane = KRXInspectorTabViewContents::create();
        pane->setOutlets(outlets);
        pane->setInspector(&inspector);
        pane->awakeFromNib();
    }
    void TearDown() override { Menu::setTrackingHandler(previousHandler); }

    const KRXInspectorTabViewContents::Outlets& o() const { return pane->outlets(); }

    KRXRecordingInspector inspector;
    Ref<KRXInspectorTabViewContents> pane;
    Menu::TrackingHandler previousHandler = Menu::setTrackingHandler([](Menu&, MenuItem*, Point, View*) { return nullptr; });
};

} // namespace

TEST_F(KRXInspectorTabViewContentsTest, WiresTheControlsUpAfterLoading)
{
    auto* cell = dynamic_cast<KRXTimeStepperCell*>(o().buildDurationStepper->cell());
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->minValue(), 0.01);
    EXPECT_DOUBLE_EQ(cell->maxValue(), 20);
    EXPECT_DOUBLE_EQ(cell->increment(), 0.5);
    EXPECT_FALSE(cell->valueWraps());
    EXPECT_EQ(cell->tag(), 7);
    auto* description = dynamic_cast<String*>(cell->accessibilityOverrideValue(AccessibilityAttribute::Description));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->string(), "duration");

    EXPECT_FALSE(o().buildOrderPopup->autoenablesItems());
    EXPECT_FALSE(o().buildDeliveryPopup->autoenablesItems());
    EXPECT_FALSE(o().buildSubtypePopup->autoenablesItems());
    EXPECT_FALSE(o().onlyBuildChunksFromPopup->autoenablesItems());
    EXPECT_FALSE(o().onlyBuildChunksToPopup->autoenablesItems());
    EXPECT_TRUE(o().buildTypePopup->autoenablesItems());
    EXPECT_TRUE(o().buildDirectionPopup->autoenablesItems());

    EXPECT_FALSE(o().addActionButton->buttonCell()->isBordered());
    EXPECT_EQ(o().addActionButton->buttonCell()->highlightsBy(), CellMask::PushIn);
}

TEST_F(KRXInspectorTabViewContentsTest, RefreshesThroughTheInspectorInOrder)
{
    pane->updateControls();
    EXPECT_EQ(inspector.names(), (std::vector<std::string>{"BuildStyle", "BuildOrderPopup", "Direction", "Delivery",
                                                           "ChunkRange", "FirstLastImages", "Duration", "DrawerButton",
                                                           "CannotPlay", "AddAction"}));
    EXPECT_EQ(inspector.messages[7].argument, o().showMoreOrLessButton.get());
    EXPECT_EQ(inspector.messages[0].argument, pane.get());

    pane->setChunkControlsHidden(true);
    EXPECT_TRUE(o().showSeparateChunksCheckbox->isHidden());
    EXPECT_TRUE(o().onlyBuildChunksText3->isHidden());
    EXPECT_FALSE(o().buildDurationTextField->isHidden());
    pane->setChunkControlsHidden(false);
    EXPECT_FALSE(o().onlyBuildChunksFromPopup->isHidden());
}

TEST_F(KRXInspectorTabViewContentsTest, ShowsAlternateTypeNamesOnlyWhileTheTypeMenuIsOpen)
{
    o().buildTypePopup->performClick(nullptr);
    EXPECT_EQ(inspector.messages, (std::vector<KRXRecordingInspector::Message>{
                                      {"alternate names", o().buildTypePopup->menu()},
                                      {"original names", o().buildTypePopup->menu()}}));
    inspector.messages.clear();
    o().buildOrderPopup->addItemWithTitle("First");
    o().buildOrderPopup->performClick(nullptr);
    EXPECT_TRUE(inspector.messages.empty());
}

TEST_F(KRXInspectorTabViewContentsTest, RelaysEveryActionToTheInspector)
{
    const char* actions[] = {"takeBuildTypeFrom:",         "takeBuildSubtypeFrom:",   "takeBuildOrderFrom:",
                             "takeBuildDirectionFrom:",    "takeBuildDeliveryFrom:",  "takeFromChunkPopup:",
                             "takeToChunkPopup:",          "takeShowChunkObjects:",   "takeBuildDurationFrom:",
                             "addActionBuild:",            "toggleOutlineDrawer:",    "takeBuildInFirstImageFrom:",
                             "takeBuildOutLastImageFrom:"};
    Object* sender = o().buildDurationStepper.get();
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        inspector.messages.clear();
        ASSERT_TRUE(pane->respondsToSelector(Selector(action)));
        performSelector(pane.get(), Selector(action), {Ref<Object>::retain(sender)});
        std::string expected = action;
        expected.pop_back();
        EXPECT_EQ(inspector.messages, (std::vector<KRXRecordingInspector::Message>{{expected, sender}}));
    }
    inspector.messages.clear();
    EXPECT_FALSE(pane->controlTextShouldEndEditing(o().buildDurationTextField.get(), nullptr));
    inspector.allowEndEditing = true;
    EXPECT_TRUE(pane->controlTextShouldEndEditing(o().buildDurationTextField.get(), nullptr));
    Ref<Notification> began = Notification::make("NSControlTextDidBeginEditingNotification", o().buildDurationTextField.get());
    pane->controlTextDidBeginEditing(began.get());
    pane->controlTextDidEndEditing(began.get());
    EXPECT_EQ(inspector.names(), (std::vector<std::string>{"textShouldEndEditing", "textShouldEndEditing", "didBegin", "didEnd"}));

    // Nothing reaches an inspector that is gone.
    pane->setInspector(nullptr);
    pane->updateControls();
    pane->takeBuildTypeFrom(sender);
    EXPECT_TRUE(pane->controlTextShouldEndEditing(nullptr, nullptr));
}

TEST(KRXTimeStepperCellTest, StepsThroughTheLadderOfDurations)
{
    struct Row {
        double from;
        bool up;
        double to;
    };
    const Row rows[] = {
        {0.01, true, 0.1}, {0.9, true, 1.0}, {1.0, true, 1.5}, {1.5, true, 2.0}, {1.2, true, 1.5}, {0.3, true, 0.5},
        {2.0, false, 1.5}, {1.5, false, 1.0}, {0.3, false, 0.25}, {0.1, false, 0.01}, {0.01, false, 0.01}, {3.2, false, 3.0},
    };
    Ref<KRXTimeStepperCell> cell = KRXTimeStepperCell::create();
    cell->setMinValue(0);
    cell->setMaxValue(100);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << (row.up ? " up" : " down"));
        cell->setDoubleValue(row.from);
        cell->stepValue(row.up);
        EXPECT_DOUBLE_EQ(cell->doubleValue(), row.to);
    }
}
