#include "Accessibility.h"

#include "AccessibilityBridge.h"
#include "Application.h"
#include "Button.h"
#include "ButtonCell.h"
#include "ColorWell.h"
#include "ComboBox.h"
#include "Matrix.h"
#include "ProgressIndicator.h"
#include "Screen.h"
#include "ScrollView.h"
#include "Scroller.h"
#include "Slider.h"
#include "Stepper.h"
#include "TextField.h"
#include "View.h"
#include "Window.h"

#include "Array.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A view that clients see, with a role and focus it may take.
class AccessibilityTestGroupView : public View {
    TV_OBJECT(AccessibilityTestGroupView)
public:
    AccessibilityTestGroupView(const Rect& frame, bool acceptsFocus = false)
        : View(frame)
        , m_acceptsFocus(acceptsFocus)
    {
    }
    bool accessibilityIsIgnored() override { return false; }
    bool acceptsFirstResponder() override { return m_acceptsFocus; }

protected:
    ~AccessibilityTestGroupView() override = default;

private:
    bool m_acceptsFocus;
};

TV_DEFINE_CLASS(AccessibilityTestGroupView, View)

class AccessibilityTestThumb;

// A range control drawn as one view with two thumbs, each shown to clients as an element object
// made afresh whenever it is asked for. The view answers the slider role and the lower value;
// the thumbs answer their own values, which clients can set, increment and decrement.
class AccessibilityTestRangeView : public View {
    TV_OBJECT(AccessibilityTestRangeView)
public:
    explicit AccessibilityTestRangeView(const Rect& frame)
        : View(frame)
    {
    }

    double values[2] = {0.25, 0.75};
    bool enabled = true;
    int actionsSent = 0;

    void setValue(int thumb, double value)
    {
        values[thumb] = std::clamp(value, 0.0, 1.0);
        ++actionsSent;
    }
    // A thumb is 10 wide, centred on its value along the bounds.
    Rect thumbRect(int thumb) const
    {
        return Rect::makeXYWH(float(values[thumb] * bounds().size.width - 5), 0, 10, bounds().size.height);
    }

    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override
    {
        return View::accessibilityAttributeNames()
            + QStringList{AccessibilityAttribute::Value, AccessibilityAttribute::MinValue,
                AccessibilityAttribute::MaxValue, AccessibilityAttribute::Enabled};
    }
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override
    {
        return attribute == AccessibilityAttribute::Value || View::accessibilityIsAttributeSettable(attribute);
    }
    void accessibilitySetValue(Object* value, const QString& attribute) override
    {
        if (attribute == AccessibilityAttribute::Value) {
            if (auto* number = objectCast<Number>(value))
                setValue(0, number->doubleValue());
            return;
        }
        View::accessibilitySetValue(value, attribute);
    }
    QStringList accessibilityActionNames() override
    {
        return {AccessibilityAction::Increment, AccessibilityAction::Decrement};
    }
    void accessibilityPerformAction(const QString& action) override
    {
        if (action == AccessibilityAction::Increment)
            setValue(0, values[0] + 0.05);
        else if (action == AccessibilityAction::Decrement)
            setValue(0, values[0] - 0.05);
    }
    Ref<Object> accessibilityHitTest(Point point) override;

protected:
    ~AccessibilityTestRangeView() override = default;
};

TV_DEFINE_CLASS(AccessibilityTestRangeView, View)

class AccessibilityTestThumb : public Object, public Accessibility {
    TV_OBJECT(AccessibilityTestThumb)
public:
    AccessibilityTestThumb(AccessibilityTestRangeView* slider, int thumb)
        : m_slider(Ref<AccessibilityTestRangeView>::retain(slider))
        , m_thumb(thumb)
    {
        ++made;
    }
    static inline int made = 0;

