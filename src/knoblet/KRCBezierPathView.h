#pragma once

#include "View.h"

class BezierPath;
class Color;

/// A view that fills one path with one colour; outside the path it stays transparent.
class KRCBezierPathView : public View {
    TV_OBJECT(KRCBezierPathView)
public:
    static Ref<KRCBezierPathView> create(const Rect& frame);
    /// The path starts as the rectangle of the frame's size at the origin, the colour as the
    /// control colour.
    explicit KRCBezierPathView(const Rect& frame);

    BezierPath* path() const noexcept { return m_path.get(); }
    /// Keeps the path and redisplays; the same path again does nothing.
    void setPath(BezierPath* path);
    Color* color() const noexcept { return m_color.get(); }
    void setColor(Color* color);

    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRCBezierPathView() override;

private:
    Ref<BezierPath> m_path;
    Ref<Color> m_color;
};
