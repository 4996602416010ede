#include "KRAppPasswordUIController.h"

#include "KRAppApplication.h"
#include "KRAppBundle.h"
#include "KRAppDocumentPassphrases.h"
#include "KRAppDocumentWindow.h"

#include "KRAProtectedDocumentInfo.h"

#include "KRUAssert.h"
#include "KRUNibLoader.h"

#include "Alert.h"
#include "Application.h"
#include "Button.h"
#include "Document.h"
#include "Image.h"
#include "ImageView.h"
#include "Nib.h"
#include "PasswordAssistant.h"
#include "Presenter.h"
#include "Responder.h"
#include "SecureTextField.h"
#include "TextField.h"
#include "TextFieldCell.h"
#include "Window.h"
#include "WindowController.h"

#include "Bundle.h"
#include "Color.h"
#include "Font.h"
#include "Notification.h"
#include "NotificationCenter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

TV_DEFINE_CLASS(KRAppPasswordUIController, Object)

namespace {

const QString& passwordUINibName()
{
    static const QString name = QStringLiteral("KRAppPasswordUI");
    return name;
}

const QString& passwordUICloseAllErrorsNotification()
{
    static const QString name = QStringLiteral("MWCloseAllErrorsNotification");
    return name;
}

// The security lock, drawn at the size of an alert icon, with the program's icon in its lower
// right corner when the program has one.
Ref<Image> passwordUISecurityLockIcon()
{
    static const QImage picture = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen shackle(QColor(120, 120, 128));
        shackle.setWidthF(6);
        painter.setPen(shackle);
        QPainterPath arch;
        arch.moveTo(18, 32);
        arch.lineTo(18, 20);
        arch.arcTo(18, 4, 28, 30, 180, -180);
        arch.lineTo(46, 32);
        painter.drawPath(arch);
        painter.setPen(Qt::NoPen);
        QLinearGradient body(0, 28, 0, 62);
        body.setColorAt(0, QColor(236, 190, 70));
        body.setColorAt(1, QColor(190, 140, 30));
        painter.setBrush(body);
        painter.drawRoundedRect(QRectF(8, 28, 48, 34), 6, 6);
        painter.setBrush(QColor(90, 62, 10));
        painter.drawEllipse(QRectF(28, 38, 8, 8));
        painter.drawRect(QRectF(30, 44, 4, 10));
        const QIcon programIcon = QGuiApplication::windowIcon();
        if (!programIcon.isNull())
            painter.drawPixmap(QRect(32, 32, 32, 32), programIcon.pixmap(32, 32));
        return image;
    }();
    return Image::make(picture);
}

Ref<TextField> passwordUILabel(View* content, const Rect& frame, const QString& text)
{
    Ref<TextField> label = TextField::create(frame);
    label->setStringValue(text);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    content->addSubview(label.get());
    return label;
}

Ref<TextField> passwordUIWarning(View* content, const Rect& frame, const QString& text)
{
    Ref<TextField> warning = passwordUILabel(content, frame, text);
    warning->setTextColor(Color::calibratedRGB(0.8f, 0.1f, 0.1f).get());
    warning->setFont(Font::systemFont(11).get());
    warning->setHidden(true);
    return warning;
}

template <class Field>
Ref<Field> passwordUIField(View* content, const Rect& frame)
{
    Ref<Field> field = Field::create(frame);
    content->addSubview(field.get());
    return field;
}

Ref<Button> passwordUIButton(View* content, Object* owner, const Rect& frame, const QString& title, const char* action,
    const QString& key = QString())
{
    Ref<Button> button = Button::create(frame);
    button->setTitle(title);
    button->setTarget(owner);
    button->setAction(Selector(action));
    if (!key.isEmpty())
        button->setKeyEquivalent(key);
    content->addSubview(button.get());
    return button;
}

Ref<Window> passwordUISheet(float width, float height)
{
    Ref<Window> sheet = Window::create(Rect::makeXYWH(0, 0, width, height), WindowStyle::Titled | WindowStyle::DocModalWindow);
    sheet->setReleasedWhenClosed(false);
    return sheet;
}

