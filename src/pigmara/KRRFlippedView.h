#pragma once

#include "View.h"

/// A view whose only difference is that it is flipped: the focus that drawing of renderables
/// outside any canvas locks onto (`KRRCompositorLayer::flippedView`).
class KRRFlippedView : public View {
    TV_OBJECT(KRRFlippedView)
public:
    static Ref<KRRFlippedView> create(const Rect& frame);

    bool isFlipped() const override { return true; }

protected:
    explicit KRRFlippedView(const Rect& frame) : View(frame) {}
    ~KRRFlippedView() override = default;
};
