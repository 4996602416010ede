#include "KRCCGImageView.h"
#include "KRCFocusMatrix.h"
#include "KRCIndeterminateProgressIndicator.h"
#include "KRCInsetView.h"
#include "KRCOutlineView.h"
#include "KRCTextViewWithFocusRing.h"
#include "KRCVHTableView.h"

#include "ButtonCell.h"
#include "GraphicsContext.h"
#include "ScrollView.h"
#include "Window.h"

#include "Color.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

/// Rows of the given heights; answers both height requests.
class ListsTestSource : public Object,
                        public TableViewDataSource,
                        public KRCOutlineViewRowHeightSource,
                        public KRCVHTableViewRowHeightSource {
public:
    explicit ListsTestSource(std::vector<float> heights) : heights(std::move(heights)) {}
    int numberOfRowsInTableView(TableView*) override { return int(heights.size()); }
    float outlineViewHeightForRow(KRCOutlineView*, int row) override { return heights.at(std::size_t(row)); }
    float tableViewHeightForRow(KRCVHTableView*, int row) override { return heights.at(std::size_t(row)); }
    std::vector<float> heights;

protected:
    ~ListsTestSource() override = default;
};

/// A fixed number of rows, without heights of their own.
class ListsTestFixedSource : public Object, public TableViewDataSource {
public:
    int numberOfRowsInTableView(TableView*) override { return 4; }

protected:
    ~ListsTestFixedSource() override = default;
};

/// An outline view whose row 1 is a divider that takes no intercell spacing.
class ListsTestDividerOutline : public KRCOutlineView {
public:
    using KRCOutlineView::KRCOutlineView;
    float intercellAboveRow(int row) override { return row == 1 ? 0 : KRCOutlineView::intercellAboveRow(row); }
    float intercellBelowRow(int row) override { return row == 1 ? 0 : KRCOutlineView::intercellBelowRow(row); }

protected:
    ~ListsTestDividerOutline() override = default;
};

/// A matrix whose cells take the keyboard focus, as the widget palette's do.
class ListsTestFocusMatrix : public KRCFocusMatrix {
public:
    using KRCFocusMatrix::KRCFocusMatrix;
    bool acceptsFirstResponder() override { return true; }

protected:
    ~ListsTestFocusMatrix() override = default;
};

} // namespace

TEST(KRCListsAndSmallViewsTest, OutlineRowsSplitTheSpacingAndSumTheirHeights)
{
    Ref<KRCOutlineView> outline = KRCOutlineView::create(Rect::makeXYWH(0, 0, 200, 10));
    outline->setIntercellSpacing(Size{4, 3});
    Ref<ListsTestSource> source = makeRef<ListsTestSource>(std::vector<float>{10, 20, 30});
    outline->setDataSource(source.get());
    outline->tile();
    EXPECT_TRUE(outline->dataSourceSupportsVariableHeightRows());
    EXPECT_EQ(outline->intercellAboveRow(0), 1);
    EXPECT_EQ(outline->intercellBelowRow(0), 2);
    // Pitches 13, 23, 33.
    EXPECT_EQ(outline->rectOfRow(0), Rect::makeXYWH(0, 0, 200, 13));
    EXPECT_EQ(outline->rectOfRow(2), Rect::makeXYWH(0, 36, 200, 33));
    EXPECT_EQ(outline->rectOfRow(1), Rect::makeXYWH(0, 13, 200, 23)); // asked after a later row
    EXPECT_EQ(outline->frame().size.height, 69);
    EXPECT_EQ(outline->rectOfRow(-1), Rect::zero());
    EXPECT_EQ(outline->rectOfRow(3), Rect::zero());
    // Past the end: the last row moved down by whole heights.
    EXPECT_EQ(outline->rectOfRowAssumingRowExists(5), Rect::makeXYWH(0, 36 + 3 * 33, 200, 33));

    struct Case {
        float y;
        int row;
    };
    const Case points[] = {{0, 0}, {12.9f, 0}, {13, 1}, {35.99f, 1}, {36, 2}, {68.9f, 2}, {69, -1}, {-1, -1}};
    for (const Case& c : points) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(outline->rowAtPoint(Point{5, c.y}), c.row);
    }
    EXPECT_EQ(outline->rowsInRect(Rect::makeXYWH(0, -50, 10, 20)), Range::make(0, 1));
    EXPECT_EQ(outline->rowsInRect(Rect::makeXYWH(0, 500, 10, 20)), Range::make(2, 1));
    EXPECT_EQ(outline->rowsInRect(Rect::makeXYWH(0, 10, 10, 30)), Range::make(0, 3));

    // The cell lies inside the row: 1 off the top, 3 less high, half the width spacing and one
    // indentation in from the left.
    EXPECT_EQ(outline->frameOfCellAtColumn(0, 1), Rect::makeXYWH(2 + 16, 14, 200 - 16, 20));

    // A divider row that takes no spacing is exactly its row height.
    Ref<ListsTestDividerOutline> styles = makeRef<ListsTestDividerOutline>(Rect::makeXYWH(0, 0, 200, 10));
    styles->setIntercellSpacing(Size{4, 3});
    styles->setDataSource(source.get());
    EXPECT_EQ(styles->rectOfRow(1), Rect::makeXYWH(0, 13, 200, 20));
    EXPECT_EQ(styles->rectOfRow(2).origin.y, 33);
}

