#pragma once

#include "KRCTabViewTransitions.h"

#include "Animation.h"
#include "TabView.h"

#include <QImage>

class KRCTabViewAnimation;
class Number;

/// A tab view whose tab changes are animated: pictures of the outgoing and the incoming page are
/// blended by one of eight transitions over the tab area for 0.3 seconds, or 3 seconds after a
/// shift-click on a tab. The animation blocks until it ends; meanwhile the incoming page is
/// hidden and the transition is drawn over the tab view.
///
/// Loaded from an interface (`createFromInterface`) the style is always dissolve (2), whatever
/// was coded; `transitionStyle` answers 2 whatever is stored, while `setTransitionStyle` decides
/// what the next transitions show.
class KRCAnimatingTabView : public TabView, public AnimationDelegate {
    TV_OBJECT(KRCAnimatingTabView)
public:
    static Ref<KRCAnimatingTabView> create(const Rect& frame);
    /// As an interface builds it: the coded style, then `awakeFromNib`.
    static Ref<KRCAnimatingTabView> createFromInterface(const Rect& frame, int codedTransitionStyle);
    /// With the ripple style (6).
    explicit KRCAnimatingTabView(const Rect& frame);

    /// Loads the shading and mask pictures of the library's bundle and sets dissolve.
    void awakeFromNib();
    int transitionStyle() const { return 2; }
    void setTransitionStyle(int style) { m_transitionStyle = style; }
    /// The style the next transitions use.
    int storedTransitionStyle() const noexcept { return m_transitionStyle; }
    void setDisableAnimation(bool disable) { m_disableAnimation = disable; }
    void setDisableAnimationWithNumber(Number* disable);
    bool isAnimationDisabled() const noexcept { return m_disableAnimation; }
    bool isSlowMotionDemo() const noexcept { return m_slowMotionDemo; }

    /// A shift-click makes the next transition a slow one.
    void mouseDown(Event* event) override;
    void selectTabViewItem(TabViewItem* item) override;

    /// Sets up the transition of the current style between the two pictures over the rectangle.
    void createTransitionFilter(const Rect& rect, const QImage& initial, const QImage& final);
    KRCTabViewTransitionEffect transitionEffect() const noexcept { return m_effect; }
    const KRCTabViewTransitionParameters& transitionParameters() const noexcept { return m_parameters; }
    bool hasTransitionFilter() const noexcept { return m_hasFilter; }
    /// The running transition's animation, else null.
    KRCTabViewAnimation* animation() const noexcept { return m_animation.get(); }
    /// The view shown after the running transition, hidden while it runs; else null.
    View* incomingView() const noexcept { return m_incomingView; }
    Rect imageRect() const noexcept { return m_imageRect; }
    const QImage& inputShadingImage() const noexcept { return m_inputShadingImage; }
    const QImage& inputMaskImage() const noexcept { return m_inputMaskImage; }
    /// The frame of the running transition at the animation's current value; null when none runs.
    QImage currentTransitionImage() const;

    void drawRect(const Rect& dirtyRect) override;
    /// Each step of the transition: redraws now.
    virtual void transitionDidStep();

protected:
    ~KRCAnimatingTabView() override;

private:
    int m_transitionStyle = 6;
    bool m_hasFilter = false;
    KRCTabViewTransitionEffect m_effect = KRCTabViewTransitionEffect::Ripple;
    KRCTabViewTransitionParameters m_parameters;
    QImage m_inputShadingImage;
    QImage m_inputMaskImage;
    Rect m_imageRect;
    Ref<KRCTabViewAnimation> m_animation;
    View* m_incomingView = nullptr; // the selected item's, so held there
    bool m_slowMotionDemo = false;
    bool m_disableAnimation = false;
};
