#pragma once

#include "Scroller.h"
#include "View.h"

class ClipView;
class Color;

/// The border a scroll view draws; the numbers are the system's.
enum class BorderType { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };

/// A view that shows part of a document view through a clip view, with scrollers that move it.
///
/// Layout (`tile`), in the scroll view's flipped coordinates: inside the border (1 unit for a
/// line, 2 for a bezel or groove) the vertical scroller stands at the right, the horizontal one
/// at the bottom, each `Scroller::scrollerWidth` thick, the vertical one stopping above the
/// horizontal one; the clip view takes the rest. Frame and content sizes convert by the same
/// arithmetic (`frameSizeForContentSize`, `contentSizeForFrameSize`).
///
/// The scrollers show the clip view's position (`reflectScrolledClipView`): the proportion is the
/// visible part of the document, the value how far down (or right) it is scrolled, 0 at the top
/// whether or not the document is flipped. A scroller's action reaches `doScroller`: a page part
/// moves by the visible extent less the page scroll (half the extent when the page scroll is
/// larger), a line part by the line scroll times the multiplier, the knob to its value; hidden
/// scrollers come and go with `autohidesScrollers`.
///
/// Focus ring: after its border the scroll view asks its document view whether it shows its focus
/// ring around the scroll view (`View::showingFocusRingAroundEnclosingScrollView`) and, if so, has
/// it draw it (`View::drawScrollViewFocusRing`).
class ScrollView : public View {
    TV_OBJECT(ScrollView)
public:
    static Ref<ScrollView> create(const Rect& frame);
    explicit ScrollView(const Rect& frame);

    static Size frameSizeForContentSize(Size contentSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border);
    static Size contentSizeForFrameSize(Size frameSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border);
    /// The clip view's size for the scroll view's frame.
    Size contentSize() const;

    ClipView* contentView() const noexcept { return m_contentView.get(); }
    /// Replaces the clip view; the document goes with the old one.
    void setContentView(ClipView* clipView);
    View* documentView() const;
    virtual void setDocumentView(View* view);
    Rect documentVisibleRect() const;

    bool hasVerticalScroller() const noexcept { return m_hasVerticalScroller; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const noexcept { return m_hasHorizontalScroller; }
    void setHasHorizontalScroller(bool has);
    /// The scroller, made on first use of `setHasVerticalScroller`; null before.
    Scroller* verticalScroller() const noexcept { return m_verticalScroller.get(); }
    void setVerticalScroller(Scroller* scroller);
    Scroller* horizontalScroller() const noexcept { return m_horizontalScroller.get(); }
    void setHorizontalScroller(Scroller* scroller);
    bool autohidesScrollers() const noexcept { return m_autohidesScrollers; }
    void setAutohidesScrollers(bool autohides);
    BorderType borderType() const noexcept { return m_borderType; }
    void setBorderType(BorderType border);
    bool drawsBackground() const;
    void setDrawsBackground(bool draws);
    Color* backgroundColor() const;
    void setBackgroundColor(Color* color);

    float horizontalLineScroll() const noexcept { return m_horizontalLineScroll; }
    float verticalLineScroll() const noexcept { return m_verticalLineScroll; }
    float horizontalPageScroll() const noexcept { return m_horizontalPageScroll; }
    float verticalPageScroll() const noexcept { return m_verticalPageScroll; }
    /// Both axes at once.
    void setLineScroll(float amount);
    void setHorizontalLineScroll(float amount) { m_horizontalLineScroll = amount; }
    void setVerticalLineScroll(float amount) { m_verticalLineScroll = amount; }
    void setPageScroll(float amount);
    void setHorizontalPageScroll(float amount) { m_horizontalPageScroll = amount; }
    void setVerticalPageScroll(float amount) { m_verticalPageScroll = amount; }
    bool scrollsDynamically() const noexcept { return m_scrollsDynamically; }
    void setScrollsDynamically(bool dynamically) { m_scrollsDynamically = dynamically; }

    /// Lays out the clip view and the scrollers.
    virtual void tile();
    /// Sets the scrollers from the clip view's position and size.
    virtual void reflectScrolledClipView(ClipView* clipView);
    /// Scrolls for a scroller's part (see the class comment).
    virtual void doScroller(Scroller* scroller, ScrollerPart part, float multiplier);
    /// The scrollers' action: `doScroller` for the sender's hit part, multiplier 1.
    void doScroller(Object* sender);

    bool isFlipped() const override { return true; }
    void setFrameSize(Size size) override;
    void resizeSubviewsWithOldSize(Size oldSize) override;
    void drawRect(const Rect& dirtyRect) override;
    void scrollWheel(Event* event) override;

    // Accessibility: a scroll area, never ignored, whose children are the document's elements
    // (the clip view is ignored) and the scrollers shown.
    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~ScrollView() override;

private:
    Rect insideBorder() const;
    void placeScroller(Ref<Scroller>& slot, Scroller* scroller);
    bool showsVerticalScroller() const;
    bool showsHorizontalScroller() const;

    Ref<ClipView> m_contentView;
    Ref<Scroller> m_verticalScroller;
    Ref<Scroller> m_horizontalScroller;
    bool m_hasVerticalScroller = false;
    bool m_hasHorizontalScroller = false;
    bool m_autohidesScrollers = false;
    bool m_scrollsDynamically = true;
    bool m_tiling = false;
    BorderType m_borderType = BorderType::NoBorder;
    float m_horizontalLineScroll = 10;
    float m_verticalLineScroll = 10;
    float m_horizontalPageScroll = 10;
    float m_verticalPageScroll = 10;
};