TEST(KRCListsAndSmallViewsTest, TableRowsTakeTheWholeSpacingAndTileForgetsTheCache)
{
    Ref<KRCVHTableView> table = KRCVHTableView::create(Rect::makeXYWH(0, 0, 100, 10));
    table->setIntercellSpacing(Size{3, 2});
    Ref<ListsTestSource> source = makeRef<ListsTestSource>(std::vector<float>{10, 20});
    table->setDataSource(source.get());
    table->tile();
    EXPECT_EQ(table->rectOfRow(1), Rect::makeXYWH(0, 12, 100, 22));
    EXPECT_EQ(table->frameOfCellAtColumn(0, 1), Rect::makeXYWH(1, 13, 100, 20));
    EXPECT_EQ(table->rowGeometry().cachedRow(), 1);
    source->heights[0] = 40;
    table->tile();
    EXPECT_EQ(table->rectOfRow(1), Rect::makeXYWH(0, 42, 100, 22));
    EXPECT_FALSE(table->isLayoutChanging());

    // Without heights of its own every row has the fixed height, and hit testing is the table's.
    Ref<KRCVHTableView> fixed = KRCVHTableView::create(Rect::makeXYWH(0, 0, 100, 10));
    fixed->setRowHeight(18);
    Ref<ListsTestFixedSource> plain = makeRef<ListsTestFixedSource>();
    fixed->setDataSource(plain.get());
    fixed->tile();
    EXPECT_FALSE(fixed->delegateSupportsVariableHeightRows());
    EXPECT_EQ(fixed->rectOfRow(3), Rect::makeXYWH(0, 60, 100, 20));
    EXPECT_EQ(fixed->rowAtPoint(Point{1, 40}), 2);
    EXPECT_EQ(fixed->rowAtPoint(Point{1, 80}), -1);
}

TEST(KRCListsAndSmallViewsTest, InsetViewWrapsItsContentAndFollowsItsSize)
{
    Ref<KRCInsetView> inset = KRCInsetView::create(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_TRUE(inset->isFlipped());
    inset->sizeToFit(); // no content yet: nothing
    EXPECT_EQ(inset->frame().size, (Size{10, 10}));
    Ref<View> content = View::create(Rect::makeXYWH(0, 0, 100, 50));
    inset->addSubview(content.get());
    EXPECT_EQ(inset->contentView(), content.get());
    inset->sizeToFit();
    EXPECT_EQ(inset->frame().size, (Size{140, 90}));
    EXPECT_EQ(content->frame().origin, (Point{20, 20}));

    content->setFrameSize(Size{60, 30});
    EXPECT_EQ(inset->frame().size, (Size{100, 70}));
    inset->setContentViewMargins(Size{5, 10});
    EXPECT_EQ(inset->frame().size, (Size{70, 50}));
    EXPECT_EQ(content->frame().origin, (Point{5, 10}));

    content->removeFromSuperview();
    EXPECT_EQ(inset->contentView(), nullptr);
    content->setFrameSize(Size{500, 500});
    EXPECT_EQ(inset->frame().size, (Size{70, 50}));
}

TEST(KRCListsAndSmallViewsTest, SpinnerStepsTwelveTimesASecondAndWraps)
{
    Ref<KRCIndeterminateProgressIndicator> spinner =
        KRCIndeterminateProgressIndicator::create(Rect::makeXYWH(0, 0, 16, 16));
    // The library's own picture has twelve frames.
    ASSERT_EQ(spinner->frameCount(), 12u);
    EXPECT_EQ(spinner->animationTimer(), nullptr);
    spinner->startAnimation(nullptr);
    ASSERT_TRUE(spinner->animationTimer());
    EXPECT_DOUBLE_EQ(spinner->animationTimer()->interval(), KRCIndeterminateProgressIndicator::FrameInterval);
    for (int i = 0; i < 11; ++i)
        spinner->animationTimer()->fire();
    EXPECT_EQ(spinner->currentFrame(), 11u);
    spinner->animationTimer()->fire();
    EXPECT_EQ(spinner->currentFrame(), 0u);

    QImage drawn(16, 16, QImage::Format_ARGB32_Premultiplied);
    auto inkAfterDrawing = [&] {
        drawn.fill(0);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&drawn);
        spinner->displayRectIgnoringOpacity(spinner->bounds(), *context);
        context->flush();
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ink += qAlpha(drawn.pixel(x, y)) > 0;
        return ink;
    };
    EXPECT_GT(inkAfterDrawing(), 0);
    spinner->stopAnimation(nullptr);
    EXPECT_EQ(spinner->animationTimer(), nullptr);
    EXPECT_EQ(inkAfterDrawing(), 0);

    // Without a picture it neither steps nor draws.
    Ref<KRCIndeterminateProgressIndicator> blank =
        KRCIndeterminateProgressIndicator::create(Rect::makeXYWH(0, 0, 16, 16));
    blank->setFrames({});
    blank->startAnimation(nullptr);
    EXPECT_TRUE(blank->isAnimating());
    EXPECT_EQ(blank->animationTimer(), nullptr);
    blank->updateImage();
    EXPECT_EQ(blank->currentFrame(), 0u);
}

