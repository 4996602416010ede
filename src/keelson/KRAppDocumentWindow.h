#pragma once

#include "KRCUserInterfaceItemValidatorHost.h"

#include "Window.h"

#include <QImage>
#include <QString>

class Cell;
class Class;
class KRAppDocumentWindowTitleCell;
class KRCUserInterfaceItemValidator;
class Responder;
class View;

/// Posted once per real change of a document window's first responder (nested changes count
/// once, at the outermost call); object the window.
extern const QString KRAppDocumentWindowFirstResponderDidChangeNotification; // "KRAppDocumentWindowFirstResponderDidChangeNotification"

/// Where the title bar of a document window lets its title go: the bounds of the bar, the
/// widest rectangle for the title, and the document-icon button beside the title with the space
/// it keeps.
struct KRAppTitleBarGeometry {
    Rect bounds;
    Rect maxTitleRect;
    bool hasFileButton = false;
    float fileButtonSpacingWidth = 0;
};

/// The window of documents. A first responder chosen while the window is hidden is remembered
/// and applied when the window is shown, since views of a hidden window cannot take the focus;
/// a notification tells when the first responder really changed. Its style follows the user
/// default "documentWindowStyle"; its title cell shows a lock while the document is
/// passphrase-protected, and the desktop's title bar, which the program cannot draw into, shows
/// the lock as the window's icon. Unfinished input-method text is abandoned on close, mouse
/// movement reaches the view under the mouse, and the controls registered with the window are
/// validated after each update. Main thread only.
class KRAppDocumentWindow : public Window, public KRCUserInterfaceItemValidatorHost {
    TV_OBJECT(KRAppDocumentWindow)
public:
    static Ref<KRAppDocumentWindow> create(const Rect& contentRect, unsigned styleMask);
    KRAppDocumentWindow(const Rect& contentRect, unsigned styleMask);

    /// The style a document window asked for, with the user's "documentWindowStyle" choice in
    /// place of its textured and unified bits: "unified", "metal" or "corduroy" (neither); any
    /// other value keeps the style. The default is read when the first document window is made.
    static unsigned styleByOverride(unsigned styleMask);
    /// Reads "documentWindowStyle" again for the windows made from now on.
    static void rereadStyleOverride();

    KRCUserInterfaceItemValidator* userInterfaceValidator() override;

    bool makeFirstResponder(Responder* responder) override;
    void makeKeyAndOrderFront(Object* sender = nullptr) override;
    /// The responder to make first when the window becomes visible; it must be in this window.
    void setRealInitialFirstResponder(Responder* responder);
    Responder* realInitialFirstResponder() const noexcept { return mInitialFirstResponder.lock().get(); }
    /// The responder being made first responder of the window at this moment, or null.
    static Responder* responderBeingMadeFirst(const Window* window);
    Responder* newFirstResponder() const { return responderBeingMadeFirst(this); }

    /// Abandons an unfinished input-method composition of the first responder, then closes.
    void close() override;
    /// Hands the movement to the view under the mouse as well, unless the first responder is
    /// inside that view and has had it already. A movement sent while one is handled is ignored.
    void mouseMoved(Event* event) override;
    /// Flushes, then ends a hold of screen updates unless flushing is disabled.
    void flushWindow() override;

    /// Tells the title cell whether the document is protected, sets the title and updates the
    /// window's icon.
    void setTitle(const QString& title) override;

    /// The class of the title cell; `KRAppDocumentWindowTitleCell`.
    virtual const Class& customTitleCellClass() const;
    /// The title cell, made on first use; null when the class makes no cell.
    Cell* customTitleCell();
    /// The title bar's geometry for the window's frame: the bar across the frame's top, its
    /// title between the three window buttons on the left and as much room on the right.
    virtual KRAppTitleBarGeometry titleBarGeometry() const;
    /// Where the title cell goes in the title bar.
    Rect customTitleFrame();
    /// Centres a title cell of the size in the title bar, beside the file button when there is
    /// one, held inside the widest title rectangle.
    static Rect titleFrameForCellSize(Size cellSize, const KRAppTitleBarGeometry& geometry);
    /// The title bar as the frame draws it: a light bar with the title cell in its frame.
    QImage titleBarImage();

protected:
    ~KRAppDocumentWindow() override;

private:
    void checkResponderIsInWindow(Responder* responder) const;
    bool documentIsPassphraseProtected() const;
    void updateWindowIcon();

    Ref<KRCUserInterfaceItemValidator> mUIValidator;
    bool mHandlingMouseMoved = false;
    unsigned mReentrancyCounter = 0;
    WeakRef<Responder> mInitialFirstResponder;
    Ref<Cell> mTitleCell;
    bool mTitleCellMade = false;
};
