#include "KRCAutosizingScrollView.h"
#include "KRCAutosizingTokenField.h"
#include "KRCViewHeightAdditions.h"

#include "ClipView.h"
#include "ScrollView.h"
#include "TokenField.h"
#include "View.h"
#include "Window.h"

#include "Timer.h"

#include <gtest/gtest.h>

namespace {

// A scroll view at (10, 150) in a hidden window 300 high, a view above it and one below it.
class AutosizingScrollViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRCAutosizingScrollView::setClockForTesting([this] { return now; });
        window = Window::create(Rect::makeXYWH(0, 100, 400, 300), WindowStyle::Borderless);
        window->setMinSize(Size{100, 200});
        scrollView = KRCAutosizingScrollView::create(Rect::makeXYWH(10, 150, 300, 30));
        above = View::create(Rect::makeXYWH(10, 250, 100, 20));
        below = View::create(Rect::makeXYWH(10, 50, 100, 20));
        window->contentView()->addSubview(above.get());
        window->contentView()->addSubview(scrollView.get());
        window->contentView()->addSubview(below.get());
    }
    void TearDown() override { KRCAutosizingScrollView::setClockForTesting(nullptr); }

    void useDocument(View* document, float maxHeight)
    {
        scrollView->setDocumentView(document);
        scrollView->setMaxHeight(maxHeight);
    }

    double now = 100;
    Ref<Window> window;
    Ref<KRCAutosizingScrollView> scrollView;
    Ref<View> above;
    Ref<View> below;
};

} // namespace

TEST_F(AutosizingScrollViewFixture, FollowsItsDocumentUpToTheMaximumHeight)
{
    EXPECT_EQ(scrollView->autoresizingMask(), 18u);
    EXPECT_TRUE(objectCast<KRCAutosizingClipView>(scrollView->contentView()));
    Ref<View> document = View::create(Rect::makeXYWH(0, 0, 300, 30));
    useDocument(document.get(), 60);
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 30);
    EXPECT_FALSE(scrollView->hasVerticalScroller());

    document->setFrameSize(Size{300, 100});
    EXPECT_TRUE(scrollView->hasVerticalScroller());
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 60);
    EXPECT_FLOAT_EQ(document->frame().width(), scrollView->contentView()->frame().width());
    EXPECT_LT(document->frame().width(), 300);
    document->setFrameSize(Size{300, 150});
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 60);

    // Back under the limit: no scroller, exactly the frame for the content; the bezel adds 2.
    scrollView->setBorderType(BorderType::BezelBorder);
    document->setFrameSize(Size{300, 40});
    EXPECT_FALSE(scrollView->hasVerticalScroller());
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 40 + 2 * 2 + 2);
    EXPECT_EQ(KRCAutosizingScrollView::contentSizeForFrameSize(Size{300, 46}, false, false, BorderType::BezelBorder),
              (Size{296, 40}));
    // The window stays as it was unless asked to follow.
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 300));
}

TEST_F(AutosizingScrollViewFixture, TheWindowGrowsAndShrinksByTheSameAmountTopFixed)
{
    Ref<View> document = View::create(Rect::makeXYWH(0, 0, 300, 30));
    useDocument(document.get(), 200);
    scrollView->setResizesWindow(true);

    document->setFrameSize(Size{300, 80});
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 80);
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 50, 400, 350));
    EXPECT_FLOAT_EQ(window->minSize().height, 250);
    // Above stays where it was from the top; the scroll view keeps its top; below follows the bottom.
    EXPECT_FLOAT_EQ(above->frame().minY(), 300);
    EXPECT_FLOAT_EQ(scrollView->frame().maxY(), 180 + 50);
    EXPECT_FLOAT_EQ(below->frame().minY(), 50);

    document->setFrameSize(Size{300, 30});
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 300));
    EXPECT_FLOAT_EQ(above->frame().minY(), 250);
    EXPECT_FLOAT_EQ(scrollView->frame().maxY(), 180);
    EXPECT_EQ(scrollView->autoresizingMask(), 18u);
}

