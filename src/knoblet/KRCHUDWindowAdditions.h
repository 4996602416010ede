#pragma once

// The controls library's addition to every window, used before a pop-over panel fades out.

class Window;

/// Replaces the window's content view by an image view showing a still picture of it, so the
/// window keeps its look while it no longer reacts to input. Nothing without a content view.
void replaceContentViewWithPictureOfContentView(Window& window);
