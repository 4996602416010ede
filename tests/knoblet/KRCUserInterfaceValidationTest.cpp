#include "KRCAutoValidatingButton.h"
#include "KRCAutoValidatingControl.h"
#include "KRCAutoValidatingImageButton.h"
#include "KRCToolbar.h"
#include "KRCToolbarItemView.h"
#include "KRCUserInterfaceItemValidator.h"
#include "KRCUserInterfaceItemValidatorHost.h"
#include "KRCValidatingToolbarItem.h"

#include "Application.h"
#include "Button.h"
#include "Exception.h"
#include "Menu.h"
#include "MenuItem.h"
#include "ToolbarItem.h"
#include "UserInterfaceValidation.h"
#include "View.h"
#include "Window.h"
#include "WindowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const Selector kValidationTestAction("validationTestAction:");

// A window that keeps its controls validated.
class ValidationTestHostWindow : public Window, public KRCUserInterfaceItemValidatorHost {
    TV_OBJECT(ValidationTestHostWindow)
public:
    ValidationTestHostWindow()
        : Window(Rect::makeXYWH(0, 0, 400, 300), WindowStyle::Titled, BackingStore::Buffered, false)
    {
        m_validator = KRCUserInterfaceItemValidator::create(this);
    }
    KRCUserInterfaceItemValidator* userInterfaceValidator() override { return m_validator.get(); }

protected:
    ~ValidationTestHostWindow() override
    {
        m_validator->forgetHostWindow();
    }

private:
    Ref<KRCUserInterfaceItemValidator> m_validator;
};
TV_DEFINE_CLASS(ValidationTestHostWindow, Window)

// Targets answering the action and some of the validation requests; `answers` is what each
// request answers, and `asked` records which were asked.
struct ValidationTestAnswers {
    bool toolbarItem = false;
    bool menuItem = false;
    bool userInterfaceItem = false;
};

class ValidationTestTarget : public Object {
    TV_OBJECT(ValidationTestTarget)
public:
    ValidationTestTarget()
    {
        static const bool added = [] {
            staticClass().addMethod(kValidationTestAction, [](Object&, const Arguments&) -> Ref<Object> { return nullptr; });
            return true;
        }();
        (void)added;
    }
    std::vector<QString> asked;
    ValidationTestAnswers answers;
    std::function<void()> duringValidation;

protected:
    ~ValidationTestTarget() override = default;
};
TV_DEFINE_CLASS(ValidationTestTarget, Object)

template <class T>
void validationTestAddRequest(const char* selector, bool ValidationTestAnswers::*answer)
{
    T::staticClass().addMethod(Selector(selector), [selector, answer](Object& self, const Arguments&) {
        auto& target = static_cast<ValidationTestTarget&>(self);
        target.asked.push_back(QString::fromUtf8(selector));
        if (target.duringValidation)
            target.duringValidation();
        return validationResult(target.answers.*answer);
    });
}

// Answers all three validation requests.
class ValidationTestFullTarget : public ValidationTestTarget {
    TV_OBJECT(ValidationTestFullTarget)
public:
    ValidationTestFullTarget()
    {
        static const bool added = [] {
            validationTestAddRequest<ValidationTestFullTarget>("validateToolbarItem:", &ValidationTestAnswers::toolbarItem);
            validationTestAddRequest<ValidationTestFullTarget>("validateMenuItem:", &ValidationTestAnswers::menuItem);
            validationTestAddRequest<ValidationTestFullTarget>("validateUserInterfaceItem:",
                &ValidationTestAnswers::userInterfaceItem);
            return true;
        }();
        (void)added;
    }

protected:
    ~ValidationTestFullTarget() override = default;
};
TV_DEFINE_CLASS(ValidationTestFullTarget, ValidationTestTarget)

// Answers only "validateUserInterfaceItem:".
class ValidationTestUITarget : public ValidationTestTarget {
    TV_OBJECT(ValidationTestUITarget)
public:
    ValidationTestUITarget()
    {
        static const bool added = [] {
            validationTestAddRequest<ValidationTestUITarget>("validateUserInterfaceItem:",
                &ValidationTestAnswers::userInterfaceItem);
            return true;
        }();
        (void)added;
    }

protected:
    ~ValidationTestUITarget() override = default;
};
TV_DEFINE_CLASS(ValidationTestUITarget, ValidationTestTarget)

