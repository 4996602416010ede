#include "WindowWarp.h"

#include "Window.h"

#include <gtest/gtest.h>

TEST(WindowWarpTest, InstallsReplacesAndRemovesTheMesh)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 80), WindowStyle::Titled);
    EXPECT_TRUE(windowWarp(*window).isEmpty());
    EXPECT_EQ(windowWarpInstallCount(*window), 0u);

    const WindowWarpPoint points[4] = {
        {0, 0, 10, 20}, {100, 0, 60, 20}, {0, 80, 10, 60}, {100, 80, 60, 60},
    };
    setWindowWarp(*window, 2, 2, points);
    WindowWarpMesh mesh = windowWarp(*window);
    EXPECT_EQ(mesh.width, 2);
    EXPECT_EQ(mesh.height, 2);
    ASSERT_EQ(mesh.points.size(), 4u);
    EXPECT_EQ(mesh.points[3], points[3]);
    setWindowWarp(*window, 2, 2, points);
    EXPECT_EQ(windowWarpInstallCount(*window), 2u);

    // Dimensions below two or no points remove the warp, and a removal counts as no install.
    setWindowWarp(*window, 1, 4, points);
    EXPECT_TRUE(windowWarp(*window).isEmpty());
    setWindowWarp(*window, 2, 2, nullptr);
    EXPECT_TRUE(windowWarp(*window).isEmpty());
    EXPECT_EQ(windowWarpInstallCount(*window), 2u);

    // Other windows keep their own state.
    Ref<Window> other = Window::create(Rect::makeXYWH(0, 0, 10, 10), WindowStyle::Titled);
    EXPECT_EQ(windowWarpInstallCount(*other), 0u);
}
