#pragma once

#include "ClipView.h"
#include "ScrollView.h"

#include <functional>

class Timer;

/// A scroll view as high as its document view up to a maximum height, past which it shows a
/// vertical scroller and stays at the maximum. It can pass every change of its height on to its
/// window (or a master view), whose top edge stays put, and, when the document is a token field,
/// waits a little before shrinking after a change so that the window does not jump while the
/// user types. The bezel border takes 2 points more than the toolkit's.
class KRCAutosizingScrollView : public ScrollView {
    TV_OBJECT(KRCAutosizingScrollView)
public:
    static Ref<KRCAutosizingScrollView> create(const Rect& frame);
    explicit KRCAutosizingScrollView(const Rect& frame);

    static Size frameSizeForContentSize(Size contentSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border);
    static Size contentSizeForFrameSize(Size frameSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border);

    float maxHeight() const noexcept { return m_maxHeight; }
    /// Sizes the view to its document again at once.
    void setMaxHeight(float height);
    bool resizesWindow() const noexcept { return m_resizesWindow; }
    void setResizesWindow(bool resizes) { m_resizesWindow = resizes; }
    float contentYShift() const noexcept { return m_contentYShift; }
    void setContentYShift(float shift) { m_contentYShift = shift; }
    double windowShrinkDelay() const noexcept { return m_windowShrinkDelay; }
    void setWindowShrinkDelay(double seconds) { m_windowShrinkDelay = seconds; }
    View* masterView() const noexcept { return m_masterView.get(); }
    void setMasterView(View* view);
    /// The document view's tag (−1 without one); set, it goes to the document view.
    int tag() const;
    void setTag(int tag);

    /// Sizes the view to its document view; the clip view calls it whenever the document's frame
    /// changes.
    void docViewFrameChanged();
    /// Passes a change of height on to the window or master view and remembers when.
    void changeWindowHeightBy(float delta);
    /// The pending delayed shrink, null when none is pending.
    Timer* windowResizeTimer() const { return m_windowResizeTimer.get(); }
    void windowResizeTimerFired();

    /// The clock of the delayed shrink, in seconds; the event clock unless a test sets another
    /// (null restores it).
    static void setClockForTesting(std::function<double()> clock);

    void tile() override;
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRCAutosizingScrollView() override;

private:
    float m_maxHeight = 0;
    bool m_resizingContent = false;
    Ref<View> m_masterView;
    bool m_resizesWindow = false;
    float m_contentYShift = 0;
    double m_windowHeightChanged = -1; // never
    double m_windowShrinkDelay = 0;
    Ref<Timer> m_windowResizeTimer;
};

/// The clip view of an autosizing scroll view: a change of its document's frame goes to the
/// scroll view's sizing instead of the toolkit's handling.
class KRCAutosizingClipView : public ClipView {
    TV_OBJECT(KRCAutosizingClipView)
public:
    static Ref<KRCAutosizingClipView> create(const Rect& frame);
    using ClipView::ClipView;

    void viewFrameChanged(Notification* notification) override;

protected:
    ~KRCAutosizingClipView() override = default;
};

/// Makes the scroll view's clip view an autosizing one (true) or a plain one (false), keeping its
/// document view and background. Nothing when it is that kind already.
void KRCSetClipViewAutomagicallyResizes(ScrollView& scrollView, bool resizes);
