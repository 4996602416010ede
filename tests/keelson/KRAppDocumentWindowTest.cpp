#include "KRAppDocumentWindow.h"

#include "KRAppDocument.h"
#include "KRAppDocumentPassphrases.h"
#include "KRAppDocumentWindowTitleCell.h"
#include "KeelsonTestSupport.h"

#include "KRCUserInterfaceItemValidator.h"

#include "Color.h"
#include "KRRCanvas.h"

#include "Event.h"
#include "Image.h"
#include "NotificationCenter.h"
#include "TextInputContext.h"
#include "UserDefaults.h"
#include "View.h"
#include "WindowController.h"

#include <QIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view that takes the focus and, on becoming first responder, may hand it on to another view:
// a nested change inside the outer one.
class DocumentWindowTestView : public View {
public:
    explicit DocumentWindowTestView(const Rect& frame) : View(frame) {}
    bool acceptsFirstResponder() override { return true; }
    bool becomeFirstResponder() override
    {
        if (passOnTo) {
            View* next = passOnTo;
            passOnTo = nullptr;
            window()->makeFirstResponder(next);
        }
        return true;
    }
    View* passOnTo = nullptr;

protected:
    ~DocumentWindowTestView() override = default;
};

struct DocumentWindowFixture {
    DocumentWindowFixture()
        : window(KRAppDocumentWindow::create(Rect::makeXYWH(0, 0, 400, 300), WindowStyle::Titled))
        , first(makeRef<DocumentWindowTestView>(Rect::makeXYWH(0, 0, 50, 20)))
        , second(makeRef<DocumentWindowTestView>(Rect::makeXYWH(0, 40, 50, 20)))
        , token(NotificationCenter::defaultCenter().addObserver(KRAppDocumentWindowFirstResponderDidChangeNotification,
              window.get(), [this](Notification&) { ++changes; }))
    {
        window->contentView()->addSubview(first.get());
        window->contentView()->addSubview(second.get());
    }
    ~DocumentWindowFixture() { window->orderOut(nullptr); }
    Ref<KRAppDocumentWindow> window;
    Ref<DocumentWindowTestView> first;
    Ref<DocumentWindowTestView> second;
    int changes = 0;
    NotificationToken token;
};

} // namespace

TEST(KRAppDocumentWindowTest, FirstResponderChosenWhileHiddenIsAppliedWhenShown)
{
    keelsontest::ScopedTestApplication application;
    DocumentWindowFixture f;
    ASSERT_FALSE(f.window->isVisible());
    EXPECT_TRUE(f.window->makeFirstResponder(f.first.get()));
    EXPECT_NE(f.window->firstResponder(), f.first.get());
    EXPECT_EQ(f.window->realInitialFirstResponder(), f.first.get());

    f.window->makeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.window->firstResponder(), f.first.get());
    EXPECT_EQ(f.window->realInitialFirstResponder(), nullptr);
}

TEST(KRAppDocumentWindowTest, RealChangesAreAnnouncedOnce)
{
    keelsontest::ScopedTestApplication application;
    DocumentWindowFixture f;
    f.window->makeKeyAndOrderFront(nullptr);
    f.changes = 0;

    // The same responder twice, then another: the same-responder answer must not leave the
    // window believing it is still inside a change.
    ASSERT_TRUE(f.window->makeFirstResponder(f.first.get()));
    EXPECT_EQ(f.changes, 1);
    EXPECT_TRUE(f.window->makeFirstResponder(f.first.get()));
    EXPECT_EQ(f.changes, 1);
    ASSERT_TRUE(f.window->makeFirstResponder(f.second.get()));
    EXPECT_EQ(f.changes, 2);

    // A change made inside another counts once, at the outermost call.
    ASSERT_TRUE(f.window->makeFirstResponder(nullptr));
    f.changes = 0;
    f.first->passOnTo = f.second.get();
    EXPECT_TRUE(f.window->makeFirstResponder(f.first.get()));
    EXPECT_EQ(f.changes, 1);
}

TEST(KRAppDocumentWindowTest, DocumentMakesItsWindowTitledAfterIt)
{
    keelsontest::ScopedTestApplication application;
    Ref<KRAppDocument> document = KRAppDocument::create();
    document->makeWindowControllers();
    ASSERT_EQ(document->windowControllers().size(), 1u);
    Window* window = document->windowControllers().front()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOfClass(KRAppDocumentWindow::staticClass()));
    EXPECT_EQ(window->title(), QStringLiteral("Untitled"));
    document->close();
}