Window* passwordUIWindowOf(Object* sender)
{
    if (auto* view = dynamic_cast<View*>(sender))
        return view->window();
    return dynamic_cast<Window*>(sender);
}

void passwordUIRegisterActions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Action = void (KRAppPasswordUIController::*)(Object*);
        const std::pair<const char*, Action> actions[] = {
            {"takeRequirePasswordFrom:", &KRAppPasswordUIController::takeRequirePasswordFrom},
            {"showSetPasswordSheet:", &KRAppPasswordUIController::showSetPasswordSheet},
            {"setPassword:", &KRAppPasswordUIController::setPassword},
            {"showDisablePasswordSheet:", &KRAppPasswordUIController::showDisablePasswordSheet},
            {"disablePassword:", &KRAppPasswordUIController::disablePassword},
            {"showChangePasswordSheet:", &KRAppPasswordUIController::showChangePasswordSheet},
            {"changePassword:", &KRAppPasswordUIController::changePassword},
            {"enterPassword:", &KRAppPasswordUIController::enterPassword},
            {"cancel:", &KRAppPasswordUIController::cancel},
            {"showPasswordAssistant:", &KRAppPasswordUIController::showPasswordAssistant},
        };
        for (const auto& [selector, method] : actions)
            Responder::addActionMethod(selector, method);
    });
}

} // namespace

