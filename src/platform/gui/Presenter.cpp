#include "Presenter.h"

#include "Alert.h"
#include "Application.h"
#include "Button.h"
#include "OpenPanel.h"
#include "View.h"
#include "Window.h"

#include "Exception.h"
#include "Log.h"
#include "RunLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace {

Presenter* presenterInstalled = nullptr;

QtPresenter& presenterQtDefault()
{
    static QtPresenter presenter;
    return presenter;
}

// A message box for the alert, its buttons in the alert's order from the right.
QMessageBox* presenterMakeBox(Alert& alert, QWidget* parent, std::vector<QAbstractButton*>& buttons)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(alert.messageText());
    box->setInformativeText(alert.informativeText());
    box->setIcon(alert.alertStyle() == AlertStyle::Critical ? QMessageBox::Critical
            : alert.alertStyle() == AlertStyle::Informational ? QMessageBox::Information
                                                                : QMessageBox::Warning);
    const QStringList titles = alert.buttonTitles();
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton* button = box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.push_back(button);
        if (i == 0)
            box->setDefaultButton(button);
    }
    return box;
}

int presenterIndexOf(const std::vector<QAbstractButton*>& buttons, QAbstractButton* clicked)
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            return int(i);
    }
    // Closed without a choice: the last button, the one that cancels.
    return int(buttons.size()) - 1;
}

bool presenterHasWidgets()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    logString(QStringLiteral("An alert cannot be shown without a widgets application; its first button answers"));
    return false;
}

} // namespace

Presenter& Presenter::current()
{
    return presenterInstalled ? *presenterInstalled : presenterQtDefault();
}

Presenter* Presenter::setCurrent(Presenter* presenter)
{
    return std::exchange(presenterInstalled, presenter);
}

// Qt dialogs.

int Presenter::runModalWindow(Window& window)
{
    return Application::shared()->runModalForWindow(&window);
}

int Presenter::runOpenPanel(OpenPanel& panel, const QStringList& types)
{
    if (!presenterHasWidgets())
        return 0;
    QStringList patterns;
    for (const QString& type : types)
        patterns.append(type.contains(QLatin1Char('.')) ? type : QStringLiteral("*.") + type);
    const QString filter = patterns.isEmpty() ? QString() : patterns.join(QLatin1Char(' '));
    QStringList chosen;
    if (panel.canChooseDirectories() && !panel.canChooseFiles()) {
        QFileDialog::Options options = QFileDialog::ShowDirsOnly;
        if (!panel.resolvesAliases())
            options |= QFileDialog::DontResolveSymlinks;
        if (const QString folder = QFileDialog::getExistingDirectory(nullptr, panel.title(), panel.directory(), options);
            !folder.isEmpty())
            chosen = {folder};
    } else if (panel.allowsMultipleSelection())
        chosen = QFileDialog::getOpenFileNames(nullptr, panel.title(), panel.directory(), filter);
    else if (const QString one = QFileDialog::getOpenFileName(nullptr, panel.title(), panel.directory(), filter); !one.isEmpty())
        chosen = {one};
    if (chosen.isEmpty())
        return 0;
    panel.setFilenames(chosen);
    return 1;
}

int QtPresenter::runAlert(Alert& alert)
{
    if (!presenterHasWidgets())
        return alert.returnCodeForButtonIndex(0);
    std::vector<QAbstractButton*> buttons;
    Window* key = Application::shared()->keyWindow();
    QPointer<QMessageBox> box = presenterMakeBox(alert, key ? key->existingWidget() : nullptr, buttons);
    box->setWindowModality(Qt::ApplicationModal);
    int index = -1;
    bool done = false;
    QObject::connect(box, &QMessageBox::buttonClicked, box, [&](QAbstractButton* clicked) { index = presenterIndexOf(buttons, clicked); });
    QObject::connect(box, &QDialog::finished, box, [&](int) {
        done = true;
        RunLoop::current().stop();
    });
    box->open();
    // The modal-panel mode, so that what waits for the default mode keeps waiting.
    while (!done)
        RunLoop::current().runMode(RunLoopMode::ModalPanel, QDeadlineTimer::Forever);
    return alert.returnCodeForButtonIndex(index < 0 ? int(buttons.size()) - 1 : index);
}

void QtPresenter::presentAlertSheet(Alert& alert, Window& window, std::function<void(int)> answer)
{
    if (!presenterHasWidgets()) {
        const int code = alert.returnCodeForButtonIndex(0);
        RunLoop::current().performAfterDelay([answer, code] { answer(code); }, 0, {RunLoopMode::Common});
        return;
    }
    // The alert's own panel stays hidden: the message box shows on the window instead.
    if (QWidget* panel = alert.window()->existingWidget())
        panel->hide();
    std::vector<QAbstractButton*> buttons;
    QMessageBox* box = presenterMakeBox(alert, window.widget(), buttons);
    box->setWindowModality(Qt::WindowModal);
    Ref<Alert> keep = Ref<Alert>::retain(&alert);
    auto chosen = std::make_shared<int>(-1);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [buttons, chosen](QAbstractButton* clicked) { *chosen = presenterIndexOf(buttons, clicked); });
    QObject::connect(box, &QDialog::finished, box, [keep, answer, chosen, count = int(buttons.size())](int) {
        answer(keep->returnCodeForButtonIndex(*chosen < 0 ? count - 1 : *chosen));
    });
    box->open();
}