namespace {

// A document that is protected or not as the test says.
class TitleTestDocument : public KRAppDocument {
public:
    bool isPassphraseProtected() const override { return isProtected; }
    QString passphraseHint() const override { return QString(); }
    void setPassphrase(const QString&, const QString&) override { isProtected = true; }
    void clearPassphrase() override { isProtected = false; }
    bool checkPassphrase(const QString&) const override { return false; }
    KRAppPasswordUIController* passwordUIController() override { return nullptr; }
    QString displayName() const override { return QStringLiteral("Sites"); }
    bool isProtected = false;

protected:
    ~TitleTestDocument() override = default;
};

// The darkest grey in the columns [left, right) of the image.
int darkestInColumns(const QImage& image, int left, int right)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

// A view that counts the mouse movements it gets and may send one more to its window meanwhile.
class MouseMovedTestView : public View {
public:
    explicit MouseMovedTestView(const Rect& frame) : View(frame) {}
    bool acceptsFirstResponder() override { return true; }
    void mouseMoved(Event* event) override
    {
        ++moves;
        if (resend && window())
            window()->mouseMoved(event);
    }
    TextInputContext* inputContext() override { return context.get(); }
    int moves = 0;
    bool resend = false;
    Ref<TextInputContext> context;

protected:
    ~MouseMovedTestView() override = default;
};

} // namespace