    bool isEqual(const Object* other) const override
    {
        auto* thumb = dynamic_cast<const AccessibilityTestThumb*>(other);
        return thumb && thumb->m_slider == m_slider && thumb->m_thumb == m_thumb;
    }
    std::size_t hash() const override { return std::hash<const void*>()(m_slider.get()) + std::size_t(m_thumb); }

    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override
    {
        return {AccessibilityAttribute::Role, AccessibilityAttribute::RoleDescription, AccessibilityAttribute::Parent,
            AccessibilityAttribute::Window, AccessibilityAttribute::Position, AccessibilityAttribute::Size,
            AccessibilityAttribute::Value, AccessibilityAttribute::MinValue, AccessibilityAttribute::MaxValue};
    }
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override
    {
        const Rect onScreen = accessibilityScreenRectForView(m_slider.get(), m_slider->thumbRect(m_thumb));
        if (attribute == AccessibilityAttribute::Role)
            return String::make(AccessibilityRole::ValueIndicator);
        if (attribute == AccessibilityAttribute::RoleDescription)
            return String::make(accessibilityRoleDescriptionForUIElement(this));
        if (attribute == AccessibilityAttribute::Parent)
            return m_slider;
        if (attribute == AccessibilityAttribute::Window)
            return Ref<Object>::retain(m_slider->window());
        if (attribute == AccessibilityAttribute::Position)
            return accessibilityPositionValue(onScreen);
        if (attribute == AccessibilityAttribute::Size)
            return accessibilitySizeValue(onScreen);
        if (attribute == AccessibilityAttribute::Value)
            return Number::fromDouble(m_slider->values[m_thumb]);
        if (attribute == AccessibilityAttribute::MinValue)
            return Number::fromDouble(0);
        if (attribute == AccessibilityAttribute::MaxValue)
            return Number::fromDouble(1);
        return nullptr;
    }
    bool accessibilityIsAttributeSettable(const QString& attribute) override
    {
        return attribute == AccessibilityAttribute::Value;
    }
    void accessibilitySetValue(Object* value, const QString& attribute) override
    {
        if (auto* number = objectCast<Number>(value); number && attribute == AccessibilityAttribute::Value)
            m_slider->setValue(m_thumb, number->doubleValue());
    }

protected:
    ~AccessibilityTestThumb() override = default;

private:
    Ref<AccessibilityTestRangeView> m_slider;
    int m_thumb;
};

TV_DEFINE_CLASS(AccessibilityTestThumb, Object)

Ref<Object> AccessibilityTestRangeView::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Slider);
    if (attribute == AccessibilityAttribute::Children)
        return Array::make({makeRef<AccessibilityTestThumb>(this, 0), makeRef<AccessibilityTestThumb>(this, 1)});
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromDouble(values[0]);
    if (attribute == AccessibilityAttribute::MinValue)
        return Number::fromDouble(0);
    if (attribute == AccessibilityAttribute::MaxValue)
        return Number::fromDouble(1);
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(enabled);
    return View::accessibilityAttributeValue(attribute);
}

Ref<Object> AccessibilityTestRangeView::accessibilityHitTest(Point point)
{
    for (int thumb = 1; thumb >= 0; --thumb) {
        if (pointInRect(point, accessibilityScreenRectForView(this, thumbRect(thumb))))
            return makeRef<AccessibilityTestThumb>(this, thumb);
    }
    return View::accessibilityHitTest(point);
}

// Counts the actions it is sent and keeps the sender's value at each.
class AccessibilityTestTarget : public Responder {
    TV_OBJECT(AccessibilityTestTarget)
public:
    std::vector<double> values;
    void changed(Object* sender) { values.push_back(objectCast<Control>(sender)->doubleValue()); }

protected:
    ~AccessibilityTestTarget() override = default;
};

TV_DEFINE_CLASS(AccessibilityTestTarget, Responder)

[[maybe_unused]] const bool accessibilityTestActions = [] {
    Responder::addActionMethod<AccessibilityTestTarget>("changed:", &AccessibilityTestTarget::changed);
    return true;
}();

QString accessibilityTestText(Object* element, const QString& attribute)
{
    Ref<String> text = objectCast<String>(accessibilityOf(element)->accessibilityAttributeValue(attribute));
    return text ? text->string() : QStringLiteral("<none>");
}

std::vector<Object*> accessibilityTestChildren(Object* element)
{
    std::vector<Object*> children;
    Ref<Array> array = objectCast<Array>(accessibilityOf(element)->accessibilityAttributeValue(QStringLiteral("AXChildren")));
    if (array) {
        for (const Ref<Object>& child : *array)
            children.push_back(child.get());
    }
    return children;
}