// The interface of the password sheets and the open dialog, built in code.
struct KRAppPasswordUIInterface {
    static std::vector<Ref<Object>> build(Object* owner)
    {
        auto* controller = objectCast<KRAppPasswordUIController>(owner);
        std::vector<Ref<Object>> topLevel;
        const QString escape = QStringLiteral("\x1b");
        const QString returnKey = QStringLiteral("\r");

        Ref<Window> set = passwordUISheet(420, 210);
        View* setContent = set->contentView();
        passwordUILabel(setContent, Rect::makeXYWH(20, 172, 380, 17), KRAppLocalizedString("Require a password to open this document."));
        passwordUILabel(setContent, Rect::makeXYWH(20, 140, 110, 17), KRAppLocalizedString("Password:"));
        Ref<SecureTextField> setField = passwordUIField<SecureTextField>(setContent, Rect::makeXYWH(135, 138, 230, 22));
        passwordUILabel(setContent, Rect::makeXYWH(20, 110, 110, 17), KRAppLocalizedString("Verify:"));
        Ref<SecureTextField> setVerify = passwordUIField<SecureTextField>(setContent, Rect::makeXYWH(135, 108, 230, 22));
        passwordUILabel(setContent, Rect::makeXYWH(20, 80, 110, 17), KRAppLocalizedString("Password Hint:"));
        Ref<TextField> setHint = passwordUIField<TextField>(setContent, Rect::makeXYWH(135, 78, 265, 22));
        Ref<TextField> setWarning = passwordUIWarning(setContent, Rect::makeXYWH(135, 56, 265, 16),
            KRAppLocalizedString("The passwords don't match."));
        passwordUIButton(setContent, owner, Rect::makeXYWH(370, 136, 30, 26), QStringLiteral("\U0001F511"), "showPasswordAssistant:");
        passwordUIButton(setContent, owner, Rect::makeXYWH(196, 12, 92, 32), KRAppLocalizedString("Cancel"), "cancel:", escape);
        passwordUIButton(setContent, owner, Rect::makeXYWH(288, 12, 118, 32), KRAppLocalizedString("Set Password"), "setPassword:", returnKey);

        Ref<Window> disable = passwordUISheet(420, 150);
        View* disableContent = disable->contentView();
        Ref<ImageView> disableIcon = passwordUIField<ImageView>(disableContent, Rect::makeXYWH(20, 70, 64, 64));
        passwordUILabel(disableContent, Rect::makeXYWH(100, 112, 300, 17),
            KRAppLocalizedString("Enter the password to stop protecting this document:"));
        Ref<SecureTextField> disableField = passwordUIField<SecureTextField>(disableContent, Rect::makeXYWH(100, 80, 300, 22));
        passwordUIButton(disableContent, owner, Rect::makeXYWH(222, 12, 92, 32), KRAppLocalizedString("Cancel"), "cancel:", escape);
        passwordUIButton(disableContent, owner, Rect::makeXYWH(314, 12, 92, 32), KRAppLocalizedString("OK"), "disablePassword:", returnKey);

        Ref<Window> change = passwordUISheet(420, 250);
        View* changeContent = change->contentView();
        passwordUILabel(changeContent, Rect::makeXYWH(20, 210, 110, 17), KRAppLocalizedString("Old Password:"));
        Ref<SecureTextField> changeOld = passwordUIField<SecureTextField>(changeContent, Rect::makeXYWH(135, 208, 230, 22));
        Ref<TextField> changeOldWarning = passwordUIWarning(changeContent, Rect::makeXYWH(135, 188, 265, 16),
            KRAppLocalizedString("The old password is incorrect."));
        passwordUILabel(changeContent, Rect::makeXYWH(20, 160, 110, 17), KRAppLocalizedString("New Password:"));
        Ref<SecureTextField> changeNew = passwordUIField<SecureTextField>(changeContent, Rect::makeXYWH(135, 158, 230, 22));
        passwordUILabel(changeContent, Rect::makeXYWH(20, 130, 110, 17), KRAppLocalizedString("Verify:"));
        Ref<SecureTextField> changeVerify = passwordUIField<SecureTextField>(changeContent, Rect::makeXYWH(135, 128, 230, 22));
        passwordUILabel(changeContent, Rect::makeXYWH(20, 100, 110, 17), KRAppLocalizedString("Password Hint:"));
        Ref<TextField> changeHint = passwordUIField<TextField>(changeContent, Rect::makeXYWH(135, 98, 265, 22));
        Ref<TextField> changeMatchWarning = passwordUIWarning(changeContent, Rect::makeXYWH(135, 76, 265, 16),
            KRAppLocalizedString("The passwords don't match."));
        passwordUIButton(changeContent, owner, Rect::makeXYWH(370, 156, 30, 26), QStringLiteral("\U0001F511"), "showPasswordAssistant:");
        passwordUIButton(changeContent, owner, Rect::makeXYWH(166, 12, 92, 32), KRAppLocalizedString("Cancel"), "cancel:", escape);
        passwordUIButton(changeContent, owner, Rect::makeXYWH(258, 12, 148, 32), KRAppLocalizedString("Change Password"),
            "changePassword:", returnKey);

        Ref<Panel> enter = Panel::create(Rect::makeXYWH(0, 0, 440, 170), WindowStyle::Titled);
        enter->setHidesOnDeactivate(false);
        enter->setReleasedWhenClosed(false);
        View* enterContent = enter->contentView();
        Ref<ImageView> enterIcon = passwordUIField<ImageView>(enterContent, Rect::makeXYWH(20, 90, 64, 64));
        enterIcon->setAutoresizingMask(ViewAutoresizing::MinYMargin);
        Ref<TextField> enterMessage = passwordUILabel(enterContent, Rect::makeXYWH(100, 137, 320, 17), QString());
        enterMessage->cell()->setWraps(true);
        enterMessage->setAutoresizingMask(ViewAutoresizing::MinYMargin);
        Ref<SecureTextField> enterField = passwordUIField<SecureTextField>(enterContent, Rect::makeXYWH(100, 84, 320, 22));
        Ref<Button> remember = Button::create(Rect::makeXYWH(100, 56, 120, 18));
        remember->setButtonType(ButtonType::Switch);
        remember->setTitle(KRAppLocalizedString("Remember password in my keychain"));
        enterContent->addSubview(remember.get());
        passwordUIButton(enterContent, owner, Rect::makeXYWH(236, 12, 92, 32), KRAppLocalizedString("Cancel"), "cancel:", escape);
        passwordUIButton(enterContent, owner, Rect::makeXYWH(328, 12, 92, 32), KRAppLocalizedString("OK"), "enterPassword:", returnKey);

        if (controller) {
            controller->mSetPasswordSheet = set.get();
            controller->mSetPasswordField = setField.get();
            controller->mSetPasswordVerifyField = setVerify.get();
            controller->mSetPasswordHintField = setHint.get();
            controller->mSetPasswordMatchWarningField = setWarning.get();
            controller->mDisablePasswordSheet = disable.get();
            controller->mDisablePasswordField = disableField.get();
            controller->mDisablePasswordIconView = disableIcon.get();
            controller->mChangePasswordSheet = change.get();
            controller->mChangePasswordOldField = changeOld.get();
            controller->mChangePasswordNewField = changeNew.get();
            controller->mChangePasswordVerifyField = changeVerify.get();
            controller->mChangePasswordHintField = changeHint.get();
            controller->mChangePasswordOldWarningField = changeOldWarning.get();
            controller->mChangePasswordMatchWarningField = changeMatchWarning.get();
            controller->mEnterPasswordDialog = enter.get();
            controller->mEnterPasswordField = enterField.get();
            controller->mEnterPasswordRememberInKeychainButton = remember.get();
            controller->mEnterPasswordIconView = enterIcon.get();
            controller->mEnterPasswordMessage = enterMessage.get();
        }
        topLevel.push_back(set);
        topLevel.push_back(disable);
        topLevel.push_back(change);
        topLevel.push_back(enter);
        return topLevel;
    }
};

