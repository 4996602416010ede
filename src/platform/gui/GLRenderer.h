#pragma once

#include <optional>
#include <vector>

// Renderer queries: which GL renderers drive a display, how much video memory each has and
// whether it is accelerated, and which renderer the current context runs on.
//
// Displays are the screens of the X display the application is connected to, numbered from 0.
// The answers come from GLX_MESA_query_renderer; a driver or platform without it (the offscreen
// platform, EGL) answers no renderers, so callers see 0 video memory and no acceleration.

struct GLRendererDescription {
    unsigned deviceID = 0;
    /// Megabytes, as the driver reports them.
    unsigned videoMemoryMegabytes = 0;
    bool accelerated = false;
};

/// The number of displays (at most `limit`); 0 when there is no X display.
int glActiveDisplayCount(int limit);
/// The renderers of the display, or nothing when the query fails (no such display, no extension).
std::optional<std::vector<GLRendererDescription>> glRenderersForDisplay(int display);
/// The device identifier of the renderer behind the current context; 0 without a current
/// context or without the extension.
long glCurrentRendererID();
