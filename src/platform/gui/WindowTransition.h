#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class Animation;
class Window;

/// The kinds of transition, with the window server's numbers.
namespace WindowTransitionType {
constexpr std::uint32_t Fade = 2;
constexpr std::uint32_t Move = 4;
constexpr std::uint32_t Shrink = 6;
constexpr std::uint32_t Flip = 9;
} // namespace WindowTransitionType

/// Directions in the low bits of a transition's option; 0x80 asks for a transparent background.
namespace WindowTransitionOption {
constexpr std::uint32_t Down = 0;
constexpr std::uint32_t Left = 1;
constexpr std::uint32_t Right = 2;
constexpr std::uint32_t Up = 8;
constexpr std::uint32_t Transparent = 0x80;
} // namespace WindowTransitionOption

/// The request for a transition, five 32-bit words as the window server takes them.
struct WindowTransitionParameters {
    std::int32_t reserved = 0;
    std::uint32_t type = 0;
    std::uint32_t option = 0;
    std::uint32_t windowNumber = 0;
    const float* backgroundColor = nullptr;
};

/// A window-server transition on one window: made, it holds the picture of the window as it is
/// now; invoked, it shows an overlay on the window that goes from that picture to the window's
/// new contents by its kind (flip turns the picture over, fade blends it out, move slides it off
/// in the option's direction, shrink draws it smaller into the window's centre) and then reports
/// its end. The window's own contents are changed by the caller in between.
///
/// The overlay is a widget over the window's widget and exists only while a shown window is on a
/// real screen; headless, the transition runs its timing and reports its end all the same.
/// Main thread only.
class WindowTransition : public Object {
    TV_OBJECT(WindowTransition)
public:
    /// Error codes of `create`, as the window server gives them.
    static constexpr int IllegalArgument = 1001;

    /// A transition of the window, holding its picture, or null with `*error` (when given) set
    /// to `IllegalArgument` when the kind is unknown or the parameters name another window.
    static Ref<WindowTransition> create(Window& window, const WindowTransitionParameters& parameters, int* error);

    const WindowTransitionParameters& parameters() const noexcept { return m_parameters; }
    /// The window's picture when the transition was made.
    const QImage& initialPicture() const noexcept { return m_initialPicture; }
    /// Runs the transition over `seconds` from the main run loop and calls `finished` once at its
    /// end. Invoking a second time does nothing.
    void invoke(float seconds, std::function<void()> finished);
    bool isRunning() const;
    /// 0 until invoked, 1 at the end.
    float progress() const;
    /// Stops a running transition without reporting its end and takes its overlay away.
    void cancel();

protected:
    ~WindowTransition() override;

private:
    class Overlay;
    class Driver;
    WindowTransition(Window& window, const WindowTransitionParameters& parameters, QImage picture);
    void step(float progress);
    void end();

    WeakRef<Window> m_window;
    WindowTransitionParameters m_parameters;
    QImage m_initialPicture;
    Ref<Animation> m_animation;
    std::unique_ptr<Overlay> m_overlay;
    std::function<void()> m_finished;
    bool m_invoked = false;
};