Ref<KRAppPasswordUIController> KRAppPasswordUIController::create(Document* document)
{
    return makeRef<KRAppPasswordUIController>(document);
}

KRAppPasswordUIController::KRAppPasswordUIController(Document* document)
    : mDocument(document), mNibLoader(KRUNibLoader::create())
{
    passwordUIRegisterActions();
    static std::once_flag registered;
    std::call_once(registered, [] {
        if (Bundle* bundle = KRAppBundle())
            Nib::registerNib(*bundle, passwordUINibName(), &KRAppPasswordUIInterface::build);
    });
    Ref<Nib> nib = KRAppBundle() ? Nib::createWithNibNamed(passwordUINibName(), KRAppBundle()) : Ref<Nib>();
    const bool loaded = nib && mNibLoader->loadNib(*nib, this);
    KRU_ASSERT(loaded, "Could not load the KRAppPasswordUI nib file");

    Ref<Image> lock = passwordUISecurityLockIcon();
    if (mDisablePasswordIconView)
        mDisablePasswordIconView->setImage(lock.get());
    if (mEnterPasswordIconView)
        mEnterPasswordIconView->setImage(lock.get());

    mPasswordAssistant = PasswordAssistant::create();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto ending = [this](Notification& notification) { endVisibleSheets(notification); };
    mObservations.push_back(center.addObserver(KRAppWillCallTerminateNotification, nullptr, ending));
    mObservations.push_back(center.addObserver(WindowNotification::DidEndSheet, nullptr, ending));
    mObservations.push_back(center.addObserver(passwordUICloseAllErrorsNotification(), nullptr,
        [this](Notification& notification) { closePasswordAssistant(notification); }));
    mObservations.push_back(center.addObserver(ControlNotification::TextDidChange, nullptr,
        [this](Notification& notification) { controlTextDidChange(notification); }));
}

KRAppPasswordUIController::~KRAppPasswordUIController()
{
    mObservations.clear();
    if (mPasswordAssistant)
        mPasswordAssistant->detach();
    for (Window* window : {mSetPasswordSheet, mDisablePasswordSheet, mChangePasswordSheet, mEnterPasswordDialog}) {
        if (window && window->isVisible())
            window->orderOut(nullptr);
    }
}

Document* KRAppPasswordUIController::document() const
{
    return mDocument.lock().get();
}

KRAppDocumentPassphrases* KRAppPasswordUIController::passphrases() const
{
    return dynamic_cast<KRAppDocumentPassphrases*>(document());
}

bool KRAppPasswordUIController::checkSenderWindow(Object* sender, Window* expected, const char* message) const
{
    const bool fromExpected = passwordUIWindowOf(sender) == expected;
    KRU_ASSERT(fromExpected, "%s", message);
    return fromExpected;
}

