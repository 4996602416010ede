#pragma once

#include "View.h"

/// Lightens the toolbar behind it: white at 60 % over its whole bounds.
class KRCToolbarBackgroundView : public View {
    TV_OBJECT(KRCToolbarBackgroundView)
public:
    static Ref<KRCToolbarBackgroundView> create(const Rect& frame);
    using View::View;

    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRCToolbarBackgroundView() override = default;
};