// Every test has one main screen of 1000 × 800, so that Qt's y-down screen coordinates are 800
// minus ours, and one titled window whose content area is (100, 200, 300, 200) on screen. Inside
// its plain (ignored) content view stand a group view at (10, 20, 120, 100) holding a range view
// at (10, 10, 100, 20), and a hidden group view.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 0, 1000, 800))});
        window = Window::create(Rect::makeXYWH(100, 200, 300, 200), WindowStyle::Titled);
        window->setTitle(QStringLiteral("Inspector"));
        group = makeRef<AccessibilityTestGroupView>(Rect::makeXYWH(10, 20, 120, 100), true);
        range = makeRef<AccessibilityTestRangeView>(Rect::makeXYWH(10, 10, 100, 20));
        hidden = makeRef<AccessibilityTestGroupView>(Rect::makeXYWH(200, 0, 50, 50));
        hidden->setHidden(true);
        window->contentView()->addSubview(group.get());
        window->contentView()->addSubview(hidden.get());
        group->addSubview(range.get());
    }
    void TearDown() override
    {
        window->orderOut(nullptr);
        Screen::setScreens({});
    }

    Ref<Window> window;
    Ref<AccessibilityTestGroupView> group;
    Ref<AccessibilityTestRangeView> range;
    Ref<AccessibilityTestGroupView> hidden;
};

} // namespace

TEST_F(AccessibilityTest, TheTreeLeavesOutIgnoredAndHiddenViews)
{
    // The content view is ignored: its shown unignored subview stands in its place, and that
    // view's parent is the window.
    EXPECT_TRUE(window->contentView()->accessibilityIsIgnored());
    EXPECT_EQ(accessibilityTestChildren(window.get()), std::vector<Object*>{group.get()});
    EXPECT_EQ(group->accessibilityAttributeValue(QStringLiteral("AXParent")).get(), window.get());
    EXPECT_EQ(accessibilityTestChildren(group.get()), std::vector<Object*>{range.get()});
    EXPECT_EQ(range->accessibilityAttributeValue(QStringLiteral("AXParent")).get(), group.get());
    EXPECT_EQ(accessibilityUnignoredAncestor(window->contentView()).get(), window.get());
    // The application lists the windows on screen.
    const std::vector<Object*> offScreen = accessibilityTestChildren(Application::shared());
    EXPECT_EQ(std::find(offScreen.begin(), offScreen.end(), window.get()), offScreen.end());
    window->orderFront();
    EXPECT_EQ(accessibilityTestChildren(Application::shared()), std::vector<Object*>{window.get()});
    EXPECT_EQ(window->accessibilityAttributeValue(QStringLiteral("AXParent")).get(), Application::shared());
}

