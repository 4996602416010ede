#pragma once

// Drawing a window through a mesh, as a window server's warp does: the window's picture is
// stretched piece by piece from its own coordinates onto the screen while the window itself is
// hidden. The picture is grabbed when the warp is installed; an empty mesh removes the warp and
// shows the window again.
//
// Window coordinates here count from the window frame's top-left corner, y down; screen
// coordinates count from the top-left corner of the first screen, y down (the window server's
// space). Main thread only.

#include <vector>

class Window;

/// One point of a warp mesh: where it is in the window and where it goes on the screen.
struct WindowWarpPoint {
    float localX = 0;
    float localY = 0;
    float screenX = 0;
    float screenY = 0;
    bool operator==(const WindowWarpPoint&) const = default;
};

/// A row-major grid of width × height points; empty when there is no warp.
struct WindowWarpMesh {
    int width = 0;
    int height = 0;
    std::vector<WindowWarpPoint> points;
    bool isEmpty() const noexcept { return points.empty(); }
};

/// Installs the mesh (width × height points, row by row) on the window, or removes the warp
/// when either dimension is below 2 or there are no points. A window that is shown gets an
/// overlay that draws its grabbed picture through the mesh, and is hidden meanwhile.
void setWindowWarp(Window& window, int width, int height, const WindowWarpPoint* points);
/// The mesh in force on the window; empty when none.
WindowWarpMesh windowWarp(const Window& window);
/// How many meshes were installed on the window since it was made (each new mesh counts, each
/// frame of a warp animation being one), for callers that check a warp was never put on.
unsigned windowWarpInstallCount(const Window& window);