void KRAppPasswordUIController::takeRequirePasswordFrom(Object* sender)
{
    KRAppDocumentPassphrases* document = passphrases();
    KRU_ASSERT(document, "Need to have a non-nil mDocument here");
    auto* checkBox = dynamic_cast<Button*>(sender);
    if (!document || !checkBox)
        return;
    const bool on = checkBox->state() == CellState::On;
    if (document->isPassphraseProtected() && !on)
        showDisablePasswordSheet(sender);
    else if (!document->isPassphraseProtected() && on)
        showSetPasswordSheet(sender);
}

void KRAppPasswordUIController::showSetPasswordSheet(Object*)
{
    mSetPasswordSheet->makeFirstResponder(mSetPasswordField);
    mSetPasswordField->setStringValue(QString());
    mSetPasswordVerifyField->setStringValue(QString());
    mSetPasswordHintField->setStringValue(QString());
    mSetPasswordMatchWarningField->setHidden(true);
    showSheet(mSetPasswordSheet, &KRAppPasswordUIController::setPasswordSheetDidEnd);
}

void KRAppPasswordUIController::showDisablePasswordSheet(Object*)
{
    mDisablePasswordSheet->makeFirstResponder(mDisablePasswordField);
    mDisablePasswordField->setStringValue(QString());
    showSheet(mDisablePasswordSheet, &KRAppPasswordUIController::disablePasswordSheetDidEnd);
}

void KRAppPasswordUIController::showChangePasswordSheet(Object*)
{
    mChangePasswordSheet->makeFirstResponder(mChangePasswordOldField);
    mChangePasswordNewField->setStringValue(QString());
    mChangePasswordOldField->setStringValue(QString());
    mChangePasswordVerifyField->setStringValue(QString());
    KRAppDocumentPassphrases* document = passphrases();
    const QString hint = document ? document->passphraseHint() : QString();
    mChangePasswordHintField->setStringValue(hint.isNull() ? QString(QLatin1String("")) : hint);
    mChangePasswordOldWarningField->setHidden(true);
    mChangePasswordMatchWarningField->setHidden(true);
    showSheet(mChangePasswordSheet, &KRAppPasswordUIController::changePasswordSheetDidEnd);
}

void KRAppPasswordUIController::showSheet(Window* sheet, SheetEnd end)
{
    Document* owner = document();
    KRU_ASSERT(owner, "Expecting to have a non nil document here");
    KRU_ASSERT(!mIsDisplayingASheet, "This controller is not designed to show more than one sheet at a time");
    mIsDisplayingASheet = true;
    Ref<KRAppPasswordUIController> keep = Ref<KRAppPasswordUIController>::retain(this);
    Window* parent = owner ? owner->windowForSheet() : nullptr;
    if (parent && !parent->attachedSheet()) {
        Application::shared()->beginSheet(sheet, parent, [keep, end](Window* ended, int code) { (keep.get()->*end)(ended, code); });
        return;
    }
    // No window to attach to: the sheet runs as a window of its own until it ends.
    const int code = Presenter::current().runModalWindow(*sheet);
    (this->*end)(sheet, code);
    sheet->close();
}

void KRAppPasswordUIController::endSheet(Window* sheet, int returnCode)
{
    if (sheet->isSheet()) {
        Application::shared()->endSheet(sheet, returnCode);
        return;
    }
    sheet->orderOut(nullptr);
    Application::shared()->stopModalWithCode(returnCode);
}

void KRAppPasswordUIController::setPasswordSheetDidEnd(Window* sheet, int)
{
    mPasswordAssistant->detach();
    finishSheet(sheet);
}

void KRAppPasswordUIController::changePasswordSheetDidEnd(Window* sheet, int)
{
    mPasswordAssistant->detach();
    mIncorrectPasswordCount = 0;
    finishSheet(sheet);
}

void KRAppPasswordUIController::disablePasswordSheetDidEnd(Window* sheet, int)
{
    mIncorrectPasswordCount = 0;
    finishSheet(sheet);
}