TEST_F(AccessibilityTest, RolesAndRoleDescriptions)
{
    struct Case {
        Object* element;
        const char* role;
        const char* subrole;
        const char* description;
    };
    Ref<Window> floating = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    floating->setLevel(WindowLevel::Floating);
    const Case cases[] = {
        {Application::shared(), "AXApplication", "<none>", "application"},
        {window.get(), "AXWindow", "AXStandardWindow", "standard window"},
        {floating.get(), "AXWindow", "AXFloatingWindow", "floating window"},
        {group.get(), "AXGroup", "<none>", "group"},
        {range.get(), "AXSlider", "<none>", "slider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(accessibilityTestText(c.element, QStringLiteral("AXRole")), QLatin1String(c.role));
        EXPECT_EQ(accessibilityTestText(c.element, QStringLiteral("AXSubrole")), QLatin1String(c.subrole));
        EXPECT_EQ(accessibilityTestText(c.element, QStringLiteral("AXRoleDescription")), QLatin1String(c.description));
    }
    EXPECT_EQ(accessibilityRoleDescription(QStringLiteral("AXValueIndicator")), QStringLiteral("value indicator"));
    EXPECT_EQ(accessibilityRoleDescription(QStringLiteral("AXButton"), QStringLiteral("AXCloseButton")),
        QStringLiteral("close button"));
    EXPECT_EQ(accessibilityRoleDescription(QStringLiteral("AXNoSuchRole")), QStringLiteral("unknown"));
    EXPECT_EQ(accessibilityActionDescription(QStringLiteral("AXIncrement")), QStringLiteral("increment"));
    EXPECT_EQ(accessibilityActionDescription(QStringLiteral("AXNoSuchAction")), QString());
    EXPECT_EQ(accessibilityTestText(window.get(), QStringLiteral("AXTitle")), QStringLiteral("Inspector"));
}

TEST_F(AccessibilityTest, PositionsAndSizesAreOnTheScreenYUp)
{
    struct Case {
        Object* element;
        Point position;
        Size size;
    };
    const Case cases[] = {
        {window.get(), Point::make(100, 200), Size::make(300, 222)}, // the title bar adds 22
        {group.get(), Point::make(110, 220), Size::make(120, 100)},
        {range.get(), Point::make(120, 230), Size::make(100, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element->className().toStdString());
        Accessibility* side = accessibilityOf(c.element);
        auto position = objectCast<Value>(side->accessibilityAttributeValue(QStringLiteral("AXPosition")));
        auto size = objectCast<Value>(side->accessibilityAttributeValue(QStringLiteral("AXSize")));
        ASSERT_TRUE(position && size);
        EXPECT_EQ(position->pointValue(), c.position);
        EXPECT_EQ(size->sizeValue(), c.size);
    }
}

TEST_F(AccessibilityTest, HitTestsFindTheDeepestUnignoredElement)
{
    window->orderFront();
    Application* application = Application::shared();
    // Screen points: the range view spans x 120 … 220, y 230 … 250; its lower thumb (value 0.25)
    // x 140 … 150, its upper one (0.75) x 190 … 200.
    EXPECT_EQ(application->accessibilityHitTest(Point::make(170, 240)).get(), range.get());
    EXPECT_TRUE(application->accessibilityHitTest(Point::make(145, 240))->isEqual(makeRef<AccessibilityTestThumb>(range.get(), 0).get()));
    EXPECT_EQ(application->accessibilityHitTest(Point::make(115, 300)).get(), group.get());
    // The ignored content view answers its window, and so does the title bar.
    EXPECT_EQ(application->accessibilityHitTest(Point::make(390, 210)).get(), window.get());
    EXPECT_EQ(application->accessibilityHitTest(Point::make(390, 410)).get(), window.get());
    // A hidden view is not hit, and nothing outside every window.
    EXPECT_EQ(application->accessibilityHitTest(Point::make(305, 210)).get(), window.get());
    EXPECT_EQ(application->accessibilityHitTest(Point::make(900, 700)).get(), application);
}

TEST_F(AccessibilityTest, FocusFollowsTheFirstResponderAndCanBeSet)
{
    window->makeKeyAndOrderFront();
    Application* application = Application::shared();
    EXPECT_EQ(application->accessibilityFocusedUIElement().get(), window.get());
    EXPECT_TRUE(group->accessibilityIsAttributeSettable(QStringLiteral("AXFocused")));
    EXPECT_FALSE(range->accessibilityIsAttributeSettable(QStringLiteral("AXFocused")));
    group->accessibilitySetValue(Number::fromBool(true).get(), QStringLiteral("AXFocused"));
    EXPECT_EQ(window->firstResponder(), group.get());
    EXPECT_TRUE(objectCast<Number>(group->accessibilityAttributeValue(QStringLiteral("AXFocused")))->boolValue());
    EXPECT_EQ(application->accessibilityFocusedUIElement().get(), group.get());
    EXPECT_EQ(application->accessibilityAttributeValue(QStringLiteral("AXFocusedUIElement")).get(), group.get());
    EXPECT_EQ(application->accessibilityAttributeValue(QStringLiteral("AXFocusedWindow")).get(), window.get());
    // A view that refuses focus is not made first responder by setting the attribute.
    range->accessibilitySetValue(Number::fromBool(true).get(), QStringLiteral("AXFocused"));
    EXPECT_EQ(window->firstResponder(), group.get());
}

TEST_F(AccessibilityTest, OverridesWinOverTheElementsOwnAnswersForClients)
{
    QAccessibleInterface* interface = AccessibilityBridge::interfaceForElement(group.get());
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->text(QAccessible::Name), QString());
    EXPECT_TRUE(group->accessibilitySetOverrideValue(String::make(QStringLiteral("close")).get(), QStringLiteral("AXDescription")));
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("close"));
    EXPECT_EQ(group->accessibilityOverriddenAttributes(), QStringList{QStringLiteral("AXDescription")});
    // An override of the role changes what Qt's clients are told the element is.
    group->accessibilitySetOverrideValue(String::make(QStringLiteral("AXButton")).get(), QStringLiteral("AXRole"));
    EXPECT_EQ(interface->role(), QAccessible::Button);
    group->accessibilitySetOverrideValue(nullptr, QStringLiteral("AXRole"));
    EXPECT_EQ(interface->role(), QAccessible::Grouping);
    EXPECT_EQ(group->accessibilityOverriddenAttributes(), QStringList{QStringLiteral("AXDescription")});
}