// An object without the action.
class ValidationTestDeaf : public Object {
    TV_OBJECT(ValidationTestDeaf)
protected:
    ~ValidationTestDeaf() override = default;
};
TV_DEFINE_CLASS(ValidationTestDeaf, Object)

Ref<Button> validationTestButton(Object* target, Selector action = kValidationTestAction)
{
    Ref<Button> button = Button::create(Rect::makeXYWH(0, 0, 80, 20));
    button->setTarget(target);
    button->setAction(action);
    return button;
}

} // namespace

TEST(KRCUserInterfaceItemValidatorTest, DisablesItemsWithoutAReceiverOfTheirAction)
{
    Ref<ValidationTestDeaf> deaf = makeRef<ValidationTestDeaf>();
    Ref<Button> noReceiver = validationTestButton(nullptr, Selector("validationTestNobodyAnswers:"));
    Ref<Button> deafTarget = validationTestButton(deaf.get());
    KRCUserInterfaceItemValidator::validateUserInterfaceItems({noReceiver.get(), deafTarget.get()});
    EXPECT_FALSE(noReceiver->isEnabled());
    EXPECT_FALSE(deafTarget->isEnabled());
}

TEST(KRCUserInterfaceItemValidatorTest, ChoosesTheValidationRequestInOrder)
{
    Ref<ValidationTestTarget> plain = makeRef<ValidationTestTarget>();
    Ref<ValidationTestFullTarget> full = makeRef<ValidationTestFullTarget>();
    full->answers = {false, true, true};
    Ref<ValidationTestUITarget> onlyUI = makeRef<ValidationTestUITarget>();
    onlyUI->answers.userInterfaceItem = false;

    // A target answering the action but no request enables the item.
    Ref<Button> plainButton = validationTestButton(plain.get());
    plainButton->setEnabled(false);
    // "validateToolbarItem:" decides for a plain button and a menu item too.
    Ref<Button> fullButton = validationTestButton(full.get());
    Ref<MenuItem> fullMenuItem = MenuItem::create(QStringLiteral("Item"), kValidationTestAction);
    fullMenuItem->setTarget(full.get());
    // A menu item whose target answers only the user-interface request is validated by it.
    Ref<MenuItem> uiMenuItem = MenuItem::create(QStringLiteral("Item"), kValidationTestAction);
    uiMenuItem->setTarget(onlyUI.get());

    KRCUserInterfaceItemValidator::validateUserInterfaceItems(
        {plainButton.get(), fullButton.get(), fullMenuItem.get(), uiMenuItem.get()});
    EXPECT_TRUE(plainButton->isEnabled());
    EXPECT_FALSE(fullButton->isEnabled());
    EXPECT_FALSE(fullMenuItem->isEnabled());
    EXPECT_FALSE(uiMenuItem->isEnabled());
    EXPECT_EQ(full->asked, (std::vector<QString>{"validateToolbarItem:", "validateToolbarItem:"}));
    EXPECT_EQ(onlyUI->asked, (std::vector<QString>{"validateUserInterfaceItem:"}));
}

TEST(KRCUserInterfaceItemValidatorTest, SkipsObjectsThatAreNotValidatableItems)
{
    Ref<ValidationTestDeaf> stranger = makeRef<ValidationTestDeaf>();
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 10, 10));
    // Neither has an action, a target or an enabled state: the pass leaves them and goes on.
    Ref<Button> after = validationTestButton(nullptr, Selector("validationTestNobodyAnswers:"));
    KRCUserInterfaceItemValidator::validateUserInterfaceItems({stranger.get(), view.get(), after.get()});
    EXPECT_FALSE(after->isEnabled());
}

