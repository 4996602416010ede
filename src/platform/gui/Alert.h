#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Image;
class Panel;
class View;
class Window;

/// The answers of an alert's buttons: the first is 1000, the second 1001, the third 1002, and so
/// on. Alerts made the older way (`alertWithMessageText`) answer 1 for the default button, 0 for
/// the alternate one and -1 for the other one.
namespace AlertReturn {
constexpr int FirstButton = 1000;
constexpr int SecondButton = 1001;
constexpr int ThirdButton = 1002;
constexpr int Default = 1;
constexpr int Alternate = 0;
constexpr int Other = -1;
constexpr int Error = -2;
} // namespace AlertReturn

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

/// A message with up to a few buttons, shown application-modally (`runModal`) or as a sheet on a
/// window. What the user sees and answers goes through the `Presenter`, so tests script it.
class Alert : public Object {
    TV_OBJECT(Alert)
public:
    static Ref<Alert> create();
    /// The older form: buttons in the order default, alternate, other (null or empty ones left
    /// out; a null default button is "OK"), answering `AlertReturn::Default` … `Other`.
    static Ref<Alert> alertWithMessageText(const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, const QString& informativeText);

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString& text) { m_messageText = text; }
    QString informativeText() const { return m_informativeText; }
    void setInformativeText(const QString& text) { m_informativeText = text; }
    AlertStyle alertStyle() const noexcept { return m_style; }
    void setAlertStyle(AlertStyle style) { m_style = style; }
    Image* icon() const noexcept { return m_icon.get(); }
    void setIcon(Image* icon);
    View* accessoryView() const noexcept { return m_accessoryView.get(); }
    void setAccessoryView(View* view);
    /// Adds a button at the right end; answers its index.
    int addButtonWithTitle(const QString& title);
    QStringList buttonTitles() const { return m_buttons; }
    bool usesOlderReturnCodes() const noexcept { return m_olderReturnCodes; }
    /// The window the alert shows in when presented as a sheet; made on first use.
    Panel* window();

    /// Shows the alert and waits for the answer (the run loop runs in the modal-panel mode).
    int runModal();
    using CompletionHandler = std::function<void(int returnCode)>;
    /// Shows the alert as a sheet on the window and returns at once; the handler gets the answer.
    void beginSheetModalForWindow(Window* window, CompletionHandler completion);
    /// The same with the toolkit's end selector ("alertDidEnd:returnCode:contextInfo:"),
    /// performed on the delegate with the alert, the code as a number and the context.
    void beginSheetModalForWindow(Window* window, Object* delegate, Selector didEndSelector, Object* contextInfo);

    /// The answer that a presenter's button index (0 for the first) gives for this alert.
    int returnCodeForButtonIndex(int index) const;

protected:
    ~Alert() override;

private:
    Alert() = default;

    QString m_messageText;
    QString m_informativeText;
    AlertStyle m_style = AlertStyle::Warning;
    Ref<Image> m_icon;
    Ref<View> m_accessoryView;
    QStringList m_buttons;
    bool m_olderReturnCodes = false;
    std::vector<int> m_olderCodes; // the older form's answer for each button
    Ref<Panel> m_window;
};
