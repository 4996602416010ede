#include "WindowController.h"

#include "Window.h"

#include "String.h"

TV_DEFINE_CLASS(WindowController, Responder)

namespace {

[[maybe_unused]] const bool windowControllerActions = [] {
    Responder::addActionMethod<WindowController>("showWindow:", &WindowController::showWindow);
    return true;
}();

} // namespace

Ref<WindowController> WindowController::create(Window* window)
{
    return makeRef<WindowController>(window);
}

WindowController::WindowController(Window* window)
{
    if (window)
        setWindow(window);
}

WindowController::~WindowController()
{
    if (m_window && m_window->windowController() == this)
        m_window->setWindowController(nullptr);
}

Window* WindowController::window()
{
    if (!m_window && !m_loading) {
        m_loading = true;
        windowWillLoad();
        loadWindow();
        m_loading = false;
        if (m_window)
            windowDidLoad();
    }
    return m_window.get();
}

void WindowController::setWindow(Window* window)
{
    if (window == m_window.get())
        return;
    if (m_window && m_window->windowController() == this)
        m_window->setWindowController(nullptr);
    m_window = Ref<Window>::retain(window);
    if (window)
        window->setWindowController(this);
}

void WindowController::showWindow(Object* sender)
{
    Window* shown = window();
    if (!shown)
        return;
    shown->makeKeyAndOrderFront(sender);
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

Object* WindowController::document() const
{
    return m_document.lock().get();
}

void WindowController::setDocument(Object* document)
{
    m_document = WeakRef<Object>(document);
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    Object* owningDocument = document();
    if (!owningDocument || !m_window || !owningDocument->respondsToSelector(Selector("displayName")))
        return;
    Ref<String> name = objectCast<String>(owningDocument->perform(Selector("displayName")));
    if (name)
        m_window->setTitle(windowTitleForDocumentDisplayName(name->string()));
}