TEST_F(AccessibilityTest, QtClientsWalkTheSameTree)
{
    window->makeKeyAndOrderFront();
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application, AccessibilityBridge::interfaceForElement(Application::shared()));
    EXPECT_EQ(application->role(), QAccessible::Application);
    ASSERT_EQ(application->childCount(), 1);
    QAccessibleInterface* windowInterface = application->child(0);
    ASSERT_NE(windowInterface, nullptr);
    EXPECT_EQ(windowInterface->object(), window->existingWidget());
    EXPECT_EQ(windowInterface->role(), QAccessible::Window);
    EXPECT_EQ(windowInterface->text(QAccessible::Name), QStringLiteral("Inspector"));
    EXPECT_EQ(windowInterface->text(QAccessible::Description), QStringLiteral("standard window"));
    EXPECT_TRUE(windowInterface->state().active);
    EXPECT_EQ(windowInterface->parent(), application);

    // The ignored content view is skipped: the window's one child is the group view.
    ASSERT_EQ(windowInterface->childCount(), 1);
    QAccessibleInterface* groupInterface = windowInterface->child(0);
    EXPECT_EQ(groupInterface, QAccessible::queryAccessibleInterface(group->widget()));
    EXPECT_EQ(groupInterface->role(), QAccessible::Grouping);
    EXPECT_EQ(windowInterface->indexOfChild(groupInterface), 0);
    EXPECT_EQ(groupInterface->parent(), windowInterface);
    EXPECT_EQ(AccessibilityBridge::elementForInterface(groupInterface).get(), group.get());

    // Qt's rectangles run y down from the main screen's top (800).
    QAccessibleInterface* rangeInterface = groupInterface->child(0);
    ASSERT_NE(rangeInterface, nullptr);
    EXPECT_EQ(rangeInterface->rect(), QRect(120, 800 - 250, 100, 20));
    EXPECT_EQ(windowInterface->rect(), QRect(100, 800 - 422, 300, 222));

    // childAt answers the direct child under the point, whatever lies deeper.
    EXPECT_EQ(application->childAt(170, 800 - 240), windowInterface);
    EXPECT_EQ(windowInterface->childAt(170, 800 - 240), groupInterface);
    EXPECT_EQ(groupInterface->childAt(170, 800 - 240), rangeInterface);
    EXPECT_EQ(rangeInterface->childAt(170, 800 - 240), nullptr);
    EXPECT_EQ(windowInterface->childAt(390, 800 - 210), nullptr);

    // Focus: the group view becomes first responder.
    ASSERT_TRUE(window->makeFirstResponder(group.get()));
    EXPECT_EQ(application->focusChild(), groupInterface);
    EXPECT_TRUE(groupInterface->state().focused);
    EXPECT_TRUE(groupInterface->state().focusable);
    EXPECT_FALSE(rangeInterface->state().focusable);
}

TEST_F(AccessibilityTest, ElementObjectsShareOneInterfaceByEquality)
{
    window->orderFront();
    QAccessibleInterface* rangeInterface = AccessibilityBridge::interfaceForElement(range.get());
    ASSERT_NE(rangeInterface, nullptr);
    EXPECT_EQ(rangeInterface->role(), QAccessible::Slider);
    ASSERT_EQ(rangeInterface->childCount(), 2);
    const std::size_t heldBefore = AccessibilityBridge::elementInterfaceCount();
    QAccessibleInterface* lower = rangeInterface->child(0);
    QAccessibleInterface* upper = rangeInterface->child(1);
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower, upper);
    // Asking again makes new element objects, equal to the first ones, which find the same
    // interfaces.
    const int madeBefore = AccessibilityTestThumb::made;
    EXPECT_EQ(rangeInterface->child(0), lower);
    EXPECT_GT(AccessibilityTestThumb::made, madeBefore);
    EXPECT_EQ(AccessibilityBridge::elementInterfaceCount(), heldBefore + 2);
    EXPECT_EQ(lower->object(), nullptr);
    EXPECT_TRUE(lower->isValid());
    EXPECT_EQ(lower->role(), QAccessible::Indicator);
    EXPECT_EQ(lower->text(QAccessible::Description), QStringLiteral("value indicator"));
    EXPECT_EQ(lower->parent(), rangeInterface);
    EXPECT_EQ(rangeInterface->indexOfChild(upper), 1);
    EXPECT_EQ(lower->window(), window->existingWidget()->windowHandle());
    // The lower thumb (value 0.25) is 10 wide at x 140 on screen.
    EXPECT_EQ(lower->rect(), QRect(140, 800 - 250, 10, 20));
    EXPECT_EQ(rangeInterface->childAt(195, 800 - 240), upper);

    // Its value goes through the element to the control.
    QAccessibleValueInterface* value = lower->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 1.0);
    value->setCurrentValue(0.5);
    EXPECT_DOUBLE_EQ(range->values[0], 0.5);
    EXPECT_EQ(lower->rect(), QRect(165, 800 - 250, 10, 20));

    // Closing the window lets the element interfaces go.
    window->orderOut(nullptr);
    window->close();
    EXPECT_EQ(AccessibilityBridge::elementInterfaceCount(), heldBefore);
}

