#pragma once

#include "TextView.h"

/// A text view that draws its keyboard focus ring around the scroll view enclosing it, redrawing
/// the ring as the focus and the window's key state change.
class KRCTextViewWithFocusRing : public TextView {
    TV_OBJECT(KRCTextViewWithFocusRing)
public:
    static Ref<KRCTextViewWithFocusRing> create(const Rect& frame);
    explicit KRCTextViewWithFocusRing(const Rect& frame);

    /// The view is its window's first responder.
    bool hasKeyboardFocus() const;
    /// The window is key and the view has the keyboard focus.
    bool shouldDrawFocus() const;
    /// Asks the enclosing scroll view to redraw its focus ring over its whole bounds.
    void setFocusRingNeedsDisplay();

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void becomeKeyWindow() override;
    void resignKeyWindow() override;
    void setNeedsDisplay(bool needsDisplay) override;
    bool showingFocusRingAroundEnclosingScrollView(ScrollView* scrollView) override;
    void drawScrollViewFocusRing(ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay) override;

protected:
    ~KRCTextViewWithFocusRing() override = default;
};
