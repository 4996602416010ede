#pragma once

#include "NotificationToken.h"
#include "Object.h"
#include "WeakRef.h"

#include <QString>

#include <functional>
#include <vector>

class Alert;
class Button;
class Document;
class ImageView;
class KRAppDocumentPassphrases;
class KRAProtectedDocumentInfo;
class KRUNibLoader;
class Notification;
class PasswordAssistant;
class TextField;
class Window;

/// The password sheets of one document (set, disable, change) and the modal dialog that asks for
/// the password of a document being opened (made without a document). One sheet or the dialog
/// at a time. A passphrase goes from the fields only to the document's `setPassphrase` and
/// `checkPassphrase`, to the protected package's check, and to the caller of the dialog, who
/// may store it in the credential store; nothing is logged. Main thread only.
class KRAppPasswordUIController : public Object {
    TV_OBJECT(KRAppPasswordUIController)
public:
    /// The alert answers of the empty-password question.
    static constexpr int EmptyPasswordYes = 1000;
    static constexpr int EmptyPasswordCancel = 1001;

    /// Sheets for the document (not retained; it owns the controller), or the open dialog alone
    /// when null.
    static Ref<KRAppPasswordUIController> create(Document* document);
    explicit KRAppPasswordUIController(Document* document);

    /// The "require password" check box: turned off on a protected document shows the disable
    /// sheet, turned on on an unprotected one the set sheet; otherwise nothing.
    void takeRequirePasswordFrom(Object* sender);
    void showSetPasswordSheet(Object* sender);
    void setPassword(Object* sender);
    void showDisablePasswordSheet(Object* sender);
    void disablePassword(Object* sender);
    void showChangePasswordSheet(Object* sender);
    void changePassword(Object* sender);
    /// Runs the open dialog for the package until the user gives its password or cancels:
    /// the password, or null. `saveInKeychain` (when given) tells whether the user ticked the
    /// remember box.
    QString modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain);
    void enterPassword(Object* sender);
    void cancel(Object* sender);
    void showPasswordAssistant(Object* sender);
    void controlTextDidChange(Notification& notification);
    /// Ends every visible password sheet: for an ended sheet of a window of this controller's
    /// document, and always when the program terminates.
    void endVisibleSheets(Notification& notification);
    void closePasswordAssistant(Notification& notification);

    /// The wrong-password alert: "Please try again." for the first two wrong passwords, then the
    /// hint when there is one. Counts the wrong passwords that got no hint.
    Ref<Alert> invalidPasswordAlertWithHint(const QString& hint);

    Document* document() const;
    unsigned incorrectPasswordCount() const noexcept { return mIncorrectPasswordCount; }
    bool isDisplayingASheet() const noexcept { return mIsDisplayingASheet; }
    PasswordAssistant* passwordAssistant() const noexcept { return mPasswordAssistant.get(); }

    // The interface's windows and controls, kept by the loader.
    Window* setPasswordSheet() const noexcept { return mSetPasswordSheet; }
    TextField* setPasswordField() const noexcept { return mSetPasswordField; }
    TextField* setPasswordVerifyField() const noexcept { return mSetPasswordVerifyField; }
    TextField* setPasswordHintField() const noexcept { return mSetPasswordHintField; }
    TextField* setPasswordMatchWarningField() const noexcept { return mSetPasswordMatchWarningField; }
    Window* disablePasswordSheet() const noexcept { return mDisablePasswordSheet; }
    TextField* disablePasswordField() const noexcept { return mDisablePasswordField; }
    ImageView* disablePasswordIconView() const noexcept { return mDisablePasswordIconView; }
    Window* changePasswordSheet() const noexcept { return mChangePasswordSheet; }
    TextField* changePasswordOldField() const noexcept { return mChangePasswordOldField; }
    TextField* changePasswordNewField() const noexcept { return mChangePasswordNewField; }
    TextField* changePasswordVerifyField() const noexcept { return mChangePasswordVerifyField; }
    TextField* changePasswordHintField() const noexcept { return mChangePasswordHintField; }
    TextField* changePasswordOldWarningField() const noexcept { return mChangePasswordOldWarningField; }
    TextField* changePasswordMatchWarningField() const noexcept { return mChangePasswordMatchWarningField; }
    Window* enterPasswordDialog() const noexcept { return mEnterPasswordDialog; }
    TextField* enterPasswordField() const noexcept { return mEnterPasswordField; }
    Button* enterPasswordRememberInKeychainButton() const noexcept { return mEnterPasswordRememberInKeychainButton; }
    ImageView* enterPasswordIconView() const noexcept { return mEnterPasswordIconView; }
    TextField* enterPasswordMessage() const noexcept { return mEnterPasswordMessage; }

protected:
    ~KRAppPasswordUIController() override;

private:
    friend struct KRAppPasswordUIInterface;
    using SheetEnd = void (KRAppPasswordUIController::*)(Window* sheet, int returnCode);

    KRAppDocumentPassphrases* passphrases() const;
    void showSheet(Window* sheet, SheetEnd end);
    /// Ends a sheet with the code: a sheet on the document's window through the application,
    /// one run modally by stopping its run.
    void endSheet(Window* sheet, int returnCode);
    void setPasswordSheetDidEnd(Window* sheet, int returnCode);
    void changePasswordSheetDidEnd(Window* sheet, int returnCode);
    void disablePasswordSheetDidEnd(Window* sheet, int returnCode);
    void finishSheet(Window* sheet);
    /// The empty-password question, run application-modally.
    int runEmptyPasswordAlert();
    /// Sets the main window's title again, so that the title lock follows the protection.
    void retitleMainWindow();
    bool checkSenderWindow(Object* sender, Window* expected, const char* message) const;

    WeakRef<Document> mDocument;
    Ref<KRUNibLoader> mNibLoader;
    unsigned mIncorrectPasswordCount = 0;
    Ref<PasswordAssistant> mPasswordAssistant;
    bool mIsDisplayingASheet = false;
    bool mUserEnteredValidPassword = false;
    Ref<KRAProtectedDocumentInfo> mEnterPasswordProtectedDocumentInfo;

    Window* mSetPasswordSheet = nullptr;
    TextField* mSetPasswordField = nullptr;
    TextField* mSetPasswordVerifyField = nullptr;
    TextField* mSetPasswordHintField = nullptr;
    TextField* mSetPasswordMatchWarningField = nullptr;
    Window* mDisablePasswordSheet = nullptr;
    TextField* mDisablePasswordField = nullptr;
    ImageView* mDisablePasswordIconView = nullptr;
    Window* mChangePasswordSheet = nullptr;
    TextField* mChangePasswordOldField = nullptr;
    TextField* mChangePasswordNewField = nullptr;
    TextField* mChangePasswordVerifyField = nullptr;
    TextField* mChangePasswordHintField = nullptr;
    TextField* mChangePasswordOldWarningField = nullptr;
    TextField* mChangePasswordMatchWarningField = nullptr;
    Window* mEnterPasswordDialog = nullptr;
    TextField* mEnterPasswordField = nullptr;
    Button* mEnterPasswordRememberInKeychainButton = nullptr;
    ImageView* mEnterPasswordIconView = nullptr;
    TextField* mEnterPasswordMessage = nullptr;

    std::vector<NotificationToken> mObservations;
};
