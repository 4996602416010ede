#pragma once

#include "TokenField.h"

#include "NotificationToken.h"

#include <vector>

class ScrollView;

/// A token field that grows in height with its tokens when its cell wraps, never lower than its
/// minimum height, and draws its focus ring around the scroll view that holds it. Its field
/// editor is no view here, so nothing ever clips it.
class KRCAutosizingTokenField : public TokenField {
    TV_OBJECT(KRCAutosizingTokenField)
public:
    static Ref<KRCAutosizingTokenField> create(const Rect& frame);
    using TokenField::TokenField;

    float minimumHeight() const noexcept { return m_minimumHeight; }
    /// 0 sets no bound.
    void setMinimumHeight(float height) { m_minimumHeight = height; }

    void setFrameSize(Size size) override;
    /// A wrapping field takes the height its tokens need at its width.
    void sizeToFit() override;
    void setObjectValue(Object* value) override;
    void resizeWithOldSuperviewSize(Size oldSize) override;
    /// Widens or narrows the field by dw and gives it the height its cell needs then; nothing
    /// while it is being edited.
    void adjustWidthBy(float dw);
    /// Whether the cell's size must be worked out again at the next chance.
    bool needsCellSizeRecalculation() const noexcept { return m_recalculateCellSize; }

    bool showingFocusRingAroundEnclosingScrollView(ScrollView* scrollView) override;
    void drawScrollViewFocusRing(ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay) override;
    void viewDidMoveToWindow() override;

protected:
    ~KRCAutosizingTokenField() override = default;

private:
    bool cellWraps() const;

    float m_minimumHeight = 0;
    bool m_recalculateCellSize = false;
    std::vector<NotificationToken> m_windowTokens;
};
