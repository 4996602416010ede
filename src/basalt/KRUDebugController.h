#pragma once

#include "Responder.h"

#include <QString>

class Window;

/// The base of the application's Debug menu controller. Each menu option is a boolean user
/// default named after its action ("debugCheckDebugLogTime:"); `registerDefaults` restores the
/// options at start-up into the shared debug manager and the debugging aids, and validation shows
/// their check marks. The debugging and zombie-object aids are process-wide switches that tools
/// may read; nothing here changes behaviour by them. Main thread only.
class KRUDebugController : public Responder {
    TV_OBJECT(KRUDebugController)
public:
    static Ref<KRUDebugController> create();

    /// The platform's debugging aid and zombie-object aid.
    static bool isDebugEnabled();
    static void setDebugEnabled(bool enabled);
    static bool areZombiesEnabled();
    static void setZombiesEnabled(bool enabled);

    void registerDefaults() { registerDefaultsWithPathForResource(QString()); }
    /// Registers the main bundle's property list of that name (none for a null name), then brings
    /// the aids and the debug manager's bits in line with the saved options.
    void registerDefaultsWithPathForResource(const QString& name);
    bool validateUserInterfaceItem(Object* item);

    // Actions; each takes the sender.
    void debugEnableDebug(Object* sender);
    void debugEnableZombies(Object* sender);
    void debugCheckDebugCurrentDocument(Object* sender);
    void debugCheckDebugBeforeEvents(Object* sender);
    void debugCheckDebugAfterEvents(Object* sender);
    void debugCheckDebugCurrentDocumentOnly(Object* sender);
    void debugCheckDebugLogTime(Object* sender);
    /// Flips the boolean default named after the selector.
    void debugToggleOption(Selector option);
    void debugLogUndoStack(Object* sender);
    void debugLogRedoStack(Object* sender);
    void debugLogResponderChain(Object* sender);
    // Log categories mean something only to a subclass.
    virtual void debugEnableAllLogCategories(Object* sender);
    virtual void debugDisableAllLogCategories(Object* sender);
    virtual void debugToggleLogCategory(Object* sender);
    virtual void debugCheckDebugEnableAllCategories(Object* sender);
    virtual void debugCheckDebugDisableAllCategories(Object* sender);
    virtual void debugCheckDebugToggleCategory(Object* sender);

protected:
    KRUDebugController();
    ~KRUDebugController() override;
};

/// Logs "<n>: <responder>" for the window's first responder and each next responder after it.
void DebugLogResponderChainOfWindow(const Window* window);