TEST(KRCUserInterfaceItemValidatorTest, RegistersEachItemOnce)
{
    Ref<ValidationTestHostWindow> window = makeRef<ValidationTestHostWindow>();
    KRCUserInterfaceItemValidator* validator = window->userInterfaceValidator();
    Ref<Button> button = validationTestButton(nullptr);
    EXPECT_TRUE(KRCUserInterfaceItemValidator::registerUserInterfaceItem(button.get(), window.get()));
    EXPECT_TRUE(KRCUserInterfaceItemValidator::registerUserInterfaceItem(button.get(), window.get()));
    EXPECT_EQ(validator->userInterfaceItems().size(), 1u);
    EXPECT_TRUE(KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(button.get(), window.get()));
    EXPECT_TRUE(validator->userInterfaceItems().empty());
}

TEST(KRCUserInterfaceItemValidatorTest, RefusesWindowsThatAreNotHosts)
{
    Ref<Window> plainWindow = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<Button> button = validationTestButton(nullptr);
    // Under the test harness the shared assertion handler raises what it reports.
    auto reported = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const Exception& exception) {
            return exception.reason();
        }
        return QString();
    };
    EXPECT_TRUE(reported([&] { KRCUserInterfaceItemValidator::registerUserInterfaceItem(button.get(), plainWindow.get()); })
                    .contains(QStringLiteral("window does not conform to KRCUserInterfaceItemValidatorHost")));
    EXPECT_TRUE(reported([&] { KRCUserInterfaceItemValidator::registerUserInterfaceItem(button.get(), nullptr); })
                    .contains(QStringLiteral("window does not conform to KRCUserInterfaceItemValidatorHost")));
    Ref<ValidationTestHostWindow> host = makeRef<ValidationTestHostWindow>();
    Ref<View> notAnItem = View::create(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_TRUE(reported([&] { KRCUserInterfaceItemValidator::registerUserInterfaceItem(notAnItem.get(), host.get()); })
                    .contains(QStringLiteral("item does not conform to NSValidatedUserInterfaceItem")));
    // Unregistering reports nothing and answers whether the window is a host.
    EXPECT_FALSE(KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(button.get(), nullptr));
    EXPECT_FALSE(KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(button.get(), plainWindow.get()));
    EXPECT_TRUE(KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(button.get(), host.get()));
}

TEST(KRCUserInterfaceItemValidatorTest, ValidatesAfterEachWindowUpdateButNeverInsideAPass)
{
    Ref<ValidationTestHostWindow> window = makeRef<ValidationTestHostWindow>();
    Ref<ValidationTestUITarget> target = makeRef<ValidationTestUITarget>();
    target->answers.userInterfaceItem = true;
    Ref<Button> button = validationTestButton(target.get());
    button->setEnabled(false);
    window->userInterfaceValidator()->registerUserInterfaceItem(button.get());
    int updatesDuringPass = 0;
    target->duringValidation = [&] {
        EXPECT_TRUE(KRCUserInterfaceItemValidator::isValidationRunning());
        ++updatesDuringPass;
        window->update();
    };
    window->update();
    EXPECT_TRUE(button->isEnabled());
    // The update made inside the pass asked nothing more.
    EXPECT_EQ(updatesDuringPass, 1);
    EXPECT_EQ(target->asked.size(), 1u);
    EXPECT_FALSE(KRCUserInterfaceItemValidator::isValidationRunning());

    // A validator that forgot its window no longer follows its updates.
    window->userInterfaceValidator()->forgetHostWindow();
    target->duringValidation = nullptr;
    window->update();
    EXPECT_EQ(target->asked.size(), 1u);
}