TEST(KRCListsAndSmallViewsTest, ImageViewDrawsItsPictureUnderItsTint)
{
    Ref<KRCCGImageView> view = KRCCGImageView::create(Rect::makeXYWH(0, 0, 4, 4));
    EXPECT_TRUE(view->isOpaque());
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFFF0000);
    view->setImage(picture);
    QImage drawn(4, 4, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&drawn);
        view->displayRectIgnoringOpacity(view->bounds(), *context);
    }
    EXPECT_EQ(drawn.pixel(3, 3), 0xFFFF0000u); // stretched over the bounds
    view->setTint(Color::calibratedRGB(0, 0, 1, 0.5f).get());
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&drawn);
        view->displayRectIgnoringOpacity(view->bounds(), *context);
    }
    EXPECT_NEAR(qRed(drawn.pixel(1, 1)), 128, 2);
    EXPECT_NEAR(qBlue(drawn.pixel(1, 1)), 128, 2);
}

TEST(KRCListsAndSmallViewsTest, FocusRingsAreDrawnAroundTheScrollViewOnlyWithKeyboardFocus)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    Ref<ScrollView> scrollView = ScrollView::create(Rect::makeXYWH(10, 10, 200, 150));
    window->contentView()->addSubview(scrollView.get());
    Ref<ButtonCell> prototype = ButtonCell::createTextCell(QStringLiteral("x"));
    Ref<ListsTestFocusMatrix> matrix = makeRef<ListsTestFocusMatrix>(Rect::makeXYWH(0, 0, 100, 100), MatrixMode::Radio,
                                                                     prototype.get(), 2, 2);
    scrollView->setDocumentView(matrix.get());
    window->orderFront();
    window->makeKeyWindow();
    EXPECT_FALSE(matrix->showingFocusRingAroundEnclosingScrollView(scrollView.get()));
    ASSERT_TRUE(window->makeFirstResponder(matrix.get()));
    EXPECT_TRUE(matrix->shouldDrawFocus());
    EXPECT_TRUE(matrix->showingFocusRingAroundEnclosingScrollView(scrollView.get()));

    Ref<KRCTextViewWithFocusRing> text = KRCTextViewWithFocusRing::create(Rect::makeXYWH(0, 0, 100, 100));
    scrollView->setDocumentView(text.get());
    EXPECT_FALSE(text->shouldDrawFocus());
    ASSERT_TRUE(window->makeFirstResponder(text.get()));
    EXPECT_TRUE(text->hasKeyboardFocus());
    EXPECT_TRUE(text->shouldDrawFocus());
    EXPECT_TRUE(text->showingFocusRingAroundEnclosingScrollView(scrollView.get()));

    // The ring shows in the scroll view's own drawing, inside its edge.
    QImage drawn(200, 150, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&drawn);
        GraphicsContext::pushCurrent(context.get(), scrollView->isFlipped());
        text->drawScrollViewFocusRing(scrollView.get(), scrollView->bounds(), true);
        GraphicsContext::popCurrent();
    }
    EXPECT_GT(qAlpha(drawn.pixel(1, 75)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(100, 75)), 0);
    window->orderOut();
}
