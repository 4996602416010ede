#pragma once

#include "View.h"

/// A half-transparent white hairline along the view's bottom edge when it is wider than high,
/// else along its left edge.
class HUDDivider : public View {
    TV_OBJECT(HUDDivider)
public:
    static Ref<HUDDivider> create(const Rect& frame);
    using View::View;

    /// The line drawn for the area being drawn.
    static Rect lineRectForRect(const Rect& rect);
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~HUDDivider() override = default;
};
