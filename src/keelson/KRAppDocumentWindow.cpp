#include "KRAppDocumentWindow.h"

#include "KRUAssert.h"

#include "NotificationCenter.h"
#include "Responder.h"
#include "View.h"

#include <QHash>

const QString KRAppDocumentWindowFirstResponderDidChangeNotification =
    QStringLiteral("KRAppDocumentWindowFirstResponderDidChangeNotification");

TV_DEFINE_CLASS(KRAppDocumentWindow, Window)

namespace {

// For each window, the responder it is making first responder right now: a responder that is
// asked to become first responder can learn that it is the one wanted.
QHash<const Window*, Responder*>& documentWindowStash()
{
    static QHash<const Window*, Responder*> stash;
    return stash;
}

// The window a responder belongs to, climbing out of child windows such as drawers.
Window* documentWindowOfResponder(Responder* responder)
{
    Window* window = nullptr;
    if (auto* view = dynamic_cast<View*>(responder))
        window = view->window();
    else if (auto* asWindow = dynamic_cast<Window*>(responder))
        window = asWindow;
    while (window && window->parentWindow())
        window = window->parentWindow();
    return window;
}

// Text editing controllers take the focus of a hidden window at once: their field editor lives
// there already.
bool documentWindowIsTextController(Responder* responder)
{
    const Class* controller = Class::named(QStringLiteral("KRWPController"));
    return controller && responder && responder->isKindOfClass(*controller);
}

} // namespace

Ref<KRAppDocumentWindow> KRAppDocumentWindow::create(const Rect& contentRect, unsigned styleMask)
{
    return makeRef<KRAppDocumentWindow>(contentRect, styleMask);
}

KRAppDocumentWindow::KRAppDocumentWindow(const Rect& contentRect, unsigned styleMask)
    : Window(contentRect, styleMask, BackingStore::Buffered, false)
{
}

KRAppDocumentWindow::~KRAppDocumentWindow()
{
    documentWindowStash().remove(this);
}

Responder* KRAppDocumentWindow::responderBeingMadeFirst(const Window* window)
{
    return documentWindowStash().value(window, nullptr);
}

void KRAppDocumentWindow::checkResponderIsInWindow(Responder* responder) const
{
    Window* window = documentWindowOfResponder(responder);
    KRU_ASSERT(!window || window == this, QStringLiteral("Making %1 that's not in this window the first responder.")
                                               .arg(responder ? responder->objectClass().name() : QStringLiteral("nil")));
}

bool KRAppDocumentWindow::makeFirstResponder(Responder* responder)
{
    ++mReentrancyCounter;
    // Every way out lowers the counter again: a counter left raised would keep every later
    // change from counting as the outermost one, and none would be announced.
    struct Lower {
        unsigned& counter;
        ~Lower() { --counter; }
    } lower{mReentrancyCounter};

    Responder* before = firstResponder();
    if (responder && responder == before)
        return true;
    checkResponderIsInWindow(responder);

    if (isVisible()) {
        documentWindowStash().insert(this, responder);
        const bool made = Window::makeFirstResponder(responder);
        documentWindowStash().remove(this);
        if (!made)
            return false;
    } else {
        if (!responder || responder == this || documentWindowIsTextController(responder))
            Window::makeFirstResponder(responder);
        mInitialFirstResponder = WeakRef<Responder>(responder);
    }
    if (firstResponder() != before && mReentrancyCounter == 1)
        NotificationCenter::defaultCenter().postNotificationName(KRAppDocumentWindowFirstResponderDidChangeNotification, this);
    return true;
}

void KRAppDocumentWindow::makeKeyAndOrderFront(Object* sender)
{
    Ref<Responder> noted = mInitialFirstResponder.lock();
    mInitialFirstResponder = WeakRef<Responder>();
    Window::makeKeyAndOrderFront(sender);
    if (isVisible()) {
        if (noted) {
            makeFirstResponder(noted.get());
            mInitialFirstResponder = WeakRef<Responder>();
        } else if (Ref<Responder> meanwhile = mInitialFirstResponder.lock(); meanwhile && firstResponder() == this) {
            makeFirstResponder(meanwhile.get());
            mInitialFirstResponder = WeakRef<Responder>();
        }
    } else {
        mInitialFirstResponder = WeakRef<Responder>(noted.get());
    }
}

void KRAppDocumentWindow::setRealInitialFirstResponder(Responder* responder)
{
    checkResponderIsInWindow(responder);
    mInitialFirstResponder = WeakRef<Responder>(responder);
}
