#pragma once

#include "View.h"

/// A view whose only difference from the toolkit's is its flipped coordinates: y grows downwards.
/// Code that draws renderables outside any canvas locks focus on the compositor layers' shared one
/// (`KRRCompositorLayer::flippedView`).
class KRRFlippedView : public View {
    TV_OBJECT(KRRFlippedView)
public:
    static Ref<KRRFlippedView> create(const Rect& frame);
    explicit KRRFlippedView(const Rect& frame) : View(frame) {}

    bool isFlipped() const override { return true; }

protected:
    ~KRRFlippedView() override;
};
