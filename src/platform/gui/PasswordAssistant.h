#pragma once

#include "NotificationToken.h"
#include "Object.h"
#include "WeakRef.h"

#include <QString>

class Panel;
class ProgressIndicator;
class TextField;
class Window;

/// Helps a user choose a password: its panel suggests random passwords and rates the one typed
/// in the new-password field it is attached to; "Use" puts the suggestion into the new and the
/// verification fields. Suggestions come from the system's cryptographic random source. Nothing
/// it sees is logged or kept once it is detached. Main thread only.
class PasswordAssistant : public Object {
    TV_OBJECT(PasswordAssistant)
public:
    static Ref<PasswordAssistant> create();

    /// Attaches the assistant to a sheet and its fields (the verification and old fields may
    /// be null); a second attach replaces the first.
    void attachToWindow(Window* window, TextField* newPasswordField, TextField* verifyField, TextField* oldPasswordField);
    /// Forgets the window and its fields and takes the panel off the screen.
    void detach();
    bool isAttached() const { return static_cast<bool>(mWindow.lock()); }
    Window* attachedWindow() const { return mWindow.lock().get(); }
    /// Shows the panel beside the attached window with a fresh suggestion.
    void showPanel();
    Panel* panel();

    /// The suggestion shown; empty before the panel was first shown and after a detach.
    QString suggestion() const { return mSuggestion; }
    /// Makes a new suggestion and shows it.
    void suggest();
    /// Puts the suggestion into the new and verification fields, as if the user had typed it.
    void useSuggestion();
    /// The rating of the new-password field's text, 0 … 100.
    int quality() const;

    /// A random password of the length from letters and digits that are hard to mistake for one
    /// another (no 0/O, 1/l/I).
    static QString generatePassword(int length);
    /// An estimate of the password's strength, 0 … 100: the bits of a random password from the
    /// same kinds of characters, 100 at 80 bits or more, with repeated characters counted once.
    static int qualityOfPassword(const QString& password);

protected:
    PasswordAssistant() = default;
    ~PasswordAssistant() override;

private:
    void updateMeter();

    WeakRef<Window> mWindow;
    WeakRef<TextField> mNewField;
    WeakRef<TextField> mVerifyField;
    WeakRef<TextField> mOldField;
    NotificationToken mTyping;
    Ref<Panel> mPanel;
    TextField* mSuggestionField = nullptr;
    ProgressIndicator* mMeter = nullptr;
    QString mSuggestion;
};