TEST(KRAppDocumentWindowTest, StyleDefaultReplacesBothStyleBits)
{
    keelsontest::ScopedDefaults defaults{{QStringLiteral("documentWindowStyle")}};
    using namespace WindowStyle;
    struct Case {
        const char* value;
        unsigned asked;
        unsigned made;
    };
    const Case cases[] = {
        {"metal", Titled | UnifiedTitleAndToolbar, Titled | TexturedBackground},
        {"unified", Titled | TexturedBackground, Titled | UnifiedTitleAndToolbar},
        {"corduroy", Titled | TexturedBackground | UnifiedTitleAndToolbar, Titled},
        {"", Titled | TexturedBackground, Titled | TexturedBackground},
        {"plaid", Titled | UnifiedTitleAndToolbar, Titled | UnifiedTitleAndToolbar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        UserDefaults::standard().setString(QString::fromLatin1(c.value), QStringLiteral("documentWindowStyle"));
        KRAppDocumentWindow::rereadStyleOverride();
        EXPECT_EQ(KRAppDocumentWindow::create(Rect::makeXYWH(0, 0, 100, 100), c.asked)->styleMask(), c.made);
    }
    UserDefaults::standard().setString(QStringLiteral("metal"), QStringLiteral("documentWindowStyle"));
    KRAppDocumentWindow::rereadStyleOverride();
    EXPECT_EQ(KRAppDocumentWindow::styleByOverride(Titled), Titled | TexturedBackground);
    // Read once: a later change of the default waits for the next reading.
    UserDefaults::standard().setString(QStringLiteral("corduroy"), QStringLiteral("documentWindowStyle"));
    EXPECT_EQ(KRAppDocumentWindow::styleByOverride(Titled), Titled | TexturedBackground);
    KRAppDocumentWindow::rereadStyleOverride();
}

TEST(KRAppDocumentWindowTest, TitleFrameIsCentredInsideTheTitleRect)
{
    struct Case {
        const char* name;
        Size cell;
        bool fileButton;
        Rect frame;
    };
    const Case cases[] = {
        {"centred", Size{100, 14}, false, Rect::makeXYWH(150, 4, 100, 14)},
        {"beside the file button", Size{100, 14}, true, Rect::makeXYWH(160, 4, 100, 14)},
        {"odd width rounds down", Size{101, 15}, false, Rect::makeXYWH(149, 4, 101, 15)},
        {"too wide and tall", Size{300, 20}, false, Rect::makeXYWH(70, 3, 260, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRAppTitleBarGeometry geometry;
        geometry.bounds = Rect::makeXYWH(0, 0, 400, 22);
        geometry.maxTitleRect = Rect::makeXYWH(70, 3, 260, 16);
        geometry.hasFileButton = c.fileButton;
        geometry.fileButtonSpacingWidth = 4;
        EXPECT_EQ(KRAppDocumentWindow::titleFrameForCellSize(c.cell, geometry), c.frame);
    }
}

TEST(KRAppDocumentWindowTest, ProtectedTitleEndsInALock)
{
    keelsontest::ScopedTestApplication application;
    Ref<TitleTestDocument> document = makeRef<TitleTestDocument>();
    document->makeWindowControllers();
    auto* window = objectCast<KRAppDocumentWindow>(document->windowForSheet());
    ASSERT_TRUE(window);
    auto* cell = objectCast<KRAppDocumentWindowTitleCell>(window->customTitleCell());
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->lockImage());
    const float lockWidth = cell->lockImage()->size().width;
    ASSERT_GT(lockWidth, 0);

    window->setTitle(QStringLiteral("Sites"));
    EXPECT_EQ(cell->stringValue(), QStringLiteral("Sites"));
    EXPECT_FALSE(cell->shouldDrawLockIcon());
    const Size plain = cell->cellSize();
    const Rect plainFrame = window->customTitleFrame();

    document->isProtected = true;
    window->setTitle(QStringLiteral("Sites"));
    EXPECT_TRUE(cell->shouldDrawLockIcon());
    EXPECT_EQ(cell->cellSize().width, plain.width + lockWidth);
    const Rect frame = window->customTitleFrame();
    const Rect lock = cell->imageRectForBounds(frame);
    EXPECT_EQ(lock.maxX(), frame.maxX());
    EXPECT_EQ(lock.size.width, lockWidth);

    // Right of the plain title nothing is drawn; with the lock, the lock is, dark while the
    // window is main and half as dark while it is not.
    const int left = int(plainFrame.maxX()) + 1;
    const int right = int(lock.maxX());
    ASSERT_LT(left, right);
    const int hidden = darkestInColumns(window->titleBarImage(), left, right);
    document->isProtected = false;
    window->setTitle(QStringLiteral("Sites"));
    EXPECT_GT(darkestInColumns(window->titleBarImage(), left, right), 220);
    document->isProtected = true;
    window->setTitle(QStringLiteral("Sites"));
    window->makeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(window->isMainWindow());
    const int shown = darkestInColumns(window->titleBarImage(), left, right);
    EXPECT_LT(shown, 100);
    EXPECT_GT(hidden, shown + 40);
    EXPECT_LT(hidden, 200);

    // The desktop's title bar shows the lock as the window's icon.
    ASSERT_TRUE(window->existingWidget());
    EXPECT_FALSE(window->existingWidget()->windowIcon().isNull());
    document->isProtected = false;
    window->setTitle(QStringLiteral("Sites"));
    EXPECT_TRUE(window->existingWidget()->windowIcon().isNull());
    document->close();
}

TEST(KRAppDocumentWindowTest, CloseAbandonsAnUnfinishedComposition)
{
    keelsontest::ScopedTestApplication application;
    DocumentWindowFixture f;
    Ref<MouseMovedTestView> editor = makeRef<MouseMovedTestView>(Rect::makeXYWH(100, 100, 50, 20));
    editor->context = TextInputContext::create();
    editor->context->setMarkedText(QStringLiteral("ka"));
    f.window->contentView()->addSubview(editor.get());
    f.window->makeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(f.window->makeFirstResponder(editor.get()));
    f.window->close();
    EXPECT_FALSE(editor->context->hasMarkedText());
    EXPECT_EQ(editor->context->abandonedCount(), 1);

    // Nothing to abandon: the context is left alone.
    f.window->makeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(f.window->makeFirstResponder(editor.get()));
    f.window->close();
    EXPECT_EQ(editor->context->abandonedCount(), 1);
}

TEST(KRAppDocumentWindowTest, MouseMovementReachesTheViewUnderIt)
{
    keelsontest::ScopedTestApplication application;
    DocumentWindowFixture f;
    Ref<MouseMovedTestView> outer = makeRef<MouseMovedTestView>(Rect::makeXYWH(100, 100, 100, 100));
    Ref<MouseMovedTestView> inner = makeRef<MouseMovedTestView>(Rect::makeXYWH(10, 10, 30, 30));
    outer->addSubview(inner.get());
    f.window->contentView()->addSubview(outer.get());
    f.window->makeKeyAndOrderFront(nullptr);
    auto moveTo = [&](Point point) {
        Ref<Event> event = Event::makeMouseEvent(EventType::MouseMoved, point, 0, 0, f.window->windowNumber(), 0, 0);
        f.window->mouseMoved(event.get());
    };

    moveTo(Point{150, 180});
    EXPECT_EQ(outer->moves, 1);
    moveTo(Point{115, 115});
    EXPECT_EQ(inner->moves, 1);
    EXPECT_EQ(outer->moves, 1);

    // The first responder inside the view under the mouse has had the event already.
    ASSERT_TRUE(f.window->makeFirstResponder(inner.get()));
    moveTo(Point{150, 180});
    EXPECT_EQ(outer->moves, 1);

    // A movement sent while one is handled is dropped.
    ASSERT_TRUE(f.window->makeFirstResponder(nullptr));
    outer->resend = true;
    moveTo(Point{150, 180});
    EXPECT_EQ(outer->moves, 2);
}

TEST(KRAppDocumentWindowTest, FlushEndsAHoldOfScreenUpdates)
{
    keelsontest::ScopedTestApplication application;
    DocumentWindowFixture f;
    EXPECT_EQ(f.window->userInterfaceValidator()->hostWindow(), f.window.get());
    f.window->disableFlushWindow();
    KRRCanvas::disableScreenUpdates();
    f.window->flushWindow();
    EXPECT_TRUE(KRRCanvas::screenUpdatesDisabled());
    f.window->enableFlushWindow();
    f.window->flushWindow();
    EXPECT_FALSE(KRRCanvas::screenUpdatesDisabled());
}
