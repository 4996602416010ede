#pragma once

#include "KRUWindowEffect.h"

#include <cstdint>

class View;
class WindowTransition;

/// The request for a window-server transition: five 32-bit words (reserved 0, the kind, the
/// option, the window number, a background colour or none).
struct CGSTransitionParams {
    std::int32_t reserved = 0;
    std::uint32_t type = 0;
    std::uint32_t option = 0;
    std::uint32_t windowNumber = 0;
    const float* backgroundColor = nullptr;
};

/// A window-server transition between the window's old picture, taken when the effect is made,
/// and its new contents: invoked, it runs for the duration and is done when the transition
/// reports its end. `effectID` is the transition's handle.
class KRUCGWindowEffect : public KRUWindowEffect {
    TV_OBJECT(KRUCGWindowEffect)
public:
    /// The effect, holding the window's picture as it is now, or null when the window server
    /// refuses the transition (logged). The duration is four times as long when the Shift key is
    /// down in the application's current event.
    static Ref<KRUCGWindowEffect> create(Window* window, Object* delegate, const CGSTransitionParams& parameters,
        double duration);
    KRUCGWindowEffect(Window* window, Object* delegate, double duration);

    void invoke() override;
    float duration() const noexcept { return m_duration; }
    WindowTransition* transition() const noexcept { return m_transition.get(); }

protected:
    ~KRUCGWindowEffect() override;
    /// A factory's work: makes the effect (of the factory's class) on the parameters of the kind
    /// and option, then puts the new content view in (when given) and redraws the window, so the
    /// transition runs from the old picture to the new contents. The content goes in even when the
    /// transition is refused, which answers null.
    template <class T>
    static Ref<T> makeForFactory(Window* window, View* newContentView, std::uint32_t type, std::uint32_t option,
        double duration, Object* delegate)
    {
        Ref<T> effect = makeRef<T>(window, delegate, duration);
        const bool made = window && effect->setUpTransition(parametersFor(*window, type, option));
        installNewContent(window, newContentView);
        return made ? effect : nullptr;
    }
    /// Asks the window server for the transition; false (logged) when it refuses.
    bool setUpTransition(const CGSTransitionParams& parameters);

private:
    static CGSTransitionParams parametersFor(const Window& window, std::uint32_t type, std::uint32_t option);
    static void installNewContent(Window* window, View* newContentView);
    void transitionFinished();

    float m_duration;
    Ref<WindowTransition> m_transition;
};

