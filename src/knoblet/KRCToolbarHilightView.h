#pragma once

#include "View.h"

/// Marks a stretch of a toolbar: a faint dark wash with a darker hairline down each side.
class KRCToolbarHilightView : public View {
    TV_OBJECT(KRCToolbarHilightView)
public:
    static Ref<KRCToolbarHilightView> create(const Rect& frame);
    using View::View;

    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRCToolbarHilightView() override = default;
};
