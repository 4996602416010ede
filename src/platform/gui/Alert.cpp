#include "Alert.h"

#include "Application.h"
#include "Image.h"
#include "Presenter.h"
#include "View.h"
#include "Window.h"

#include "Number.h"

TV_DEFINE_CLASS(Alert, Object)

Ref<Alert> Alert::create()
{
    return Ref<Alert>::adopt(new Alert);
}

Ref<Alert> Alert::alertWithMessageText(const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, const QString& informativeText)
{
    Ref<Alert> alert = create();
    alert->m_olderReturnCodes = true;
    alert->m_messageText = message;
    alert->m_informativeText = informativeText;
    alert->addButtonWithTitle(defaultButton.isNull() ? QStringLiteral("OK") : defaultButton);
    alert->m_olderCodes.push_back(AlertReturn::Default);
    if (!alternateButton.isEmpty()) {
        alert->addButtonWithTitle(alternateButton);
        alert->m_olderCodes.push_back(AlertReturn::Alternate);
    }
    if (!otherButton.isEmpty()) {
        alert->addButtonWithTitle(otherButton);
        alert->m_olderCodes.push_back(AlertReturn::Other);
    }
    return alert;
}

Alert::~Alert() = default;

void Alert::setIcon(Image* icon)
{
    m_icon = Ref<Image>::retain(icon);
}

void Alert::setAccessoryView(View* view)
{
    m_accessoryView = Ref<View>::retain(view);
}

int Alert::addButtonWithTitle(const QString& title)
{
    m_buttons << title;
    return int(m_buttons.size()) - 1;
}

Panel* Alert::window()
{
    if (!m_window) {
        m_window = Panel::create(Rect::makeXYWH(0, 0, 420, 150), WindowStyle::Titled, BackingStore::Buffered, true);
        m_window->setHidesOnDeactivate(false);
    }
    return m_window.get();
}

int Alert::returnCodeForButtonIndex(int index) const
{
    if (!m_olderReturnCodes)
        return AlertReturn::FirstButton + index;
    if (index >= 0 && std::size_t(index) < m_olderCodes.size())
        return m_olderCodes[std::size_t(index)];
    return AlertReturn::Error;
}

int Alert::runModal()
{
    Ref<Alert> keep = Ref<Alert>::retain(this);
    if (m_buttons.isEmpty())
        addButtonWithTitle(QStringLiteral("OK"));
    return Presenter::current().runAlert(*this);
}

void Alert::beginSheetModalForWindow(Window* window, CompletionHandler completion)
{
    if (!window) {
        const int code = runModal();
        if (completion)
            completion(code);
        return;
    }
    if (m_buttons.isEmpty())
        addButtonWithTitle(QStringLiteral("OK"));
    Ref<Alert> keep = Ref<Alert>::retain(this);
    Panel* sheet = this->window();
    Application::shared()->beginSheet(sheet, window, [keep, completion](Window* endedSheet, int code) {
        endedSheet->orderOut(nullptr);
        if (completion)
            completion(code);
    });
    Ref<Window> sheetKeep = Ref<Window>::retain(static_cast<Window*>(sheet));
    Presenter::current().presentAlertSheet(*this, *window, [sheetKeep](int code) {
        Application::shared()->endSheet(sheetKeep.get(), code);
    });
}

void Alert::beginSheetModalForWindow(Window* window, Object* delegate, Selector didEndSelector, Object* contextInfo)
{
    Ref<Object> keepDelegate = Ref<Object>::retain(delegate);
    Ref<Object> keepContext = Ref<Object>::retain(contextInfo);
    Alert* self = this;
    beginSheetModalForWindow(window, [self, keepDelegate, didEndSelector, keepContext](int code) {
        if (!keepDelegate || didEndSelector.isNull())
            return;
        performSelector(keepDelegate.get(), didEndSelector,
            {Ref<Object>::retain(static_cast<Object*>(self)), Number::fromInt(code), keepContext});
    });
}
