#include "KRCDisclosableInnerView.h"
#include "KRCDisclosableInnerViewClient.h"
#include "KRCDisclosableView.h"
#include "KRCDisclosureButton.h"
#include "KRCDisclosureButtonCell.h"

#include "Accessibility.h"
#include "ButtonCell.h"
#include "Image.h"
#include "String.h"

#include "Application.h"
#include "Exception.h"
#include "Window.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A window that resizes at once: the frame it is given is the frame it has, animated or not.
class DisclosableTestWindow : public Window {
    TV_OBJECT(DisclosableTestWindow)
public:
    DisclosableTestWindow()
        : Window(Rect::makeXYWH(0, 100, 400, 500), WindowStyle::Borderless, BackingStore::Buffered, false)
    {
    }
    double animationResizeTime(const Rect&) const override { return 0; }
    int animatedFrames = 0;
    std::function<void()> onSetFrame;
    void setFrame(const Rect& frame, bool display, bool animate) override
    {
        animatedFrames += animate ? 1 : 0;
        if (onSetFrame)
            onSetFrame();
        Window::setFrame(frame, display, false);
    }

protected:
    ~DisclosableTestWindow() override = default;
};
TV_DEFINE_CLASS(DisclosableTestWindow, Window)

// The disclosable view's protected steps, for the failures that its own guards keep away.
class DisclosableTestProbe : public KRCDisclosableView {
    TV_OBJECT(DisclosableTestProbe)
public:
    using KRCDisclosableView::KRCDisclosableView;
    using KRCDisclosableView::removeSubviews;
    using KRCDisclosableView::restoreSubviews;

protected:
    ~DisclosableTestProbe() override = default;
};
TV_DEFINE_CLASS(DisclosableTestProbe, KRCDisclosableView)

class DisclosableViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = makeRef<DisclosableTestWindow>();
        window->setMinSize(Size::make(300, 400));
        window->setMaxSize(Size::make(1000, 900));
        View* content = window->contentView();
        above = View::create(Rect::makeXYWH(10, 400, 100, 30));
        below = View::create(Rect::makeXYWH(10, 50, 100, 40));
        disclosable = makeRef<DisclosableTestProbe>(Rect::makeXYWH(10, 150, 300, 200));
        disclosable->setHiddenHeight(20);
        first = View::create(Rect::makeXYWH(0, 150, 50, 20));
        first->setAutoresizingMask(ViewAutoresizing::WidthSizable);
        second = View::create(Rect::makeXYWH(0, 100, 50, 20));
        second->setAutoresizingMask(ViewAutoresizing::MaxYMargin);
        content->addSubview(above.get());
        content->addSubview(disclosable.get());
        content->addSubview(below.get());
        disclosable->addSubview(first.get());
        disclosable->addSubview(second.get());
        // The loop: above, the view, its two subviews, below.
        above->setNextKeyView(disclosable.get());
        disclosable->setNextKeyView(first.get());
        first->setNextKeyView(second.get());
        second->setNextKeyView(below.get());
    }
    void TearDown() override { window->orderOut(); }

    Ref<DisclosableTestWindow> window;
    Ref<View> above;
    Ref<View> below;
    Ref<DisclosableTestProbe> disclosable;
    Ref<View> first;
    Ref<View> second;
};

} // namespace

TEST_F(DisclosableViewFixture, ClosingShrinksTheWindowFromTheBottom)
{
    window->orderFront();
    disclosable->hide(nullptr);
    EXPECT_FALSE(disclosable->isShown());
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 280, 400, 320));
    EXPECT_EQ(window->animatedFrames, 1);
    EXPECT_EQ(window->minSize(), Size::make(300, 220));
    EXPECT_EQ(window->maxSize(), Size::make(1000, 720));
    EXPECT_EQ(disclosable->frame(), Rect::makeXYWH(10, 150, 300, 20));
    EXPECT_TRUE(disclosable->subviews().empty());
    // 70 below the top and 50 above the bottom, as before.
    EXPECT_EQ(above->frame(), Rect::makeXYWH(10, 220, 100, 30));
    EXPECT_EQ(below->frame(), Rect::makeXYWH(10, 50, 100, 40));
    // The siblings' masks are theirs again.
    EXPECT_EQ(above->autoresizingMask(), ViewAutoresizing::NotSizable);
    EXPECT_EQ(disclosable->autoresizingMask(), ViewAutoresizing::NotSizable);

    // Closing again does nothing.
    disclosable->hide(nullptr);
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 280, 400, 320));

    disclosable->toggleDisclosure(nullptr);
    EXPECT_TRUE(disclosable->isShown());
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 500));
    EXPECT_EQ(window->minSize(), Size::make(300, 400));
    EXPECT_EQ(window->maxSize(), Size::make(1000, 900));
    EXPECT_EQ(disclosable->frame(), Rect::makeXYWH(10, 150, 300, 200));
    EXPECT_EQ(above->frame(), Rect::makeXYWH(10, 400, 100, 30));

    // Opening again does nothing.
    disclosable->show(nullptr);
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 500));
}