void KRAppPasswordUIController::finishSheet(Window* sheet)
{
    for (TextField* field : {mSetPasswordField, mSetPasswordVerifyField, mSetPasswordHintField, mChangePasswordOldField,
             mChangePasswordNewField, mChangePasswordVerifyField, mChangePasswordHintField, mDisablePasswordField}) {
        field->setStringValue(QString());
    }
    mIsDisplayingASheet = false;
    sheet->orderOut(nullptr);
}

int KRAppPasswordUIController::runEmptyPasswordAlert()
{
    Ref<Alert> alert = Alert::create();
    alert->setMessageText(KRAppLocalizedString("Do you really want an empty password?"));
    alert->addButtonWithTitle(KRAppLocalizedString("Yes"));
    alert->addButtonWithTitle(KRAppLocalizedString("Cancel"));
    alert->setIcon(passwordUISecurityLockIcon().get());
    return alert->runModal();
}

Ref<Alert> KRAppPasswordUIController::invalidPasswordAlertWithHint(const QString& hint)
{
    Ref<Alert> alert = Alert::create();
    alert->setMessageText(KRAppLocalizedString("Sorry, the password you entered was invalid."));
    alert->setIcon(passwordUISecurityLockIcon().get());
    // The hint only helps after two tries; without one the user is simply asked again.
    if (mIncorrectPasswordCount < 2 || hint.isEmpty()) {
        alert->setInformativeText(KRAppLocalizedString("Please try again."));
        ++mIncorrectPasswordCount;
    } else {
        alert->setInformativeText(KRAppFormat(KRAppLocalizedString("Hint: %@"), {hint}));
    }
    return alert;
}

void KRAppPasswordUIController::retitleMainWindow()
{
    Document* owner = document();
    if (!owner)
        return;
    for (const Ref<WindowController>& controller : owner->windowControllers()) {
        if (Window* window = controller->window()) {
            window->setTitle(owner->displayName());
            return;
        }
    }
}

void KRAppPasswordUIController::setPassword(Object* sender)
{
    checkSenderWindow(sender, mSetPasswordSheet, "Called setPassword from unexpected window");
    KRAppDocumentPassphrases* document = passphrases();
    KRU_ASSERT(document, "Expecting to have a non nil document here");
    const QString password = mSetPasswordField->stringValue();
    if (password != mSetPasswordVerifyField->stringValue()) {
        mSetPasswordMatchWarningField->setHidden(false);
        mSetPasswordVerifyField->setStringValue(QString());
        mSetPasswordSheet->makeFirstResponder(mSetPasswordField);
        return;
    }
    if (password.isEmpty() && runEmptyPasswordAlert() == EmptyPasswordCancel) {
        mSetPasswordSheet->makeFirstResponder(mSetPasswordField);
        return;
    }
    if (document)
        document->setPassphrase(password.isNull() ? QString(QLatin1String("")) : password, mSetPasswordHintField->stringValue());
    retitleMainWindow();
    endSheet(mSetPasswordSheet, 1);
    mSetPasswordSheet->orderOut(nullptr);
}

void KRAppPasswordUIController::disablePassword(Object* sender)
{
    checkSenderWindow(sender, mDisablePasswordSheet, "Called disablePassword from unexpected window");
    KRAppDocumentPassphrases* document = passphrases();
    KRU_ASSERT(document, "Expecting to have a non nil document here");
    if (!document)
        return;
    KRU_ASSERT(document->isPassphraseProtected(), "Trying to disable the password on a document without a password");
    if (document->checkPassphrase(mDisablePasswordField->stringValue())) {
        mIncorrectPasswordCount = 0;
        document->clearPassphrase();
        retitleMainWindow();
        endSheet(mDisablePasswordSheet, 1);
        mDisablePasswordSheet->orderOut(nullptr);
        return;
    }
    invalidPasswordAlertWithHint(document->passphraseHint())->runModal();
}