void QtPresenter::sheetDidBegin(Window* sheet, Window* parent)
{
    QWidget* sheetWidget = sheet ? sheet->existingWidget() : nullptr;
    if (!sheetWidget)
        return;
    sheetWidget->setWindowModality(Qt::WindowModal);
    if (parent && parent->existingWidget() && sheetWidget->windowHandle() && parent->existingWidget()->windowHandle())
        sheetWidget->windowHandle()->setTransientParent(parent->existingWidget()->windowHandle());
}

void QtPresenter::sheetDidEnd(Window* sheet, Window*)
{
    if (QWidget* sheetWidget = sheet ? sheet->existingWidget() : nullptr)
        sheetWidget->setWindowModality(Qt::NonModal);
}

// The scripted presenter of tests.

ScriptedPresenter::ScriptedPresenter()
    : m_previous(Presenter::setCurrent(this))
{
}

ScriptedPresenter::~ScriptedPresenter()
{
    Presenter::setCurrent(m_previous);
}

int ScriptedPresenter::takeAnswer(Alert& alert, bool asSheet)
{
    if (m_answers.empty()) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("The script has no answer for the alert \"%1\"").arg(alert.messageText()));
    }
    int answer = m_answers.front();
    m_answers.pop_front();
    if (answer <= ButtonIndexBase)
        answer = alert.returnCodeForButtonIndex(ButtonIndexBase - answer);
    m_shown.push_back({alert.messageText(), alert.informativeText(), alert.buttonTitles(), asSheet, answer});
    return answer;
}

int ScriptedPresenter::runAlert(Alert& alert)
{
    return takeAnswer(alert, false);
}

void ScriptedPresenter::presentAlertSheet(Alert& alert, Window&, std::function<void(int)> answer)
{
    const int code = takeAnswer(alert, true);
    RunLoop::current().performAfterDelay([answer, code] { answer(code); }, 0, {RunLoopMode::Common});
}

int ScriptedPresenter::runModalWindow(Window& window)
{
    if (m_answers.empty()) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("The script has no answer for the modal window \"%1\"").arg(window.title()));
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    WeakRef<Window> weakWindow(&window);
    RunLoop::current().performAfterDelay(
        [weakWindow, answer] {
            Ref<Window> target = weakWindow.lock();
            if (!target)
                return;
            if (answer > ButtonIndexBase) {
                Application::shared()->stopModalWithCode(answer);
                return;
            }
            // The window's visible buttons, right-most first.
            std::vector<std::pair<float, Button*>> buttons;
            std::vector<View*> pending;
            if (View* content = target->contentView())
                pending.push_back(content);
            while (!pending.empty()) {
                View* view = pending.front();
                pending.erase(pending.begin());
                if (view->isHidden())
                    continue;
                if (auto* button = dynamic_cast<Button*>(view))
                    buttons.emplace_back(view->convertRectToView(view->bounds(), nullptr).maxX(), button);
                for (const Ref<View>& subview : view->subviews())
                    pending.push_back(subview.get());
            }
            std::stable_sort(buttons.begin(), buttons.end(),
                [](const auto& a, const auto& b) { return a.first > b.first; });
            const std::size_t index = std::size_t(ButtonIndexBase - answer);
            if (index >= buttons.size()) {
                // Raising here would leave the run waiting for ever; it ends as aborted instead.
                logString(QStringLiteral("The modal window \"%1\" has no button %2").arg(target->title()).arg(index));
                Application::shared()->abortModal();
                return;
            }
            buttons[index].second->performClick(nullptr);
        },
        0, {RunLoopMode::ModalPanel});
    const int code = Presenter::runModalWindow(window);
    m_shownModal.push_back({window.title(), code});
    return code;
}

int ScriptedPresenter::runOpenPanel(OpenPanel& panel, const QStringList&)
{
    if (m_openPanelAnswers.empty())
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("The script has no answer for the open panel"));
    m_openPanelDirectories.append(panel.directory());
    const QStringList chosen = m_openPanelAnswers.front();
    m_openPanelAnswers.pop_front();
    if (chosen.isEmpty())
        return 0;
    panel.setFilenames(chosen);
    return 1;
}

void ScriptedPresenter::sheetDidBegin(Window* sheet, Window*)
{
    m_sheets.push_back(sheet);
}

void ScriptedPresenter::sheetDidEnd(Window* sheet, Window*)
{
    m_sheets.erase(std::remove(m_sheets.begin(), m_sheets.end(), sheet), m_sheets.end());
}