TEST(KRCAutoValidatingControlTest, FollowsTheControlFromWindowToWindow)
{
    Ref<ValidationTestHostWindow> first = makeRef<ValidationTestHostWindow>();
    Ref<ValidationTestHostWindow> second = makeRef<ValidationTestHostWindow>();
    Ref<Window> plain = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<KRCAutoValidatingButton> button = KRCAutoValidatingButton::create(Rect::makeXYWH(0, 0, 80, 20));
    Ref<KRCAutoValidatingControl> control = KRCAutoValidatingControl::create(Rect::makeXYWH(0, 30, 80, 20));

    Ref<KRCAutoValidatingImageButton> picture = KRCAutoValidatingImageButton::create(Rect::makeXYWH(0, 60, 20, 20));

    first->contentView()->addSubview(button.get());
    first->contentView()->addSubview(control.get());
    first->contentView()->addSubview(picture.get());
    EXPECT_EQ(first->userInterfaceValidator()->userInterfaceItems().size(), 3u);

    second->contentView()->addSubview(button.get());
    second->contentView()->addSubview(picture.get());
    EXPECT_EQ(first->userInterfaceValidator()->userInterfaceItems(), std::vector<Object*>{control.get()});
    const std::vector<Object*> secondItems = second->userInterfaceValidator()->userInterfaceItems();
    EXPECT_EQ(secondItems.size(), 2u);
    EXPECT_NE(std::find(secondItems.begin(), secondItems.end(), picture.get()), secondItems.end());

    plain->contentView()->addSubview(button.get());
    picture->removeFromSuperview();
    control->removeFromSuperview();
    EXPECT_TRUE(first->userInterfaceValidator()->userInterfaceItems().empty());
    EXPECT_TRUE(second->userInterfaceValidator()->userInterfaceItems().empty());
}

namespace {

class ValidationTestDocument : public Object {
    TV_OBJECT(ValidationTestDocument)
protected:
    ~ValidationTestDocument() override = default;
};
TV_DEFINE_CLASS(ValidationTestDocument, Object)

// Counts the validations of a toolbar item, in order, into a shared list.
class ValidationTestCountingItem : public ToolbarItem {
    TV_OBJECT(ValidationTestCountingItem)
public:
    ValidationTestCountingItem(const QString& identifier, std::vector<QString>* log) : ToolbarItem(identifier), m_log(log) {}
    void validate() override { m_log->push_back(itemIdentifier()); }

protected:
    ~ValidationTestCountingItem() override = default;

private:
    std::vector<QString>* m_log;
};
TV_DEFINE_CLASS(ValidationTestCountingItem, ToolbarItem)

} // namespace

TEST(KRCToolbarTest, ValidatesNothingWithoutADocumentAndOverflowItemsLast)
{
    // 110 wide: two items of 32 and a gap of 8 fit, the third does not.
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 80, 100), WindowStyle::Borderless);
    Ref<KRCToolbar> toolbar = KRCToolbar::create(QStringLiteral("ValidationTestToolbar"));
    std::vector<QString> log;
    for (const char* name : {"a", "b", "c"})
        toolbar->insertItem(makeRef<ValidationTestCountingItem>(QString::fromUtf8(name), &log).get(), 99);
    window->setToolbar(toolbar.get());
    ASSERT_EQ(toolbar->visibleItems().size(), 2u);

    toolbar->validateVisibleItems();
    EXPECT_TRUE(log.empty());
    Ref<WindowController> controller = WindowController::create(window.get());
    window->setWindowController(controller.get());
    toolbar->validateVisibleItems();
    EXPECT_TRUE(log.empty());

    Ref<ValidationTestDocument> document = makeRef<ValidationTestDocument>();
    controller->setDocument(document.get());
    toolbar->validateVisibleItems();
    EXPECT_EQ(log, (std::vector<QString>{"a", "b", "c"}));
}

TEST(KRCToolbarTest, RemembersAHiddenBaseline)
{
    Ref<KRCToolbar> toolbar = KRCToolbar::create(QStringLiteral("ValidationTestToolbar"));
    EXPECT_FALSE(toolbar->wantsHiddenBaseline());
    toolbar->setShowsBaselineSeparator(false);
    EXPECT_TRUE(toolbar->wantsHiddenBaseline());
    EXPECT_FALSE(toolbar->showsBaselineSeparator());
    toolbar->setShowsBaselineSeparator(true);
    EXPECT_FALSE(toolbar->wantsHiddenBaseline());
    EXPECT_TRUE(toolbar->showsBaselineSeparator());
}