void KRAppPasswordUIController::changePassword(Object* sender)
{
    checkSenderWindow(sender, mChangePasswordSheet, "Called changePassword from unexpected window");
    KRAppDocumentPassphrases* document = passphrases();
    KRU_ASSERT(document, "Expecting to have a non nil document here");
    if (!document)
        return;
    KRU_ASSERT(document->isPassphraseProtected(), "Trying to change the password on a document without a password");
    if (!document->checkPassphrase(mChangePasswordOldField->stringValue())) {
        mChangePasswordOldWarningField->setHidden(false);
        mChangePasswordSheet->makeFirstResponder(mChangePasswordOldField);
        return;
    }
    const QString password = mChangePasswordNewField->stringValue();
    if (password != mChangePasswordVerifyField->stringValue()) {
        mChangePasswordMatchWarningField->setHidden(false);
        mChangePasswordVerifyField->setStringValue(QString());
        mChangePasswordSheet->makeFirstResponder(mChangePasswordNewField);
        return;
    }
    if (password.isEmpty() && runEmptyPasswordAlert() == EmptyPasswordCancel) {
        mChangePasswordSheet->makeFirstResponder(mChangePasswordNewField);
        return;
    }
    document->setPassphrase(password.isNull() ? QString(QLatin1String("")) : password, mChangePasswordHintField->stringValue());
    endSheet(mChangePasswordSheet, 1);
    mChangePasswordSheet->orderOut(nullptr);
}

QString KRAppPasswordUIController::modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain)
{
    KRU_ASSERT(!mIsDisplayingASheet, "This controller is not designed to show more than one sheet at a time");
    if (!mEnterPasswordDialog)
        return QString();
    mEnterPasswordProtectedDocumentInfo = Ref<KRAProtectedDocumentInfo>::retain(&info);
    mEnterPasswordDialog->makeFirstResponder(mEnterPasswordField);
    mEnterPasswordField->setStringValue(QString());
    mIncorrectPasswordCount = 0;

    QString name = info.filename();
    if (info.fileExtensionHidden())
        name = QFileInfo(name).completeBaseName();
    mEnterPasswordMessage->setStringValue(
        KRAppFormat(KRAppLocalizedString(QString::fromUtf8("Please enter the password for this document:\n\u201C%@\u201D")), {name}));

    // The message field grows to show the whole name, and the dialog grows downwards with it.
    const Rect messageFrame = mEnterPasswordMessage->frame();
    const float needed =
        mEnterPasswordMessage->cell()->cellSizeForBounds(Rect::makeXYWH(0, 0, messageFrame.size.width, 4000)).height;
    const float growth = needed - messageFrame.size.height;
    KRU_ASSERT(growth >= 0, "Not expecting the new text field height to be smaller than it originally was");
    if (growth > 0) {
        Rect dialogFrame = mEnterPasswordDialog->frame();
        dialogFrame.origin.y -= growth;
        dialogFrame.size.height += growth;
        mEnterPasswordDialog->setFrame(dialogFrame, false);
        // The field keeps its top below the dialog's title and reaches down as far as it grew.
        mEnterPasswordMessage->setFrame(Rect::makeXYWH(messageFrame.origin.x, messageFrame.origin.y, messageFrame.size.width,
            messageFrame.size.height + growth));
    }

    mUserEnteredValidPassword = false;
    Presenter::current().runModalWindow(*mEnterPasswordDialog);
    if (mEnterPasswordDialog->isVisible())
        mEnterPasswordDialog->orderOut(nullptr);
    // Back to the interface's size, so that the next document's name is measured from there.
    if (growth > 0) {
        Rect dialogFrame = mEnterPasswordDialog->frame();
        dialogFrame.origin.y += growth;
        dialogFrame.size.height -= growth;
        mEnterPasswordDialog->setFrame(dialogFrame, false);
        mEnterPasswordMessage->setFrame(messageFrame);
    }

    QString answer;
    if (mUserEnteredValidPassword) {
        answer = QString(mEnterPasswordField->stringValue());
        mEnterPasswordField->setStringValue(QString());
        mUserEnteredValidPassword = false;
        if (saveInKeychain)
            *saveInKeychain = mEnterPasswordRememberInKeychainButton->state() == CellState::On;
    } else if (saveInKeychain) {
        *saveInKeychain = false;
    }
    mEnterPasswordProtectedDocumentInfo = nullptr;
    return answer;
}

