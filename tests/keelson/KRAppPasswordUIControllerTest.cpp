#include "KRAppPasswordUIController.h"

#include "KRAppApplication.h"
#include "KRAppDocument.h"
#include "KRAppDocumentPassphraseController.h"
#include "KRAppDocumentPassphrases.h"
#include "KeelsonTestSupport.h"

#include "KRAKeychainUtils.h"
#include "KRAProtectedDocumentInfo.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"

#include "Application.h"
#include "Button.h"
#include "PasswordAssistant.h"
#include "Presenter.h"
#include "SecureTextField.h"
#include "TextField.h"
#include "Window.h"
#include "WindowController.h"

#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "RunLoop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

using namespace keelsontest;

namespace {

// A frame document whose passphrase lives in memory: enough for the sheets, which only ever
// reach a document through its passphrase calls.
class PasswordTestDocument : public KRAppDocument {
public:
    bool isPassphraseProtected() const override { return !passphrase.isNull(); }
    QString passphraseHint() const override { return hint; }
    void setPassphrase(const QString& newPassphrase, const QString& newHint) override
    {
        passphrase = newPassphrase;
        hint = newHint.isEmpty() ? QString() : newHint;
        ++edits;
    }
    void clearPassphrase() override
    {
        passphrase = QString();
        hint = QString();
        ++edits;
    }
    bool checkPassphrase(const QString& candidate) const override { return !passphrase.isNull() && candidate == passphrase; }
    KRAppPasswordUIController* passwordUIController() override
    {
        if (!controller)
            controller = KRAppPasswordUIController::create(this);
        return controller.get();
    }
    QString displayName() const override { return QStringLiteral("Sites"); }

    QString passphrase;
    QString hint;
    int edits = 0;
    Ref<KRAppPasswordUIController> controller;

protected:
    ~PasswordTestDocument() override = default;
};

template <class T>
T* findView(View* root, const std::function<bool(T*)>& matches = {})
{
    if (!root)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root); found && (!matches || matches(found)))
        return found;
    for (const Ref<View>& subview : root->subviews()) {
        if (T* found = findView<T>(subview.get(), matches))
            return found;
    }
    return nullptr;
}

Button* buttonWithAction(Window& window, const char* action)
{
    return findView<Button>(window.contentView(), [action](Button* button) { return button->action() == Selector(action); });
}

// The scripted presenter, and for the password dialog a list of things the user does in it,
// each on a pass of the run loop of its own, so that a wrong-password sheet is answered before
// the next entry.
class PasswordPresenter : public ScriptedPresenter {
public:
    using Step = std::function<void(Window& dialog)>;
    std::deque<Step> steps;
    int dialogs = 0;
    std::vector<float> dialogHeights;

    int runModalWindow(Window& window) override
    {
        if (!buttonWithAction(window, "enterPassword:"))
            return ScriptedPresenter::runModalWindow(window);
        ++dialogs;
        dialogHeights.push_back(window.frame().size.height);
        scheduleNextStep(window);
        return Presenter::runModalWindow(window);
    }

    /// Types the text in the password field and presses OK.
    static Step enter(const QString& text, bool remember = false)
    {
        return [text, remember](Window& dialog) {
            findView<SecureTextField>(dialog.contentView())->setStringValue(text);
            if (Button* box = findView<Button>(dialog.contentView(), [](Button* b) { return b->action().isNull(); }))
                box->setState(remember ? CellState::On : CellState::Off);
            buttonWithAction(dialog, "enterPassword:")->performClick(nullptr);
        };
    }
    static Step pressCancel()
    {
        return [](Window& dialog) { buttonWithAction(dialog, "cancel:")->performClick(nullptr); };
    }

private:
    void scheduleNextStep(Window& window)
    {
        WeakRef<Window> weak(&window);
        RunLoop::current().performAfterDelay(
            [this, weak] {
                Ref<Window> dialog = weak.lock();
                if (!dialog || steps.empty())
                    return;
                Step step = std::move(steps.front());
                steps.pop_front();
                step(*dialog);
                if (dialog->isVisible())
                    scheduleNextStep(*dialog);
            },
            0, {RunLoopMode::Common});
    }
};

class PasswordUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousStore = CredentialStore::setDefaultStore(InMemoryCredentialStore::create());
        m_folder = temporaryFolder();
    }
    void TearDown() override { CredentialStore::setDefaultStore(m_previousStore); }

    /// A protected package folder; its info, read afresh.
    Ref<KRAProtectedDocumentInfo> package(const QString& name, const QByteArray& passphrase, const QString& hint)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(path));
        Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()));
        write(path + QStringLiteral("/.tvpv"), KRUCryptoUtils::generatePassphraseVerifierForKey(key.get()));
        write(path + QStringLiteral("/.tvuuid"), "DOC-" + name.toUtf8());
        if (!hint.isNull())
            write(path + QStringLiteral("/.tvph"), KRUCryptoUtils::encodePassphraseHint(hint));
        return KRAProtectedDocumentInfo::createWithBundlePath(path);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QString askUser(Ref<KRAProtectedDocumentInfo> info)
    {
        Ref<KRAppDocumentPassphraseController> controller =
            KRAppDocumentPassphraseController::passphraseControllerWithDocumentInfo(std::move(info));
        return controller ? controller->getPassphraseFromUser() : QStringLiteral("<no controller>");
    }
    static QStringList informativeTexts(const ScriptedPresenter& presenter)
    {
        QStringList texts;
        for (const ScriptedPresenter::ShownAlert& alert : presenter.shownAlerts())
            texts.append(alert.informativeText);
        return texts;
    }

    ScopedTestApplication m_application;
    Ref<CredentialStore> m_previousStore;
    QString m_folder;
};

TEST_F(PasswordUITest, WrongPasswordsShowTheHintFromTheThirdOn)
{
    struct Case {
        const char* name;
        QString hint;
        QStringList texts;
    };
    const Case cases[] = {
        {"with hint", QStringLiteral("h"),
            {QStringLiteral("Please try again."), QStringLiteral("Please try again."), QStringLiteral("Hint: h")}},
        {"empty hint", QStringLiteral(""),
            {QStringLiteral("Please try again."), QStringLiteral("Please try again."), QStringLiteral("Please try again.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRAProtectedDocumentInfo> info = package(QString::fromLatin1(c.name) + QStringLiteral(".sites2"), "right", c.hint);
        PasswordPresenter presenter;
        for (int i = 0; i < 3; ++i)
            presenter.answerNext(1000);
        presenter.steps = {PasswordPresenter::enter(QStringLiteral("a")), PasswordPresenter::enter(QStringLiteral("b")),
            PasswordPresenter::enter(QStringLiteral("c")), PasswordPresenter::enter(QStringLiteral("right"), true)};

        EXPECT_EQ(askUser(info), QStringLiteral("right"));
        EXPECT_EQ(informativeTexts(presenter), c.texts);
        for (const ScriptedPresenter::ShownAlert& alert : presenter.shownAlerts()) {
            EXPECT_TRUE(alert.asSheet);
            EXPECT_EQ(alert.messageText, QStringLiteral("Sorry, the password you entered was invalid."));
        }
        // The remember box was ticked: the passphrase is stored for the next opening.
        EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*info), QStringLiteral("right"));
    }
}

TEST_F(PasswordUITest, StoredPassphraseIsTriedFirstAndReplacedWhenStale)
{
    Ref<KRAProtectedDocumentInfo> info = package(QStringLiteral("Stale.sites2"), "new", QString());
    KRAKeychainUtils::addPassphrase(QStringLiteral("old"), *info);
    {
        PasswordPresenter presenter;
        presenter.steps = {PasswordPresenter::enter(QStringLiteral("new"), true)};
        EXPECT_EQ(askUser(info), QStringLiteral("new"));
        EXPECT_EQ(presenter.dialogs, 1);
    }
    EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*info), QStringLiteral("new"));
    {
        // Now the stored one fits: no dialog.
        PasswordPresenter presenter;
        EXPECT_EQ(askUser(info), QStringLiteral("new"));
        EXPECT_EQ(presenter.dialogs, 0);
    }
}

TEST_F(PasswordUITest, CancelAnswersNothingAndStoresNothing)
{
    Ref<KRAProtectedDocumentInfo> info = package(QStringLiteral("Cancelled.sites2"), "secret", QString());
    PasswordPresenter presenter;
    presenter.answerNext(1000);
    presenter.steps = {PasswordPresenter::enter(QStringLiteral("wrong"), true), PasswordPresenter::pressCancel()};
    EXPECT_TRUE(askUser(info).isNull());
    EXPECT_TRUE(KRAKeychainUtils::passphraseForDocument(*info).isNull());
}