TEST_F(DisclosableViewFixture, ReopeningRestoresSubviewsMasksAndTheKeyLoop)
{
    disclosable->setIsShown(false);
    // A window off the screen is resized without animation.
    EXPECT_EQ(window->animatedFrames, 0);
    EXPECT_EQ(disclosable->nextKeyView(), below.get());
    EXPECT_EQ(second->nextKeyView(), nullptr);

    disclosable->setIsShown(true);
    ASSERT_EQ(disclosable->subviews().size(), 2u);
    EXPECT_TRUE(first->superview() == disclosable.get() && second->superview() == disclosable.get());
    EXPECT_EQ(first->autoresizingMask(), ViewAutoresizing::WidthSizable);
    EXPECT_EQ(second->autoresizingMask(), ViewAutoresizing::MaxYMargin);
    EXPECT_EQ(first->frame(), Rect::makeXYWH(0, 150, 50, 20));
    EXPECT_EQ(disclosable->nextKeyView(), first.get());
    EXPECT_EQ(second->nextKeyView(), below.get());
    EXPECT_EQ(above->nextKeyView(), disclosable.get());
}

TEST_F(DisclosableViewFixture, AViewOutsideTheKeyLoopLeavesItAlone)
{
    disclosable->setNextKeyView(below.get());
    first->setNextKeyView(second.get());
    disclosable->hide(nullptr);
    EXPECT_EQ(disclosable->nextKeyView(), below.get());
    EXPECT_EQ(first->nextKeyView(), second.get());
    disclosable->show(nullptr);
    EXPECT_EQ(disclosable->nextKeyView(), below.get());
}

TEST_F(DisclosableViewFixture, AMasterViewIsResizedInsteadOfTheWindow)
{
    Ref<View> master = View::create(Rect::makeXYWH(0, 0, 400, 500));
    disclosable->setMasterView(master.get());
    disclosable->hide(nullptr);
    EXPECT_EQ(master->frame(), Rect::makeXYWH(0, 180, 400, 320));
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 500));
    EXPECT_EQ(window->minSize(), Size::make(300, 400));
    disclosable->show(nullptr);
    EXPECT_EQ(master->frame(), Rect::makeXYWH(0, 0, 400, 500));
}

TEST_F(DisclosableViewFixture, TakingSubviewsOutTwiceOrPuttingNoneBackIsAnInconsistency)
{
    auto reason = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), ExceptionName::InternalInconsistency);
            return exception.reason();
        }
        return QString();
    };
    EXPECT_EQ(reason([&] { disclosable->restoreSubviews(); }),
        QStringLiteral("-[KRCDisclosableView restoreSubviews]: hiddenSubviews array is nil"));
    disclosable->removeSubviews();
    EXPECT_EQ(reason([&] { disclosable->removeSubviews(); }),
        QStringLiteral("-[KRCDisclosableView removeSubviews]: should have no hidden subviews yet"));
}

namespace {

class DisclosableTestClient : public Object, public KRCDisclosableInnerViewClient {
    TV_OBJECT(DisclosableTestClient)
public:
    Window* disclosableParentWindow() override { return window.get(); }
    View* disclosableParentPane() override { return pane.get(); }
    Rect disclosableOriginalFrame() override { return Rect::makeXYWH(0, 0, 300, 250); }
    Ref<Window> window;
    Ref<View> pane = View::create(Rect::makeXYWH(0, 0, 300, 250));

protected:
    ~DisclosableTestClient() override = default;
};
TV_DEFINE_CLASS(DisclosableTestClient, Object)

class DisclosableTestTarget : public Object {
    TV_OBJECT(DisclosableTestTarget)
protected:
    ~DisclosableTestTarget() override = default;
};
TV_DEFINE_CLASS(DisclosableTestTarget, Object)

QString disclosableTestText(const Ref<Object>& value)
{
    auto* text = dynamic_cast<String*>(value.get());
    return text ? text->string() : QString();
}

} // namespace

TEST(KRCDisclosableInnerViewTest, HidesItselfAndShrinksThePaneAndWindow)
{
    Ref<DisclosableTestClient> client = makeRef<DisclosableTestClient>();
    Ref<DisclosableTestWindow> window = makeRef<DisclosableTestWindow>();
    client->window = window;
    Ref<KRCDisclosableInnerView> inner = KRCDisclosableInnerView::create(Rect::makeXYWH(0, 0, 300, 60));
    inner->setClient(client.get());

    inner->toggleDisclosure(nullptr);
    EXPECT_TRUE(inner->isHidden());
    EXPECT_TRUE(inner->isShown());
    EXPECT_EQ(client->pane->frame(), Rect::makeXYWH(0, 0, 300, 190));
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 160, 400, 440));
    inner->hide(nullptr);
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 160, 400, 440));

    inner->toggleDisclosure(nullptr);
    EXPECT_FALSE(inner->isHidden());
    EXPECT_EQ(client->pane->frame(), Rect::makeXYWH(0, 0, 300, 250));
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 500));

    // Without a window only the pane changes.
    client->window = nullptr;
    inner->hide(nullptr);
    EXPECT_EQ(client->pane->frame(), Rect::makeXYWH(0, 0, 300, 190));
}

