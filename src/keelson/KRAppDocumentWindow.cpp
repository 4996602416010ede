#include "KRAppDocumentWindow.h"

#include "KRAppDocumentPassphrases.h"
#include "KRAppDocumentWindowTitleCell.h"

#include "KRCUserInterfaceItemValidator.h"

#include "KRRCanvas.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Document.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "Responder.h"
#include "TextInputContext.h"
#include "View.h"
#include "WindowController.h"

#include "AttributedString.h"
#include "NotificationCenter.h"
#include "UserDefaults.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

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

// The style bits the user's "documentWindowStyle" puts in place of a window's textured and
// unified bits; none when the default asks for no change.
std::optional<unsigned>& documentWindowStyleChoice()
{
    static std::optional<unsigned> choice;
    return choice;
}

bool& documentWindowStyleRead()
{
    static bool read = false;
    return read;
}

std::optional<unsigned> documentWindowReadStyleChoice()
{
    const QString style = UserDefaults::standard().stringForKey(QStringLiteral("documentWindowStyle"));
    if (style == QLatin1String("unified"))
        return WindowStyle::UnifiedTitleAndToolbar;
    if (style == QLatin1String("metal"))
        return WindowStyle::TexturedBackground;
    if (style == QLatin1String("corduroy"))
        return 0u;
    return std::nullopt;
}

constexpr float DocumentWindowTitleBarHeight = 22;
constexpr float DocumentWindowTitleBarButtonsWidth = 70;
constexpr float DocumentWindowFileButtonSpacing = 4;

} // namespace

unsigned KRAppDocumentWindow::styleByOverride(unsigned styleMask)
{
    if (!documentWindowStyleRead()) {
        documentWindowStyleChoice() = documentWindowReadStyleChoice();
        documentWindowStyleRead() = true;
    }
    const std::optional<unsigned>& choice = documentWindowStyleChoice();
    if (!choice)
        return styleMask;
    return (styleMask & ~(WindowStyle::TexturedBackground | WindowStyle::UnifiedTitleAndToolbar)) | *choice;
}

void KRAppDocumentWindow::rereadStyleOverride()
{
    documentWindowStyleRead() = false;
}

Ref<KRAppDocumentWindow> KRAppDocumentWindow::create(const Rect& contentRect, unsigned styleMask)
{
    return makeRef<KRAppDocumentWindow>(contentRect, styleMask);
}

KRAppDocumentWindow::KRAppDocumentWindow(const Rect& contentRect, unsigned styleMask)
    : Window(contentRect, styleByOverride(styleMask), BackingStore::Buffered, false)
{
    mUIValidator = KRCUserInterfaceItemValidator::create(this);
}

KRAppDocumentWindow::~KRAppDocumentWindow()
{
    if (mUIValidator)
        mUIValidator->forgetHostWindow();
    mUIValidator = nullptr;
    mTitleCell = nullptr;
    documentWindowStash().remove(this);
}