TEST_F(PasswordUITest, DialogNamesTheDocumentAndGrowsWithTheMessage)
{
    const QString longName = QString(60, QLatin1Char('n')) + QStringLiteral(" ") + QString(60, QLatin1Char('m')) + QStringLiteral(".sites2");
    Ref<KRAProtectedDocumentInfo> info = package(longName, "pw", QString());
    Ref<KRAppPasswordUIController> controller = KRAppPasswordUIController::create(nullptr);
    const float before = controller->enterPasswordDialog()->frame().size.height;
    PasswordPresenter presenter;
    presenter.steps = {PasswordPresenter::enter(QStringLiteral("pw"))};
    bool remember = true;
    EXPECT_EQ(controller->modalGetPasswordDialog(*info, &remember), QStringLiteral("pw"));
    EXPECT_FALSE(remember);
    EXPECT_EQ(controller->enterPasswordMessage()->stringValue(),
        QString::fromUtf8("Please enter the password for this document:\n\u201C") + longName + QString::fromUtf8("\u201D"));
    EXPECT_GT(presenter.dialogHeights.at(0), before);
    // Once answered, the password does not stay in the field.
    EXPECT_TRUE(controller->enterPasswordField()->stringValue().isEmpty());

    // The dialog is back to its size: a shorter name after a long one fits as well.
    EXPECT_EQ(controller->enterPasswordDialog()->frame().size.height, before);
    Ref<KRAProtectedDocumentInfo> shortInfo = package(QStringLiteral("S.sites2"), "pw", QString());
    presenter.steps = {PasswordPresenter::enter(QStringLiteral("pw"))};
    EXPECT_EQ(controller->modalGetPasswordDialog(*shortInfo, nullptr), QStringLiteral("pw"));
    EXPECT_LT(presenter.dialogHeights.at(1), presenter.dialogHeights.at(0));
}

class PasswordSheetTest : public PasswordUITest {
protected:
    void SetUp() override
    {
        PasswordUITest::SetUp();
        m_document = makeRef<PasswordTestDocument>();
        m_document->makeWindowControllers();
        m_window = m_document->windowForSheet();
        m_window->makeKeyAndOrderFront(nullptr);
        m_controller = m_document->passwordUIController();
    }
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        m_document->controller = nullptr;
        PasswordUITest::TearDown();
    }
public:
    static void typeInto(TextField* field, const QString& text)
    {
        field->setStringValue(QString());
        field->insertText(text);
    }

protected:
    static void type(TextField* field, const QString& text) { typeInto(field, text); }

    Ref<PasswordTestDocument> m_document;
    Window* m_window = nullptr;
    KRAppPasswordUIController* m_controller = nullptr;
};

TEST_F(PasswordSheetTest, SetPasswordNeedsMatchingFields)
{
    ScriptedPresenter presenter;
    m_controller->showSetPasswordSheet(nullptr);
    ASSERT_EQ(m_window->attachedSheet(), m_controller->setPasswordSheet());
    type(m_controller->setPasswordField(), QStringLiteral("abc"));
    type(m_controller->setPasswordVerifyField(), QStringLiteral("abd"));
    m_controller->setPassword(m_controller->setPasswordField());
    EXPECT_FALSE(m_controller->setPasswordMatchWarningField()->isHidden());
    EXPECT_TRUE(m_controller->setPasswordVerifyField()->stringValue().isEmpty());
    EXPECT_EQ(m_window->attachedSheet(), m_controller->setPasswordSheet());
    EXPECT_FALSE(m_document->isPassphraseProtected());

    type(m_controller->setPasswordVerifyField(), QStringLiteral("abc"));
    EXPECT_TRUE(m_controller->setPasswordMatchWarningField()->isHidden());
    type(m_controller->setPasswordHintField(), QStringLiteral("letters"));
    m_window->setTitle(QStringLiteral("stale"));
    m_controller->setPassword(m_controller->setPasswordField());
    EXPECT_EQ(m_document->passphrase, QStringLiteral("abc"));
    EXPECT_EQ(m_document->hint, QStringLiteral("letters"));
    EXPECT_EQ(m_window->attachedSheet(), nullptr);
    EXPECT_FALSE(m_controller->isDisplayingASheet());
    EXPECT_FALSE(m_controller->setPasswordSheet()->isVisible());
    EXPECT_EQ(m_window->title(), QStringLiteral("Sites"));
    // The sheet forgets what was typed.
    EXPECT_TRUE(m_controller->setPasswordField()->stringValue().isEmpty());
    EXPECT_TRUE(m_controller->setPasswordHintField()->stringValue().isEmpty());
}