TEST(KRCDisclosureButtonTest, ShowsTheTrianglesAndCopiesTheInterfaceCell)
{
    Ref<KRCDisclosureButton> plain = KRCDisclosureButton::create(Rect::makeXYWH(0, 0, 13, 13));
    ASSERT_NE(plain->image(), nullptr);
    ASSERT_NE(plain->alternateImage(), nullptr);
    EXPECT_EQ(plain->image()->size(), Size::make(13, 13));
    auto* cell = dynamic_cast<KRCDisclosureButtonCell*>(plain->cell());
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isBordered());
    EXPECT_EQ(cell->highlightsBy(), CellMask::PushIn);
    EXPECT_EQ(disclosableTestText(cell->accessibilityAttributeValue(AccessibilityAttribute::Role)),
        AccessibilityRole::DisclosureTriangle);

    Ref<DisclosableTestTarget> target = makeRef<DisclosableTestTarget>();
    Ref<ButtonCell> fromFile = ButtonCell::createTextCell(QStringLiteral("Options"));
    fromFile->setTarget(target.get());
    fromFile->setAction(Selector("toggleDisclosure:"));
    fromFile->setKeyEquivalent(QStringLiteral("d"));
    Ref<KRCDisclosureButton> loaded = KRCDisclosureButton::createFromInterface(Rect::makeXYWH(0, 0, 13, 13), *fromFile);
    auto* loadedCell = dynamic_cast<KRCDisclosureButtonCell*>(loaded->cell());
    ASSERT_NE(loadedCell, nullptr);
    EXPECT_EQ(loadedCell->buttonType(), ButtonType::Toggle);
    EXPECT_EQ(loadedCell->title(), QStringLiteral("Options"));
    EXPECT_EQ(loadedCell->target(), target.get());
    EXPECT_EQ(loadedCell->action(), Selector("toggleDisclosure:"));
    EXPECT_EQ(loadedCell->keyEquivalent(), QStringLiteral("d"));
    EXPECT_NE(loaded->alternateImage(), nullptr);
}

// Kept last: the switch it turns off is the process's.
TEST_F(DisclosableViewFixture, AnAccessoryViewFollowsAndSubviewsLeaveBeforeTheWindowResizes)
{
    std::vector<std::size_t> subviewsDuringResize;
    window->onSetFrame = [this, &subviewsDuringResize] { subviewsDuringResize.push_back(disclosable->subviews().size()); };
    ASSERT_TRUE(KRCDisclosableView::showsSubviewsWhileResizing());
    disclosable->hide(nullptr);
    disclosable->show(nullptr);
    EXPECT_EQ(subviewsDuringResize, (std::vector<std::size_t>{2, 2}));

    Ref<View> holder = View::create(Rect::makeXYWH(0, 0, 400, 400));
    Ref<View> accessory = View::create(Rect::makeXYWH(0, 20, 400, 260));
    Ref<View> accessorySub = View::create(Rect::makeXYWH(0, 200, 400, 40));
    Ref<View> sibling = View::create(Rect::makeXYWH(0, 300, 50, 20));
    holder->addSubview(accessory.get());
    holder->addSubview(sibling.get());
    accessory->addSubview(accessorySub.get());
    disclosable->setAccessoryViewAndSubView(accessory.get(), accessorySub.get());
    EXPECT_FALSE(KRCDisclosableView::showsSubviewsWhileResizing());

    subviewsDuringResize.clear();
    disclosable->hide(nullptr);
    EXPECT_EQ(accessory->frame(), Rect::makeXYWH(0, 20, 400, 80));
    EXPECT_EQ(accessorySub->frame().origin, Point::make(0, 20));
    // Laid out anew: taken out of its superview and put back, last.
    EXPECT_EQ(accessory->superview(), holder.get());
    EXPECT_EQ(holder->subviews().back().get(), accessory.get());

    disclosable->show(nullptr);
    EXPECT_EQ(accessory->frame(), Rect::makeXYWH(0, 20, 400, 260));
    EXPECT_EQ(accessorySub->frame().origin, Point::make(0, 200));
    EXPECT_EQ(disclosable->subviews().size(), 2u);
    // Now every disclosable view resizes the window with its subviews out.
    EXPECT_EQ(subviewsDuringResize, (std::vector<std::size_t>{0, 0}));
    window->onSetFrame = nullptr;
}
