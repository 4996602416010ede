#pragma once

#include "View.h"

class Color;

/// A view filled with one colour, or left to the views behind it without one.
class KRCFillView : public View {
    TV_OBJECT(KRCFillView)
public:
    static Ref<KRCFillView> create(const Rect& frame);
    explicit KRCFillView(const Rect& frame);

    Color* fillColor() const noexcept { return m_fillColor.get(); }
    /// Redisplays the whole view unless the colour is the one held.
    void setFillColor(Color* color);
    void drawRect(const Rect& dirtyRect) override;
    /// Only with a fully opaque colour.
    bool isOpaque() const override;

protected:
    ~KRCFillView() override;

private:
    Ref<Color> m_fillColor;
};