TEST_F(PasswordSheetTest, EmptyPasswordNeedsConfirmation)
{
    ScriptedPresenter presenter;
    presenter.answerNext(KRAppPasswordUIController::EmptyPasswordCancel);
    presenter.answerNext(KRAppPasswordUIController::EmptyPasswordYes);
    m_controller->showSetPasswordSheet(nullptr);
    m_controller->setPassword(m_controller->setPasswordField());
    EXPECT_FALSE(m_document->isPassphraseProtected());
    EXPECT_TRUE(m_controller->isDisplayingASheet());
    m_controller->setPassword(m_controller->setPasswordField());
    ASSERT_EQ(presenter.shownAlerts().size(), 2u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, QStringLiteral("Do you really want an empty password?"));
    EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(m_document->isPassphraseProtected());
    EXPECT_EQ(m_document->passphrase, QStringLiteral(""));
    EXPECT_FALSE(m_controller->isDisplayingASheet());
}

TEST_F(PasswordSheetTest, RequirePasswordCheckBoxOpensTheSheetThatChangesSomething)
{
    ScriptedPresenter presenter;
    Ref<Button> box = Button::create(Rect::makeXYWH(0, 0, 20, 20));
    box->setButtonType(ButtonType::Switch);

    box->setState(CellState::On);
    m_document->passphrase = QStringLiteral("p");
    m_controller->takeRequirePasswordFrom(box.get());
    EXPECT_FALSE(m_controller->isDisplayingASheet());

    box->setState(CellState::Off);
    m_controller->takeRequirePasswordFrom(box.get());
    EXPECT_EQ(m_window->attachedSheet(), m_controller->disablePasswordSheet());
    m_controller->cancel(m_controller->disablePasswordField());
    EXPECT_FALSE(m_controller->isDisplayingASheet());
    EXPECT_TRUE(m_document->isPassphraseProtected());

    m_document->passphrase = QString();
    box->setState(CellState::On);
    m_controller->takeRequirePasswordFrom(box.get());
    EXPECT_EQ(m_window->attachedSheet(), m_controller->setPasswordSheet());
}

TEST_F(PasswordSheetTest, DisablePasswordWantsTheCurrentOne)
{
    ScriptedPresenter presenter;
    presenter.answerNext(1000);
    m_document->passphrase = QStringLiteral("old");
    m_document->hint = QStringLiteral("the usual");
    m_controller->showDisablePasswordSheet(nullptr);
    type(m_controller->disablePasswordField(), QStringLiteral("nope"));
    m_controller->disablePassword(m_controller->disablePasswordField());
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_FALSE(presenter.shownAlerts()[0].asSheet);
    EXPECT_EQ(presenter.shownAlerts()[0].informativeText, QStringLiteral("Please try again."));
    EXPECT_EQ(m_controller->incorrectPasswordCount(), 1u);
    EXPECT_TRUE(m_controller->isDisplayingASheet());

    type(m_controller->disablePasswordField(), QStringLiteral("old"));
    m_controller->disablePassword(m_controller->disablePasswordField());
    EXPECT_FALSE(m_document->isPassphraseProtected());
    EXPECT_EQ(m_controller->incorrectPasswordCount(), 0u);
    EXPECT_FALSE(m_controller->isDisplayingASheet());
}

TEST_F(PasswordSheetTest, ChangePasswordChecksOldAndNew)
{
    ScriptedPresenter presenter;
    m_document->passphrase = QStringLiteral("old");
    m_document->hint = QStringLiteral("before");
    m_controller->showChangePasswordSheet(nullptr);
    EXPECT_EQ(m_controller->changePasswordHintField()->stringValue(), QStringLiteral("before"));

    type(m_controller->changePasswordOldField(), QStringLiteral("wrong"));
    type(m_controller->changePasswordNewField(), QStringLiteral("new"));
    type(m_controller->changePasswordVerifyField(), QStringLiteral("new"));
    m_controller->changePassword(m_controller->changePasswordOldField());
    EXPECT_FALSE(m_controller->changePasswordOldWarningField()->isHidden());
    EXPECT_EQ(m_document->passphrase, QStringLiteral("old"));

    type(m_controller->changePasswordOldField(), QStringLiteral("old"));
    EXPECT_TRUE(m_controller->changePasswordOldWarningField()->isHidden());
    type(m_controller->changePasswordVerifyField(), QStringLiteral("neu"));
    m_controller->changePassword(m_controller->changePasswordOldField());
    EXPECT_FALSE(m_controller->changePasswordMatchWarningField()->isHidden());
    EXPECT_TRUE(m_controller->changePasswordVerifyField()->stringValue().isEmpty());

    type(m_controller->changePasswordVerifyField(), QStringLiteral("new"));
    type(m_controller->changePasswordHintField(), QStringLiteral("after"));
    m_controller->changePassword(m_controller->changePasswordOldField());
    EXPECT_EQ(m_document->passphrase, QStringLiteral("new"));
    EXPECT_EQ(m_document->hint, QStringLiteral("after"));
    EXPECT_FALSE(m_controller->isDisplayingASheet());
}