TEST_F(AccessibilityTest, ValuesActionsAndStatesReachQtClients)
{
    QAccessibleInterface* interface = AccessibilityBridge::interfaceForElement(range.get());
    ASSERT_NE(interface, nullptr);
    QAccessibleValueInterface* value = interface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("0.25"));

    QAccessibleActionInterface* actions = interface->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::increaseAction(),
                                          QAccessibleActionInterface::decreaseAction()}));
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()), QStringLiteral("increment"));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(range->values[0], 0.30);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(range->values[0], 0.20);
    // An action the element does not list is not performed.
    const int sent = range->actionsSent;
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(range->actionsSent, sent);

    // A plain view has no value interface.
    EXPECT_EQ(AccessibilityBridge::interfaceForElement(group.get())->valueInterface(), nullptr);

    EXPECT_FALSE(interface->state().disabled);
    range->enabled = false;
    EXPECT_TRUE(interface->state().disabled);
    EXPECT_TRUE(AccessibilityBridge::interfaceForElement(hidden.get())->state().invisible);
}

TEST_F(AccessibilityTest, NotificationsBecomeQtEvents)
{
    std::unique_ptr<QAccessibleEvent> selection =
        AccessibilityBridge::eventForNotification(group.get(), QStringLiteral("AXSelectedChildrenChanged"));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->type(), QAccessible::SelectionWithin);
    EXPECT_EQ(selection->accessibleInterface(), AccessibilityBridge::interfaceForElement(group.get()));

    std::unique_ptr<QAccessibleEvent> value = AccessibilityBridge::eventForNotification(range.get(), QStringLiteral("AXValueChanged"));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->type(), QAccessible::ValueChanged);
    EXPECT_DOUBLE_EQ(static_cast<QAccessibleValueChangeEvent*>(value.get())->value().toDouble(), 0.25);

    EXPECT_EQ(AccessibilityBridge::eventForNotification(group.get(), QStringLiteral("AXNoSuchNotification")), nullptr);
    EXPECT_EQ(AccessibilityBridge::eventForNotification(nullptr, QStringLiteral("AXSelectedChildrenChanged")), nullptr);

    // With no client listening, posting asks nothing of the element: no widget is made for it.
    ASSERT_FALSE(QAccessible::isActive());
    Ref<AccessibilityTestGroupView> unshown = makeRef<AccessibilityTestGroupView>(Rect::makeXYWH(0, 0, 10, 10));
    accessibilityPostNotification(unshown.get(), QStringLiteral("AXSelectedChildrenChanged"));
    EXPECT_EQ(unshown->existingWidget(), nullptr);
}

TEST_F(AccessibilityTest, ASliderQueriedThroughQtAnswersItsRoleAndValueAndIncrements)
{
    Ref<Slider> slider = Slider::create(Rect::makeXYWH(10, 150, 200, 21));
    slider->setMinValue(0);
    slider->setMaxValue(100);
    slider->setDoubleValue(40);
    Ref<AccessibilityTestTarget> target = makeRef<AccessibilityTestTarget>();
    slider->setTarget(target.get());
    slider->setAction(Selector("changed:"));
    window->contentView()->addSubview(slider.get());

    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(slider->widget());
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::Slider);
    EXPECT_EQ(interface->text(QAccessible::Description), QStringLiteral("slider"));
    EXPECT_EQ(interface->parent(), AccessibilityBridge::interfaceForElement(window.get()));
    EXPECT_EQ(interface->rect(), QRect(110, 800 - 371, 200, 21));
    QAccessibleValueInterface* value = interface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 40);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_EQ(accessibilityTestText(slider.get(), QStringLiteral("AXOrientation")), QStringLiteral("AXHorizontalOrientation"));

    // Increment moves a twentieth of the range and sends the action, as a drag would.
    QAccessibleActionInterface* actions = interface->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 45);
    EXPECT_EQ(target->values, std::vector<double>{45});
    // Setting the value clamps it to the range; decrementing stops at the minimum.
    value->setCurrentValue(170.0);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 100);
    slider->setDoubleValue(3);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
    EXPECT_EQ(target->values, (std::vector<double>{45, 100, 0}));

    // With tick mark values only, the steps go from mark to mark (0, 25, 50, 75, 100).
    slider->setNumberOfTickMarks(5);
    slider->setAllowsTickMarkValuesOnly(true);
    slider->setDoubleValue(30);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 50);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 25);
    value->setCurrentValue(60.0);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 50);

    // A disabled slider takes nothing from clients.
    slider->setEnabled(false);
    EXPECT_TRUE(interface->state().disabled);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    value->setCurrentValue(0.0);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 50);
    EXPECT_EQ(target->values, (std::vector<double>{45, 100, 0, 50, 25, 50}));
}

