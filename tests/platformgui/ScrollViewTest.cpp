#include "ScrollView.h"

#include "ClipView.h"
#include "Scroller.h"

#include "Color.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class ScrollViewTestDocument : public View {
    TV_OBJECT(ScrollViewTestDocument)
public:
    ScrollViewTestDocument(const Rect& frame, bool flipped) : View(frame), m_flipped(flipped) {}
    bool isFlipped() const override { return m_flipped; }

    bool ringAroundScrollView = false;
    int ringsDrawn = 0;
    bool lastFullDisplay = false;
    bool showingFocusRingAroundEnclosingScrollView(ScrollView*) override { return ringAroundScrollView; }
    void drawScrollViewFocusRing(ScrollView*, const Rect&, bool needsFullDisplay) override
    {
        ++ringsDrawn;
        lastFullDisplay = needsFullDisplay;
    }

protected:
    ~ScrollViewTestDocument() override = default;

private:
    bool m_flipped;
};
TV_DEFINE_CLASS(ScrollViewTestDocument, View)

// A scroll view 200 × 300 without border or scrollers around a document of the size given.
Ref<ScrollView> scrollViewTestMake(Size document, bool flipped, Ref<ScrollViewTestDocument>* made = nullptr)
{
    Ref<ScrollView> scrollView = ScrollView::create(Rect::makeXYWH(0, 0, 200, 300));
    Ref<ScrollViewTestDocument> view = makeRef<ScrollViewTestDocument>(Rect::make(Point(), document), flipped);
    scrollView->setDocumentView(view.get());
    if (made)
        *made = view;
    return scrollView;
}

} // namespace

TEST(ScrollViewTest, TileLaysOutScrollersAndClipViewInsideTheBorder)
{
    Ref<ScrollView> scrollView = ScrollView::create(Rect::makeXYWH(0, 0, 200, 100));
    scrollView->setBorderType(BorderType::BezelBorder);
    scrollView->setHasVerticalScroller(true);
    scrollView->setHasHorizontalScroller(true);
    EXPECT_EQ(scrollView->contentView()->frame(), Rect::makeXYWH(2, 2, 181, 81));
    ASSERT_TRUE(scrollView->verticalScroller());
    ASSERT_TRUE(scrollView->horizontalScroller());
    EXPECT_EQ(scrollView->verticalScroller()->frame(), Rect::makeXYWH(183, 2, 15, 81));
    EXPECT_EQ(scrollView->horizontalScroller()->frame(), Rect::makeXYWH(2, 83, 181, 15));
    EXPECT_EQ(scrollView->contentSize(), Size::make(181, 81));
    // Resizing lays out again.
    scrollView->setFrameSize(Size::make(300, 200));
    EXPECT_EQ(scrollView->contentView()->frame(), Rect::makeXYWH(2, 2, 281, 181));
    // Without the vertical scroller the clip view takes its place.
    scrollView->setHasVerticalScroller(false);
    EXPECT_EQ(scrollView->verticalScroller()->superview(), nullptr);
    EXPECT_EQ(scrollView->contentView()->frame(), Rect::makeXYWH(2, 2, 296, 181));
}

TEST(ScrollViewTest, FrameAndContentSizesConvertBothWays)
{
    const struct {
        BorderType border;
        bool horizontal;
        bool vertical;
        Size frame;
    } rows[] = {
        {BorderType::NoBorder, false, false, Size::make(100, 50)},
        {BorderType::LineBorder, false, false, Size::make(102, 52)},
        {BorderType::BezelBorder, true, false, Size::make(104, 69)},
        {BorderType::GrooveBorder, true, true, Size::make(119, 69)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.border));
        const Size frame = ScrollView::frameSizeForContentSize(Size::make(100, 50), row.horizontal, row.vertical, row.border);
        EXPECT_EQ(frame, row.frame);
        EXPECT_EQ(ScrollView::contentSizeForFrameSize(frame, row.horizontal, row.vertical, row.border), Size::make(100, 50));
    }
    EXPECT_EQ(ScrollView::contentSizeForFrameSize(Size::make(10, 10), true, true, BorderType::BezelBorder), Size::make(0, 0));
}

TEST(ScrollViewTest, ScrollersShowThePositionWhateverTheDocumentsFlippedness)
{
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(200, 1500), flipped);
        scrollView->setHasVerticalScroller(true);
        ClipView* clip = scrollView->contentView();
        Scroller* scroller = scrollView->verticalScroller();
        EXPECT_DOUBLE_EQ(scroller->knobProportion(), 0.2);
        EXPECT_TRUE(scroller->isEnabled());
        // Scrolled to the document's origin: the top when flipped, the bottom otherwise.
        EXPECT_DOUBLE_EQ(scroller->doubleValue(), flipped ? 0 : 1);
        clip->scrollToPoint(Point::make(0, 600));
        EXPECT_DOUBLE_EQ(scroller->doubleValue(), 0.5);
        // Beyond the end, the position is constrained.
        clip->scrollToPoint(Point::make(-10, 5000));
        EXPECT_EQ(clip->bounds().origin, Point::make(0, 1200));
        EXPECT_EQ(scrollView->documentVisibleRect(), Rect::makeXYWH(0, 1200, 185, 300));
    }
}

