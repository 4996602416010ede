#pragma once

#include "NotificationToken.h"
#include "View.h"

class Color;
class Notification;

/// The view through which a scroll view shows part of its document: the document view is its one
/// subview, and its bounds origin is where the document is scrolled to.
///
/// The clip view is flipped as its document is. It follows the document's frame and bounds
/// changes: the scroll position is constrained again and the enclosing scroll view told
/// (`reflectScrolledClipView`). The document view is retained as a subview.
class ClipView : public View {
    TV_OBJECT(ClipView)
public:
    static Ref<ClipView> create(const Rect& frame);
    explicit ClipView(const Rect& frame);

    View* documentView() const noexcept { return m_documentView; }
    /// Replaces the document view (none when null) and scrolls to its frame's origin.
    virtual void setDocumentView(View* view);
    /// The document's frame, at least as large as the clip view's bounds.
    Rect documentRect() const;
    /// The part of the document shown, in the document's coordinates; empty without one.
    Rect documentVisibleRect() const;
    /// The nearest bounds origin to the point that keeps the view inside the document rectangle.
    virtual Point constrainScrollPoint(Point proposed) const;
    /// Scrolls to the constrained point and tells the enclosing scroll view.
    virtual void scrollToPoint(Point point);
    /// Scrolls the least distance that shows the rectangle (the document's coordinates); answers
    /// whether it scrolled.
    bool scrollRectToVisible(const Rect& rect);

    bool drawsBackground() const noexcept { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    Color* backgroundColor() const;
    void setBackgroundColor(Color* color);
    bool copiesOnScroll() const noexcept { return m_copiesOnScroll; }
    void setCopiesOnScroll(bool copies) { m_copiesOnScroll = copies; }

    /// What the clip view does when the document's frame changed.
    virtual void viewFrameChanged(Notification* notification);
    /// What the clip view does when the document's bounds changed.
    virtual void viewBoundsChanged(Notification* notification);

    bool isFlipped() const override;
    bool isOpaque() const override { return m_drawsBackground; }
    void setFrameSize(Size size) override;
    void drawRect(const Rect& dirtyRect) override;
    void willRemoveSubview(View* subview) override;

protected:
    ~ClipView() override;

private:
    void reflectInScrollView();

    View* m_documentView = nullptr; // a subview, so retained there
    bool m_drawsBackground = true;
    bool m_copiesOnScroll = true;
    Ref<Color> m_backgroundColor;
    NotificationToken m_frameToken;
    NotificationToken m_boundsToken;
};
