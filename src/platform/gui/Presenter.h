#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class Alert;
class OpenPanel;
class Window;

/// Puts alerts and sheets in front of the user and brings back the answer. The default one shows
/// Qt dialogs; tests install a `ScriptedPresenter`, which answers from a queue and records what
/// it was asked to show. Main thread only.
class Presenter {
public:
    virtual ~Presenter() = default;

    /// The presenter in use: the one installed, else the Qt one.
    static Presenter& current();
    /// Installs a presenter (not owned); null goes back to the Qt one. Answers the one before.
    static Presenter* setCurrent(Presenter* presenter);

    /// Shows the alert application-modally and answers its return code. The run loop runs in
    /// the modal-panel mode meanwhile.
    virtual int runAlert(Alert& alert) = 0;
    /// Shows the alert as a sheet on the window; `answer` is called with the return code once
    /// the user has chosen, never before this returns.
    virtual void presentAlertSheet(Alert& alert, Window& window, std::function<void(int)> answer) = 0;
    /// Runs a window of the caller's own making (a custom alert panel) application-modally and
    /// answers the modal run's code; the window's controls end the run. The default shows the
    /// window and runs `Application::runModalForWindow`.
    virtual int runModalWindow(Window& window);
    /// Runs the open panel for files of the types and answers 1 with the panel's file names set
    /// when the user confirmed, 0 when they cancelled. The default shows Qt's file dialog.
    virtual int runOpenPanel(OpenPanel& panel, const QStringList& types);
    /// A sheet window began on its parent, or ended; the presenter shows or hides it as such.
    virtual void sheetDidBegin(Window* sheet, Window* parent) {}
    virtual void sheetDidEnd(Window* sheet, Window* parent) {}
};

/// Shows alerts as Qt message boxes, application-modal or window-modal.
class QtPresenter : public Presenter {
public:
    int runAlert(Alert& alert) override;
    void presentAlertSheet(Alert& alert, Window& window, std::function<void(int)> answer) override;
    void sheetDidBegin(Window* sheet, Window* parent) override;
    void sheetDidEnd(Window* sheet, Window* parent) override;
};

/// A presenter for tests: each alert takes the next answer of the script (a return code such as
/// 1001, or whatever the alert is to answer); sheet alerts answer on the next pass of the run
/// loop in any common mode. Every alert shown is recorded with its texts, and every sheet.
/// An alert with no answer left in the script raises NSInternalInconsistencyException.
class ScriptedPresenter : public Presenter {
public:
    struct ShownAlert {
        QString messageText;
        QString informativeText;
        QStringList buttons;
        bool asSheet = false;
        int answer = 0;
    };
    struct ShownModalWindow {
        QString title;
        int answer = 0;
    };

    /// Installs itself for its lifetime.
    ScriptedPresenter();
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    /// Queues the answer to the next alert.
    void answerNext(int returnCode) { m_answers.push_back(returnCode); }
    /// Queues the answer as the button at that index (0 for the first) of whatever alert comes.
    void chooseButtonNext(int index) { m_answers.push_back(ButtonIndexBase - index); }
    std::size_t pendingAnswers() const noexcept { return m_answers.size(); }
    const std::vector<ShownAlert>& shownAlerts() const noexcept { return m_shown; }
    /// The windows run modally through `runModalWindow`, with what each run answered.
    const std::vector<ShownModalWindow>& shownModalWindows() const noexcept { return m_shownModal; }
    /// The sheets begun and not yet ended, in order.
    const std::vector<Window*>& sheetsShown() const noexcept { return m_sheets; }
    /// Queues the answer to the next open panel: the paths chosen, or an empty list to cancel.
    void chooseFilesNext(const QStringList& paths) { m_openPanelAnswers.push_back(paths); }
    /// The folder each open panel started in, in order (null when it had none).
    const QStringList& openPanelDirectories() const noexcept { return m_openPanelDirectories; }

    int runAlert(Alert& alert) override;
    void presentAlertSheet(Alert& alert, Window& window, std::function<void(int)> answer) override;
    /// Runs the window modally and answers it with the next answer of the script on the run's
    /// first pass: a return code ends the run with that code; a button index presses that
    /// button of the window (its visible buttons counted from the right-most, as an alert's
    /// first button is the right-most), whose action is to end the run.
    int runModalWindow(Window& window) override;
    /// Answers from the queue of `chooseFilesNext`; an open panel with none queued raises
    /// NSInternalInconsistencyException.
    int runOpenPanel(OpenPanel& panel, const QStringList& types) override;
    void sheetDidBegin(Window* sheet, Window* parent) override;
    void sheetDidEnd(Window* sheet, Window* parent) override;

private:
    // Queued button choices are stored below this, apart from return codes.
    static constexpr int ButtonIndexBase = -1'000'000;
    int takeAnswer(Alert& alert, bool asSheet);

    Presenter* m_previous;
    std::deque<int> m_answers;
    std::vector<ShownAlert> m_shown;
    std::vector<ShownModalWindow> m_shownModal;
    std::vector<Window*> m_sheets;
    std::deque<QStringList> m_openPanelAnswers;
    QStringList m_openPanelDirectories;
};
