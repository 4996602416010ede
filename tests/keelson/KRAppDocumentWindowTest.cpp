#include "KRAppDocumentWindow.h"

#include "KRAppDocument.h"
#include "KeelsonTestSupport.h"

#include "NotificationCenter.h"
#include "View.h"
#include "WindowController.h"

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
