#include "Presenter.h"

#include "Application.h"
#include "Button.h"
#include "View.h"
#include "Window.h"

#include "Exception.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A window with two buttons that end the modal run with their tags.
struct PresenterTestWindow {
    PresenterTestWindow()
    {
        window = Window::create(Rect::makeXYWH(100, 100, 300, 100), WindowStyle::Titled);
        window->setTitle(QStringLiteral("Choose"));
        left = Button::create(Rect::makeXYWH(20, 10, 80, 30));
        right = Button::create(Rect::makeXYWH(200, 10, 80, 30));
        hidden = Button::create(Rect::makeXYWH(250, 50, 40, 30));
        hidden->setHidden(true);
        for (Button* button : {left.get(), right.get(), hidden.get()})
            window->contentView()->addSubview(button);
    }
    Ref<Window> window;
    Ref<Button> left;
    Ref<Button> right;
    Ref<Button> hidden;
};

class PresenterTestStopper : public Responder {
    TV_OBJECT(PresenterTestStopper)
public:
    void stopWithTag(Object* sender)
    {
        if (auto* button = objectCast<Button>(sender))
            Application::shared()->stopModalWithCode(button->tag());
    }

protected:
    ~PresenterTestStopper() override = default;
};

TV_DEFINE_CLASS(PresenterTestStopper, Responder)

[[maybe_unused]] const bool presenterTestActions = [] {
    Responder::addActionMethod<PresenterTestStopper>("stopWithTag:", &PresenterTestStopper::stopWithTag);
    return true;
}();

} // namespace

TEST(ScriptedPresenterTest, AnswersAModalWindowByCodeOrByButton)
{
    ScriptedPresenter presenter;
    PresenterTestWindow test;
    Ref<PresenterTestStopper> stopper = makeRef<PresenterTestStopper>();
    for (Button* button : {test.left.get(), test.right.get(), test.hidden.get()}) {
        button->setTarget(stopper.get());
        button->setAction(Selector("stopWithTag:"));
    }
    test.left->setTag(7);
    test.right->setTag(8);

    presenter.answerNext(42);
    EXPECT_EQ(Presenter::current().runModalWindow(*test.window), 42);
    // Buttons count from the right-most visible one.
    presenter.chooseButtonNext(0);
    EXPECT_EQ(Presenter::current().runModalWindow(*test.window), 8);
    presenter.chooseButtonNext(1);
    EXPECT_EQ(Presenter::current().runModalWindow(*test.window), 7);
    ASSERT_EQ(presenter.shownModalWindows().size(), 3u);
    EXPECT_EQ(presenter.shownModalWindows()[1].title, QStringLiteral("Choose"));
    EXPECT_EQ(presenter.shownModalWindows()[2].answer, 7);
    test.window->orderOut(nullptr);
}

TEST(ScriptedPresenterTest, AModalWindowWithoutAnAnswerOrButtonEndsAtOnce)
{
    ScriptedPresenter presenter;
    PresenterTestWindow test;
    EXPECT_THROW(Presenter::current().runModalWindow(*test.window), Exception);

    testsupport::CapturedLog log;
    presenter.chooseButtonNext(5);
    EXPECT_EQ(Presenter::current().runModalWindow(*test.window), ModalResponse::Aborted);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("The modal window \"Choose\" has no button 5")));
    test.window->orderOut(nullptr);
}