KRCUserInterfaceItemValidator* KRAppDocumentWindow::userInterfaceValidator()
{
    return mUIValidator.get();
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
        if (documentWindowStash().contains(this))
            KRULog(10, "Trying to stash a new first responder when one is already present, in window %@", description());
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
    updateWindowIcon();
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

void KRAppDocumentWindow::close()
{
    Responder* first = firstResponder();
    if (first && first != this) {
        if (TextInputContext* context = first->inputContext()) {
            if (context->hasMarkedText()) {
                context->unmarkText();
                context->markedTextAbandoned(first);
            }
            // A text editing controller left first responder of a closed window would go on
            // editing text that is gone.
            if (documentWindowIsTextController(first))
                makeFirstResponder(nullptr);
        }
    }
    Window::close();
}

void KRAppDocumentWindow::mouseMoved(Event* event)
{
    if (mHandlingMouseMoved || !event)
        return;
    mHandlingMouseMoved = true;
    Ref<KRAppDocumentWindow> keep = Ref<KRAppDocumentWindow>::retain(this);
    Window::mouseMoved(event);
    View* content = contentView();
    View* hit = content ? content->hitTest(event->locationInWindow()) : nullptr;
    auto* firstView = dynamic_cast<View*>(firstResponder());
    if (hit && !(firstView && firstView->isDescendantOf(hit)))
        hit->mouseMoved(event);
    mHandlingMouseMoved = false;
}

void KRAppDocumentWindow::flushWindow()
{
    Window::flushWindow();
    if (!isFlushWindowDisabled())
        KRRCanvas::enableScreenUpdatesIfNeeded();
}

bool KRAppDocumentWindow::documentIsPassphraseProtected() const
{
    WindowController* controller = windowController();
    auto* document = controller ? dynamic_cast<KRAppDocumentPassphrases*>(controller->document()) : nullptr;
    return document && document->isPassphraseProtected();
}

void KRAppDocumentWindow::setTitle(const QString& title)
{
    auto* cell = objectCast<KRAppDocumentWindowTitleCell>(customTitleCell());
    if (cell)
        cell->setIsDocumentPassphraseProtected(documentIsPassphraseProtected());
    Window::setTitle(title);
    if (cell)
        cell->setAttributedStringValue(AttributedString::make(title.isNull() ? QString(QLatin1String("")) : title).get());
    updateWindowIcon();
}

void KRAppDocumentWindow::updateWindowIcon()
{
    QWidget* widget = existingWidget();
    if (!widget)
        return;
    auto* cell = objectCast<KRAppDocumentWindowTitleCell>(mTitleCell.get());
    // The desktop draws the title bar, so the lock shows as the window's icon there.
    if (cell && cell->shouldDrawLockIcon())
        widget->setWindowIcon(QIcon(QPixmap::fromImage(cell->lockImage()->bitmap())));
    else
        widget->setWindowIcon(QIcon());
}

const Class& KRAppDocumentWindow::customTitleCellClass() const
{
    return KRAppDocumentWindowTitleCell::staticClass();
}

Cell* KRAppDocumentWindow::customTitleCell()
{
    if (!mTitleCellMade) {
        mTitleCellMade = true;
        Ref<Object> made = customTitleCellClass().createInstance();
        mTitleCell = objectCast<Cell>(made);
        KRU_ASSERT(mTitleCell, "Need to make a NSCell in _customTitleCell");
        if (auto* cell = objectCast<KRAppDocumentWindowTitleCell>(mTitleCell.get()))
            cell->setTitledWindow(this);
    }
    return mTitleCell.get();
}

KRAppTitleBarGeometry KRAppDocumentWindow::titleBarGeometry() const
{
    KRAppTitleBarGeometry geometry;
    const float width = frame().size.width;
    geometry.bounds = Rect::makeXYWH(0, 0, width, DocumentWindowTitleBarHeight);
    geometry.maxTitleRect = Rect::makeXYWH(DocumentWindowTitleBarButtonsWidth, 3,
        std::max(0.0f, width - 2 * DocumentWindowTitleBarButtonsWidth), DocumentWindowTitleBarHeight - 6);
    geometry.hasFileButton = !representedFilename().isEmpty();
    geometry.fileButtonSpacingWidth = DocumentWindowFileButtonSpacing;
    return geometry;
}

Rect KRAppDocumentWindow::titleFrameForCellSize(Size cellSize, const KRAppTitleBarGeometry& geometry)
{
    const Rect& maxRect = geometry.maxTitleRect;
    const float height = std::min(cellSize.height, maxRect.size.height);
    const float viewWidth = geometry.bounds.size.width;
    float x = geometry.hasFileButton ? std::floor((viewWidth - cellSize.width + 16 + geometry.fileButtonSpacingWidth) / 2)
                                     : std::floor((viewWidth - cellSize.width) / 2);
    const float y = maxRect.origin.y + std::ceil((maxRect.size.height - height) / 2);
    x = std::max(x, maxRect.origin.x);
    return Rect::makeXYWH(x, y, std::min(cellSize.width, maxRect.size.width), height);
}

Rect KRAppDocumentWindow::customTitleFrame()
{
    const KRAppTitleBarGeometry geometry = titleBarGeometry();
    Cell* cell = customTitleCell();
    if (!cell)
        return geometry.maxTitleRect;
    return titleFrameForCellSize(cell->cellSize(), geometry);
}

QImage KRAppDocumentWindow::titleBarImage()
{
    const KRAppTitleBarGeometry geometry = titleBarGeometry();
    QImage image(std::max(1, int(std::ceil(geometry.bounds.size.width))), std::max(1, int(std::ceil(geometry.bounds.size.height))),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(232, 232, 232));
    Cell* cell = customTitleCell();
    if (!cell)
        return image;
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    GraphicsContext::pushCurrent(context.get(), false);
    cell->drawWithFrame(customTitleFrame(), nullptr);
    GraphicsContext::popCurrent();
    return image;
}