namespace {

// A toolbar item's view that enables its item as told and offers a menu form.
class ValidationTestItemView : public View, public KRCToolbarItemView {
    TV_OBJECT(ValidationTestItemView)
public:
    using View::View;
    void update() override
    {
        ++updates;
        item->setEnabled(enable);
    }
    bool hasTextOnlyMenu() const override { return true; }
    void addTextOnlyMenuToToolbarItem(ToolbarItem* toolbarItem) override
    {
        ++menusAdded;
        toolbarItem->setMenuFormRepresentation(MenuItem::create(QStringLiteral("Text only")).get());
    }
    ToolbarItem* item = nullptr;
    bool enable = true;
    int updates = 0;
    int menusAdded = 0;

protected:
    ~ValidationTestItemView() override = default;
};
TV_DEFINE_CLASS(ValidationTestItemView, View)

} // namespace

TEST(KRCValidatingToolbarItemTest, LetsItsViewValidateAndFollowsWithTheMenuForm)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 500, 100), WindowStyle::Borderless);
    Ref<KRCToolbar> toolbar = KRCToolbar::create(QStringLiteral("ValidationTestToolbar"));
    window->setToolbar(toolbar.get());
    Ref<KRCValidatingToolbarItem> item = KRCValidatingToolbarItem::create(QStringLiteral("item"));
    Ref<ValidationTestItemView> view = makeRef<ValidationTestItemView>(Rect::makeXYWH(0, 0, 40, 24));
    view->item = item.get();
    item->setView(view.get());
    item->setMaxSize(Size::make(40, 24));
    toolbar->insertItem(item.get(), 0);

    // Unchanged, visible, not label-only: the view validates, the menu form only follows.
    item->validate();
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(view->menusAdded, 0);
    EXPECT_TRUE(item->menuFormRepresentation()->isEnabled());

    // Disabled by its view: the menu form loses its submenu and is disabled.
    Ref<MenuItem> form = Ref<MenuItem>::retain(item->menuFormRepresentation());
    form->setSubmenu(Menu::create(QStringLiteral("Sub")).get());
    view->enable = false;
    item->validate();
    EXPECT_EQ(item->menuFormRepresentation(), form.get());
    EXPECT_EQ(form->submenu(), nullptr);
    EXPECT_FALSE(form->isEnabled());

    // Enabled again: the view installs its text-only menu form.
    view->enable = true;
    item->validate();
    EXPECT_EQ(view->menusAdded, 1);
    EXPECT_EQ(item->menuFormRepresentation()->title(), QStringLiteral("Text only"));
    EXPECT_TRUE(item->menuFormRepresentation()->isEnabled());

    // While the user customises the toolbar the view is not asked.
    toolbar->setCustomizationPaletteIsRunning(true);
    item->validate();
    EXPECT_EQ(view->updates, 3);
}

TEST(KRCToolbarTest, PlainItemsAskTheReceiverOfTheirAction)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 500, 100), WindowStyle::Borderless);
    Ref<KRCToolbar> toolbar = KRCToolbar::create(QStringLiteral("ValidationTestToolbar"));
    window->setToolbar(toolbar.get());
    Ref<WindowController> controller = WindowController::create(window.get());
    window->setWindowController(controller.get());
    Ref<ValidationTestDocument> document = makeRef<ValidationTestDocument>();
    controller->setDocument(document.get());

    Ref<ValidationTestFullTarget> refusing = makeRef<ValidationTestFullTarget>();
    refusing->answers = {false, true, true};
    Ref<ValidationTestTarget> allowing = makeRef<ValidationTestTarget>();
    Ref<ValidationTestDeaf> deaf = makeRef<ValidationTestDeaf>();
    std::vector<Ref<ToolbarItem>> items;
    for (Object* target : {static_cast<Object*>(refusing.get()), static_cast<Object*>(allowing.get()),
             static_cast<Object*>(deaf.get())}) {
        Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("item"));
        item->setTarget(target);
        item->setAction(kValidationTestAction);
        item->setEnabled(target != allowing.get());
        toolbar->insertItem(item.get(), 99);
        items.push_back(item);
    }
    toolbar->validateVisibleItems();
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_EQ(refusing->asked, std::vector<QString>{"validateToolbarItem:"});
}
