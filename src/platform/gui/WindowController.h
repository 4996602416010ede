#pragma once

#include "Responder.h"

#include <QString>

class Window;

/// Manages one window, usually for a document: it makes the window on first use (`loadWindow`,
/// the interface built in code), shows it, keeps its title in step with the document and stands
/// after the window in the responder chain. The controller owns its window; the document and
/// the owner are not retained.
class WindowController : public Responder {
    TV_OBJECT(WindowController)
public:
    /// A controller of an existing window (or of one `loadWindow` makes, when null).
    static Ref<WindowController> create(Window* window = nullptr);
    explicit WindowController(Window* window = nullptr);

    /// The window, loaded first when it is not yet.
    Window* window();
    bool isWindowLoaded() const noexcept { return m_window.get() != nullptr; }
    void setWindow(Window* window);
    /// Shows the window in front and makes it key (an action).
    virtual void showWindow(Object* sender);
    virtual void close();

    Object* document() const;
    /// Not retained; the document owns its controllers.
    virtual void setDocument(Object* document);
    Object* owner() const noexcept { return m_owner; }
    void setOwner(Object* owner) { m_owner = owner; }
    bool shouldCloseDocument() const noexcept { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool shouldClose) { m_shouldCloseDocument = shouldClose; }
    /// The name of the interface the controller builds, for subclasses that have one.
    virtual QString windowNibName() const { return {}; }
    /// The window's title for a document of that name: the name itself.
    virtual QString windowTitleForDocumentDisplayName(const QString& displayName) const { return displayName; }
    /// Sets the window's title from the document's display name, when the document gives one
    /// through the "displayName" method.
    void synchronizeWindowTitleWithDocumentName();

protected:
    ~WindowController() override;

    /// Makes the window; the default makes none. A subclass builds its interface here.
    virtual void loadWindow() {}
    virtual void windowWillLoad() {}
    virtual void windowDidLoad() {}

private:
    Ref<Window> m_window;
    WeakRef<Object> m_document;
    Object* m_owner = nullptr;
    bool m_shouldCloseDocument = false;
    bool m_loading = false;
};