TEST_F(AccessibilityTest, ButtonsAndSteppersAnswerThroughTheirCells)
{
    Ref<Button> push = Button::create(Rect::makeXYWH(10, 150, 80, 24));
    push->setTitle(QStringLiteral("OK"));
    Ref<Button> check = Button::create(Rect::makeXYWH(100, 150, 80, 24));
    check->setButtonType(ButtonType::Switch);
    check->setTitle(QStringLiteral("Wrap"));
    Ref<Stepper> stepper = Stepper::create(Rect::makeXYWH(200, 150, 19, 27));
    Ref<AccessibilityTestTarget> target = makeRef<AccessibilityTestTarget>();
    for (Control* control : {static_cast<Control*>(push.get()), static_cast<Control*>(check.get()), static_cast<Control*>(stepper.get())}) {
        control->setTarget(target.get());
        control->setAction(Selector("changed:"));
        window->contentView()->addSubview(control);
    }

    QAccessibleInterface* pushInterface = AccessibilityBridge::interfaceForElement(push.get());
    EXPECT_EQ(pushInterface->role(), QAccessible::Button);
    EXPECT_EQ(pushInterface->text(QAccessible::Name), QStringLiteral("OK"));
    EXPECT_EQ(pushInterface->valueInterface(), nullptr);
    EXPECT_EQ(pushInterface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    pushInterface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(target->values.size(), 1u);

    // A check box shows its state; pressing it clicks it to the next one.
    QAccessibleInterface* checkInterface = AccessibilityBridge::interfaceForElement(check.get());
    EXPECT_EQ(checkInterface->role(), QAccessible::CheckBox);
    EXPECT_TRUE(checkInterface->state().checkable);
    EXPECT_FALSE(checkInterface->state().checked);
    checkInterface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(check->cell()->state(), CellState::On);
    EXPECT_TRUE(checkInterface->state().checked);
    EXPECT_EQ(target->values.size(), 2u);
    check->setEnabled(false);
    checkInterface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(check->cell()->state(), CellState::On);

    // A description set on a button's cell is what clients hear for a button without a title.
    Ref<Button> close = Button::create(Rect::makeXYWH(10, 180, 13, 13));
    close->setTitle(QString());
    window->contentView()->addSubview(close.get());
    close->cell()->accessibilitySetOverrideValue(String::make(QStringLiteral("close")).get(), QStringLiteral("AXDescription"));
    EXPECT_EQ(AccessibilityBridge::interfaceForElement(close.get())->text(QAccessible::Name), QStringLiteral("close"));

    // A stepper (0 to 59 by 1, wrapping) steps as its arrows do.
    QAccessibleInterface* stepperInterface = AccessibilityBridge::interfaceForElement(stepper.get());
    EXPECT_EQ(stepperInterface->role(), QAccessible::SpinBox);
    ASSERT_NE(stepperInterface->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(stepperInterface->valueInterface()->maximumValue().toDouble(), 59);
    stepperInterface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(stepper->doubleValue(), 59);
    stepperInterface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(stepper->doubleValue(), 0);
    EXPECT_EQ(target->values, (std::vector<double>{0, 1, 59, 0}));
}

TEST_F(AccessibilityTest, AMatrixShowsItsCellsAsElements)
{
    Ref<ButtonCell> prototype = ButtonCell::createTextCell(QStringLiteral("Option"));
    prototype->setButtonType(ButtonType::Radio);
    // Cells of 60 × 20 with 1 between them, in one row: x 0, 61 and 122 of the flipped matrix.
    Ref<Matrix> matrix = Matrix::create(Rect::makeXYWH(10, 150, 182, 20), MatrixMode::Radio, prototype.get(), 1, 3);
    matrix->setCellSize(Size::make(60, 20));
    Ref<AccessibilityTestTarget> target = makeRef<AccessibilityTestTarget>();
    matrix->setTarget(target.get());
    matrix->setAction(Selector("changed:"));
    window->contentView()->addSubview(matrix.get());
    matrix->selectCellAtRow(0, 0);

    QAccessibleInterface* interface = AccessibilityBridge::interfaceForElement(matrix.get());
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(accessibilityTestText(matrix.get(), QStringLiteral("AXRole")), QStringLiteral("AXRadioGroup"));
    ASSERT_EQ(interface->childCount(), 3);
    QAccessibleInterface* third = interface->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(AccessibilityBridge::elementForInterface(third).get(), matrix->cellAtRow(0, 2));
    EXPECT_EQ(third->role(), QAccessible::RadioButton);
    EXPECT_EQ(third->parent(), interface);
    // The matrix stands at (110, 350) on screen, 20 high, so its cells' tops are at Qt's 430.
    EXPECT_EQ(third->rect(), QRect(110 + 122, 800 - 370, 60, 20));
    EXPECT_EQ(interface->childAt(110 + 130, 800 - 360), third);
    EXPECT_TRUE(interface->child(0)->state().checked);

    // Pressing the third cell selects it, turns the first off and sends the matrix's action.
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRow(0, 2));
    EXPECT_EQ(matrix->cellAtRow(0, 0)->state(), CellState::Off);
    EXPECT_TRUE(third->state().checked);
    EXPECT_EQ(target->values.size(), 1u);
}

TEST_F(AccessibilityTest, StandardControlsTellQtWhatTheyAre)
{
    Ref<TextField> label = TextField::create(Rect::makeXYWH(0, 0, 80, 22));
    label->setStringValue(QStringLiteral("Name:"));
    label->setEditable(false);
    Ref<TextField> field = TextField::create(Rect::makeXYWH(0, 30, 80, 22));
    field->setEditable(true);
    Ref<ComboBox> combo = ComboBox::create(Rect::makeXYWH(0, 80, 80, 22));
    Ref<ColorWell> well = ColorWell::create(Rect::makeXYWH(0, 110, 40, 22));
    Ref<ProgressIndicator> progress = ProgressIndicator::create(Rect::makeXYWH(0, 60, 80, 12));
    progress->setIndeterminate(false);
    progress->setDoubleValue(30);
    Ref<ScrollView> scrollView = ScrollView::create(Rect::makeXYWH(100, 0, 150, 100));
    scrollView->setHasVerticalScroller(true);
    Ref<AccessibilityTestGroupView> document = makeRef<AccessibilityTestGroupView>(Rect::makeXYWH(0, 0, 130, 300));
    scrollView->setDocumentView(document.get());
    const struct {
        View* view;
        QAccessible::Role role;
        const char* value;
    } cases[] = {
        {label.get(), QAccessible::StaticText, "Name:"},
        {field.get(), QAccessible::EditableText, ""},
        {combo.get(), QAccessible::ComboBox, ""},
        {well.get(), QAccessible::ColorChooser, ""},
        {progress.get(), QAccessible::ProgressBar, "30"},
        {scrollView.get(), QAccessible::Pane, ""},
        {scrollView->verticalScroller(), QAccessible::ScrollBar, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view->className().toStdString());
        if (!c.view->superview())
            window->contentView()->addSubview(c.view);
        QAccessibleInterface* interface = AccessibilityBridge::interfaceForElement(c.view);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), c.role);
        if (c.value) {
            EXPECT_EQ(interface->text(QAccessible::Value), QLatin1String(c.value));
        }
    }
    // A scroller's value is where its knob stands.
    EXPECT_EQ(AccessibilityBridge::interfaceForElement(scrollView->verticalScroller())->text(QAccessible::Value),
        Number::fromDouble(scrollView->verticalScroller()->doubleValue())->stringValue());
    EXPECT_DOUBLE_EQ(AccessibilityBridge::interfaceForElement(progress.get())->valueInterface()->maximumValue().toDouble(), 100);
    progress->setIndeterminate(true);
    EXPECT_EQ(AccessibilityBridge::interfaceForElement(progress.get())->valueInterface(), nullptr);
    // Inside the scroll area: the document (the clip view is ignored) and the vertical scroller.
    const std::vector<Object*> inside = accessibilityTestChildren(scrollView.get());
    EXPECT_EQ(inside, (std::vector<Object*>{document.get(), scrollView->verticalScroller()}));
    EXPECT_EQ(document->accessibilityAttributeValue(QStringLiteral("AXParent")).get(), scrollView.get());
    EXPECT_EQ(accessibilityTestText(scrollView->verticalScroller(), QStringLiteral("AXOrientation")),
        QStringLiteral("AXVerticalOrientation"));
}