// The frame's own document gives the sheets its data manager's passphrase: a password set and
// then changed on the sheets is the one the document's key derives from.
TEST_F(PasswordUITest, TheFramesDocumentIsProtectedThroughItsOwnSheets)
{
    ScriptedPresenter presenter;
    Ref<KRAppDocument> document = KRAppDocument::create();
    document->makeWindowControllers();
    Window* window = document->windowForSheet();
    ASSERT_NE(window, nullptr);
    window->makeKeyAndOrderFront(nullptr);
    KRAppPasswordUIController* controller = document->passwordUIController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(document->passwordUIController(), controller);

    controller->showSetPasswordSheet(nullptr);
    PasswordSheetTest::typeInto(controller->setPasswordField(), QStringLiteral("Grün 7"));
    PasswordSheetTest::typeInto(controller->setPasswordVerifyField(), QStringLiteral("Grün 7"));
    PasswordSheetTest::typeInto(controller->setPasswordHintField(), QStringLiteral("colour"));
    controller->setPassword(controller->setPasswordField());
    EXPECT_TRUE(document->isPassphraseProtected());
    EXPECT_TRUE(document->checkPassphrase(QStringLiteral("Grün 7")));
    EXPECT_FALSE(document->checkPassphrase(QStringLiteral("grün 7")));
    EXPECT_EQ(document->passphraseHint(), QStringLiteral("colour"));

    controller->showChangePasswordSheet(nullptr);
    PasswordSheetTest::typeInto(controller->changePasswordOldField(), QStringLiteral("Grün 7"));
    PasswordSheetTest::typeInto(controller->changePasswordNewField(), QStringLiteral("blau"));
    PasswordSheetTest::typeInto(controller->changePasswordVerifyField(), QStringLiteral("blau"));
    controller->changePassword(controller->changePasswordOldField());
    EXPECT_TRUE(document->checkPassphrase(QStringLiteral("blau")));
    EXPECT_FALSE(document->checkPassphrase(QStringLiteral("Grün 7")));
    EXPECT_FALSE(controller->isDisplayingASheet());
    window->close();
}

TEST_F(PasswordSheetTest, TerminatingEndsTheSheetThatIsUp)
{
    ScriptedPresenter presenter;
    m_document->passphrase = QStringLiteral("old");
    m_controller->showChangePasswordSheet(nullptr);
    type(m_controller->changePasswordOldField(), QStringLiteral("old"));
    NotificationCenter::defaultCenter().postNotificationName(KRAppWillCallTerminateNotification, nullptr);
    EXPECT_EQ(m_window->attachedSheet(), nullptr);
    EXPECT_FALSE(m_controller->changePasswordSheet()->isVisible());
    EXPECT_FALSE(m_controller->isDisplayingASheet());
    EXPECT_TRUE(m_controller->changePasswordOldField()->stringValue().isEmpty());
    EXPECT_EQ(m_document->passphrase, QStringLiteral("old"));
}

TEST_F(PasswordSheetTest, AssistantFillsTheNewPasswordFields)
{
    ScriptedPresenter presenter;
    m_controller->showSetPasswordSheet(nullptr);
    type(m_controller->setPasswordVerifyField(), QStringLiteral("x"));
    m_controller->setPassword(m_controller->setPasswordField());
    ASSERT_FALSE(m_controller->setPasswordMatchWarningField()->isHidden());
    m_controller->showPasswordAssistant(m_controller->setPasswordField());
    PasswordAssistant* assistant = m_controller->passwordAssistant();
    ASSERT_EQ(assistant->attachedWindow(), m_controller->setPasswordSheet());
    assistant->useSuggestion();
    const QString suggestion = assistant->suggestion();
    EXPECT_EQ(suggestion.size(), 16);
    EXPECT_EQ(m_controller->setPasswordField()->stringValue(), suggestion);
    EXPECT_EQ(m_controller->setPasswordVerifyField()->stringValue(), suggestion);
    EXPECT_TRUE(m_controller->setPasswordMatchWarningField()->isHidden());
    // A suggestion repeats a character now and then, so it is rated strong but not always full.
    EXPECT_GE(assistant->quality(), 75);
    m_controller->setPassword(m_controller->setPasswordField());
    EXPECT_EQ(m_document->passphrase, suggestion);
    EXPECT_FALSE(assistant->isAttached());
    EXPECT_TRUE(assistant->suggestion().isEmpty());
}

} // namespace
