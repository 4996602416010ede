#pragma once

#include "NotificationToken.h"
#include "View.h"

/// A view that wraps one content view (the last subview added) with fixed margins and follows
/// its size: the content stands at (horizontal margin, vertical margin) and the inset view is the
/// content's size plus twice the margins.
class KRCInsetView : public View {
    TV_OBJECT(KRCInsetView)
public:
    static Ref<KRCInsetView> create(const Rect& frame);
    /// Margins (20, 20), flipped, no content view.
    explicit KRCInsetView(const Rect& frame);

    Size contentViewMargins() const noexcept { return m_offsets; }
    void setContentViewMargins(Size margins);
    void setFlipped(bool flipped);
    bool isFlipped() const override { return m_flipped; }
    View* contentView() const noexcept { return m_contentView; }
    /// Wraps the content view; nothing without one.
    void sizeToFit();

    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;
    bool showingFocusRingAroundEnclosingScrollView(ScrollView* scrollView) override;
    void drawScrollViewFocusRing(ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay) override;

protected:
    ~KRCInsetView() override;

private:
    Size m_offsets{20, 20};
    View* m_contentView = nullptr; // a subview, so retained there
    bool m_flipped = true;
    bool m_sizing = false;
    NotificationToken m_contentFrameToken;
};