TEST_F(AutosizingScrollViewFixture, ATokenFieldShrinksOnlyAfterTheDelay)
{
    Ref<KRCAutosizingTokenField> field = KRCAutosizingTokenField::create(Rect::makeXYWH(0, 0, 300, 22));
    useDocument(field.get(), 200);
    scrollView->setResizesWindow(true);
    scrollView->setWindowShrinkDelay(0.25);

    field->setFrameSize(Size{300, 44}); // growth at 100: at once
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 44);
    EXPECT_EQ(scrollView->windowResizeTimer(), nullptr);

    now = 100.1;
    field->setFrameSize(Size{300, 22});
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 44);
    // Held here, so that it can still be asked once the view has replaced it.
    const Ref<Timer> first = Ref<Timer>::retain(scrollView->windowResizeTimer());
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->interval(), 0.25);

    // Growth is never delayed; it also counts as a new change.
    now = 100.15;
    field->setFrameSize(Size{300, 66});
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 66);
    now = 100.2;
    field->setFrameSize(Size{300, 22});
    const Ref<Timer> second = Ref<Timer>::retain(scrollView->windowResizeTimer());
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->isValid());
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 66);

    now = 100.5;
    second->fire();
    EXPECT_EQ(scrollView->windowResizeTimer(), nullptr);
    EXPECT_FLOAT_EQ(scrollView->frame().height(), 22);
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 100, 400, 300));
}

TEST_F(AutosizingScrollViewFixture, AnswersItsDocumentsTag)
{
    Ref<KRCAutosizingTokenField> field = KRCAutosizingTokenField::create(Rect::makeXYWH(0, 0, 300, 22));
    useDocument(field.get(), 200);
    scrollView->setTag(41);
    EXPECT_EQ(field->tag(), 41);
    EXPECT_EQ(scrollView->tag(), 41);
    scrollView->setDocumentView(View::create(Rect::makeXYWH(0, 0, 10, 10)).get());
    EXPECT_EQ(scrollView->tag(), -1);
}

TEST(KRCAutosizingTokenFieldTest, NeverLowerThanItsMinimumHeight)
{
    Ref<KRCAutosizingTokenField> field = KRCAutosizingTokenField::create(Rect::makeXYWH(0, 0, 200, 30));
    field->setMinimumHeight(22);
    const struct {
        float asked;
        float got;
    } cases[] = {{10, 22}, {0, 22}, {22, 22}, {40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        field->setFrameSize(Size{200, c.asked});
        EXPECT_FLOAT_EQ(field->frame().height(), c.got);
    }
    field->setMinimumHeight(0);
    field->setFrameSize(Size{200, 10});
    EXPECT_FLOAT_EQ(field->frame().height(), 10);

    // A wrapping field sizes itself to what its cell needs at its width, within the minimum.
    field->setMinimumHeight(22);
    field->cell()->setWraps(true);
    field->sizeToFit();
    EXPECT_FLOAT_EQ(field->frame().width(), 200);
    EXPECT_GE(field->frame().height(), 22);

    // One that does not wrap sizes as the toolkit's token field does.
    Ref<KRCAutosizingTokenField> single = KRCAutosizingTokenField::create(Rect::makeXYWH(0, 0, 200, 30));
    Ref<TokenField> plain = TokenField::create(Rect::makeXYWH(0, 0, 200, 30));
    single->cell()->setWraps(false);
    plain->cell()->setWraps(false);
    single->sizeToFit();
    plain->sizeToFit();
    EXPECT_EQ(single->frame().size, plain->frame().size);
}

TEST(KRCViewHeightAdditionsTest, AMasterViewGrowsInsteadOfTheWindow)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 400, 300), WindowStyle::Borderless);
    Ref<View> master = View::create(Rect::makeXYWH(0, 50, 400, 200));
    window->contentView()->addSubview(master.get());
    Ref<View> grown = View::create(Rect::makeXYWH(0, 100, 100, 40));
    Ref<View> top = View::create(Rect::makeXYWH(0, 160, 100, 20));
    Ref<View> bottom = View::create(Rect::makeXYWH(0, 10, 100, 20));
    bottom->setAutoresizingMask(ViewAutoresizing::HeightSizable);
    for (View* v : {grown.get(), top.get(), bottom.get()})
        master->addSubview(v);
    grown->setFrameSize(Size{100, 70}); // 30 higher, as a caller does first
    KRCChangeViewHeight(*grown, 30, master.get());
    EXPECT_EQ(master->frame(), Rect::makeXYWH(0, 20, 400, 230));
    EXPECT_EQ(window->frame(), Rect::makeXYWH(0, 0, 400, 300));
    EXPECT_EQ(grown->frame(), Rect::makeXYWH(0, 100, 100, 70)); // its top is where it was from the top
    EXPECT_FLOAT_EQ(top->frame().minY(), 190);
    EXPECT_EQ(bottom->frame(), Rect::makeXYWH(0, 10, 100, 20));
    EXPECT_EQ(bottom->autoresizingMask(), ViewAutoresizing::HeightSizable);
}