TEST(ScrollViewTest, TheDocumentsFrameChangesReachTheScrollers)
{
    Ref<ScrollViewTestDocument> document;
    Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(200, 1500), true, &document);
    scrollView->setHasVerticalScroller(true);
    scrollView->contentView()->scrollToPoint(Point::make(0, 1200));
    document->setFrameSize(Size::make(200, 600));
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->knobProportion(), 0.5);
    // The clip view stays inside the shorter document.
    EXPECT_EQ(scrollView->contentView()->bounds().origin, Point::make(0, 300));
    document->setFrameSize(Size::make(200, 100));
    EXPECT_FALSE(scrollView->verticalScroller()->isEnabled());
    // Hidden automatically while the document fits.
    scrollView->setAutohidesScrollers(true);
    EXPECT_EQ(scrollView->verticalScroller()->superview(), nullptr);
    EXPECT_EQ(scrollView->contentView()->frame().width(), 200);
    document->setFrameSize(Size::make(200, 900));
    EXPECT_EQ(scrollView->verticalScroller()->superview(), scrollView.get());
    EXPECT_EQ(scrollView->contentView()->frame().width(), 185);
}

TEST(ScrollViewTest, ScrollerPartsScrollByLinePageOrKnob)
{
    const struct {
        ScrollerPart part;
        float pageScroll;
        float from;
        float to;
    } rows[] = {
        {ScrollerPart::IncrementPage, 10, 0, 290}, {ScrollerPart::IncrementPage, 400, 0, 150},
        {ScrollerPart::DecrementPage, 10, 500, 210}, {ScrollerPart::IncrementLine, 10, 0, 10},
        {ScrollerPart::DecrementLine, 10, 0, 0},
    };
    for (bool flipped : {true, false}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << (flipped ? "flipped " : "unflipped ") << int(row.part) << " page " << row.pageScroll);
            Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(200, 1000), flipped);
            scrollView->setHasVerticalScroller(true);
            scrollView->setPageScroll(row.pageScroll);
            ClipView* clip = scrollView->contentView();
            // Distances are counted from the document's top, whichever way its y runs.
            const auto fromTop = [&](float distance) { return flipped ? distance : 700 - distance; };
            clip->scrollToPoint(Point::make(0, fromTop(row.from)));
            scrollView->doScroller(scrollView->verticalScroller(), row.part, 1);
            EXPECT_EQ(clip->bounds().origin.y, fromTop(row.to));
        }
    }
    // The knob at 0.5 of a document 1000 high seen 300 at a time.
    Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(200, 1000), true);
    scrollView->setHasVerticalScroller(true);
    scrollView->verticalScroller()->setDoubleValue(0.5);
    scrollView->doScroller(scrollView->verticalScroller(), ScrollerPart::Knob, 1);
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 350);
    // Not while it does not scroll dynamically.
    scrollView->setScrollsDynamically(false);
    scrollView->verticalScroller()->setDoubleValue(0);
    scrollView->doScroller(scrollView->verticalScroller(), ScrollerPart::Knob, 1);
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 350);
}

TEST(ScrollViewTest, TheDocumentDrawsItsFocusRingAroundTheScrollViewWhenItSaysSo)
{
    Ref<ScrollViewTestDocument> document;
    Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(200, 1000), true, &document);
    QImage picture;
    scrollView->cacheDisplayInRect(scrollView->bounds(), picture);
    EXPECT_EQ(document->ringsDrawn, 0);
    document->ringAroundScrollView = true;
    scrollView->cacheDisplayInRect(scrollView->bounds(), picture);
    EXPECT_EQ(document->ringsDrawn, 1);
    EXPECT_TRUE(document->lastFullDisplay);
    EXPECT_EQ(document->enclosingScrollView(), scrollView.get());
    EXPECT_EQ(scrollView->enclosingScrollView(), nullptr);
}

TEST(ScrollViewTest, TheBackgroundFillsTheClipView)
{
    Ref<ScrollView> scrollView = scrollViewTestMake(Size::make(50, 50), true);
    scrollView->setBackgroundColor(Color::deviceRGB(1, 0, 0).get());
    QImage picture;
    scrollView->cacheDisplayInRect(scrollView->bounds(), picture);
    EXPECT_EQ(QColor(picture.pixel(150, 250)), QColor(Qt::red));
    scrollView->setDrawsBackground(false);
    picture = QImage();
    scrollView->cacheDisplayInRect(scrollView->bounds(), picture);
    EXPECT_EQ(qAlpha(picture.pixel(150, 250)), 0);
}
