#pragma once

#include "Geometry.h"
#include "Object.h"

#include <vector>

/// A display, in the toolkit's screen coordinates: y up, the origin at the lower-left corner of
/// the main screen (the first one). The visible frame leaves out what the desktop keeps for
/// itself (panels, docks).
///
/// The screens come from Qt's screens, turned y up, unless set with `setScreens` (tests give
/// screens whose frames and visible frames they choose).
class Screen : public Object {
    TV_OBJECT(Screen)
public:
    static Ref<Screen> make(const Rect& frame, const Rect& visibleFrame);

    /// The screens, the main one first; one screen of 1280 × 800 when Qt reports none.
    static std::vector<Ref<Screen>> screens();
    static Screen* mainScreen();
    /// Replaces the screens; an empty list goes back to Qt's.
    static void setScreens(std::vector<Ref<Screen>> screens);
    /// The screen the rectangle overlaps most, or the main screen when it overlaps none.
    static Screen* screenForRect(const Rect& rect);

    Rect frame() const noexcept { return m_frame; }
    Rect visibleFrame() const noexcept { return m_visibleFrame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    void setVisibleFrame(const Rect& visibleFrame) { m_visibleFrame = visibleFrame; }

protected:
    ~Screen() override = default;

private:
    Screen(const Rect& frame, const Rect& visibleFrame)
        : m_frame(frame)
        , m_visibleFrame(visibleFrame)
    {
    }

    Rect m_frame;
    Rect m_visibleFrame;
};
