#pragma once

#include "View.h"

#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class QPaintEvent;
class QWidget;

/// The base view of the canvas. It changes two things in how its view tree is displayed:
///
/// - Before it draws any part of itself it may lay itself out (`layoutIfNeeded`), restricted to
///   the area about to be drawn, so that the canvas can take stock of what to draw before anything
///   is drawn. A display of a rectangle lays out only where the view, or a view inside it, is
///   marked as needing display.
/// - It draws its descendants itself: their widgets keep their input, but their paint events are
///   swallowed, and a paint of a descendant that the view did not just paint over becomes an
///   update of the view there. The marks of descendants that need display are handed up to the
///   view when it is displayed.
///
/// During each display (of its widget, or into a context) the subviews are set aside (`pSetAsideSubviews`, restored
/// afterwards); adding a subview or laying out meanwhile is reported as a programming error and
/// still done.
class KRRSubviewAbsolverView : public View {
    TV_OBJECT(KRRSubviewAbsolverView)
public:
    explicit KRRSubviewAbsolverView(const Rect& frame);

    /// Nothing here; the canvas lays itself out.
    virtual void layoutIfNeeded() {}

    /// Lays out when the rectangle, cut to the bounds (and, when testing, to the area marked as
    /// needing display), is not empty.
    void pLayoutIfNeededInRect(const Rect& rect, bool testingDirtyRect);
    void pSetAsideSubviews();
    void pRestoreSubviews();
    bool subviewsSetAside() const noexcept { return m_subviewsSetAside; }

    bool drawsOwnDescendants() const override { return m_drawsOwnDescendants; }
    void _setDrawsOwnDescendants(bool draws) noexcept { m_drawsOwnDescendants = draws; }

    /// Adding while the subviews are set aside is reported; the subview is added all the same.
    void addSubview(View* view) override;
    void addSubview(View* view, WindowOrderingMode place, View* relativeTo) override;

    /// Lays out over the rectangle (marked or not) and draws the view into the context without
    /// its subviews; entered again from within that drawing, it only draws.
    void displayRectIgnoringOpacity(const Rect& rect, GraphicsContext& context) override;

protected:
    ~KRRSubviewAbsolverView() override;

    QWidget* makeWidget(QWidget* parent) override;

private:
    class PaintFilter;
    friend class PaintFilter;

    /// The paint of the view's own widget, forwarded between layout and restore.
    bool p_displayWidgetRect(QWidget* own, QPaintEvent* event);
    /// A paint of a descendant's widget: swallowed, and turned into an update of this view where
    /// this view did not just paint.
    void p_absolveDescendantPaint(QWidget* descendant, const QRect& area);
    void p_watchDescendantWidget(QWidget* widget);
    /// The union of the marks of the views inside this one, in this view's coordinates; the marks
    /// are cleared, since this view draws those areas.
    Rect p_takeDescendantDirtyRects();
    Rect p_rectFromWidgetPixels(const QRect& pixels) const;

    std::vector<Ref<View>> m_savedSubviews;
    bool m_subviewsSetAside = false;
    bool m_drawsOwnDescendants = false;
    Rect m_descendantDirtyRect;
    std::unique_ptr<PaintFilter> m_filter;
    std::optional<QRect> m_lastPaintedPixels;
};