void KRAppPasswordUIController::enterPassword(Object* sender)
{
    checkSenderWindow(sender, mEnterPasswordDialog, "Called enterPassword: from an unexpected window");
    KRU_ASSERT(mEnterPasswordProtectedDocumentInfo, "Expecting mEnterPasswordProtectedDocumentInfo to be non-nil here");
    if (!mEnterPasswordProtectedDocumentInfo)
        return;
    if (mEnterPasswordProtectedDocumentInfo->checkPassphrase(mEnterPasswordField->stringValue())) {
        mUserEnteredValidPassword = true;
        mEnterPasswordDialog->orderOut(nullptr);
        Application::shared()->stopModal();
        return;
    }
    Ref<Alert> alert = invalidPasswordAlertWithHint(mEnterPasswordProtectedDocumentInfo->passphraseHint());
    WeakRef<KRAppPasswordUIController> weak(this);
    alert->beginSheetModalForWindow(mEnterPasswordDialog, [weak](int) {
        if (Ref<KRAppPasswordUIController> self = weak.lock())
            self->mEnterPasswordDialog->makeFirstResponder(self->mEnterPasswordField);
    });
}

void KRAppPasswordUIController::cancel(Object* sender)
{
    Window* window = passwordUIWindowOf(sender);
    if (window && window == mDisablePasswordSheet)
        mIncorrectPasswordCount = 0;
    if (window && window == mEnterPasswordDialog) {
        mIncorrectPasswordCount = 0;
        mUserEnteredValidPassword = false;
    }
    if (!dynamic_cast<View*>(sender) || !window)
        return;
    if (window->isSheet()) {
        Application::shared()->endSheet(window, 0);
        return;
    }
    window->orderOut(nullptr);
    Application::shared()->stopModalWithCode(0);
}

void KRAppPasswordUIController::showPasswordAssistant(Object* sender)
{
    Window* window = passwordUIWindowOf(sender);
    const bool expected = window && (window == mSetPasswordSheet || window == mChangePasswordSheet);
    KRU_ASSERT(expected, "Called show password assistant from an unexpected window");
    if (!expected)
        return;
    if (window == mSetPasswordSheet)
        mPasswordAssistant->attachToWindow(window, mSetPasswordField, mSetPasswordVerifyField, nullptr);
    else
        mPasswordAssistant->attachToWindow(window, mChangePasswordNewField, mChangePasswordVerifyField, mChangePasswordOldField);
    mPasswordAssistant->showPanel();
}

void KRAppPasswordUIController::controlTextDidChange(Notification& notification)
{
    Object* field = notification.sender();
    if (!field)
        return;
    if (field == mSetPasswordField || field == mSetPasswordVerifyField) {
        mSetPasswordMatchWarningField->setHidden(true);
        return;
    }
    if (field == mChangePasswordOldField || field == mChangePasswordNewField || field == mChangePasswordVerifyField) {
        mChangePasswordOldWarningField->setHidden(true);
        mChangePasswordMatchWarningField->setHidden(true);
    }
}

void KRAppPasswordUIController::endVisibleSheets(Notification& notification)
{
    if (notification.name() == WindowNotification::DidEndSheet) {
        auto* window = dynamic_cast<KRAppDocumentWindow*>(notification.sender());
        WindowController* controller = window ? window->windowController() : nullptr;
        auto* owner = controller ? dynamic_cast<KRAppDocumentPassphrases*>(controller->document()) : nullptr;
        if (!owner || owner->passwordUIController() != this)
            return;
    }
    for (Window* sheet : {mSetPasswordSheet, mDisablePasswordSheet, mChangePasswordSheet}) {
        if (sheet && sheet->isVisible())
            endSheet(sheet, 0);
    }
}

void KRAppPasswordUIController::closePasswordAssistant(Notification&)
{
    mPasswordAssistant->detach();
}
