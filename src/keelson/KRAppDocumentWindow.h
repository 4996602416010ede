#pragma once

#include "Window.h"

#include <QString>

class Responder;

/// Posted once per real change of a document window's first responder (nested changes count
/// once, at the outermost call); object the window.
extern const QString KRAppDocumentWindowFirstResponderDidChangeNotification; // "KRAppDocumentWindowFirstResponderDidChangeNotification"

/// The window of documents. A first responder chosen while the window is hidden is remembered
/// and applied when the window is shown, since views of a hidden window cannot take the focus;
/// a notification tells when the first responder really changed. Main thread only.
class KRAppDocumentWindow : public Window {
    TV_OBJECT(KRAppDocumentWindow)
public:
    static Ref<KRAppDocumentWindow> create(const Rect& contentRect, unsigned styleMask);
    KRAppDocumentWindow(const Rect& contentRect, unsigned styleMask);

    bool makeFirstResponder(Responder* responder) override;
    void makeKeyAndOrderFront(Object* sender = nullptr) override;
    /// The responder to make first when the window becomes visible; it must be in this window.
    void setRealInitialFirstResponder(Responder* responder);
    Responder* realInitialFirstResponder() const noexcept { return mInitialFirstResponder.lock().get(); }
    /// The responder being made first responder of the window at this moment, or null.
    static Responder* responderBeingMadeFirst(const Window* window);

protected:
    ~KRAppDocumentWindow() override;

private:
    void checkResponderIsInWindow(Responder* responder) const;

    unsigned mReentrancyCounter = 0;
    WeakRef<Responder> mInitialFirstResponder;
};
