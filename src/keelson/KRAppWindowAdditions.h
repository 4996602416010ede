#pragma once

// Additions to the toolkit's window for the application's "make every window perform" call,
// which stops at the first window that answers an object: with the first, the call answers the
// frontmost visible window; with the second, every window is asked to close.

class Window;

/// The window itself when it is visible, else null.
Window* isVisibleWithObjectReturnValue(Window& window);
/// Sends the window `performClose` with no sender and answers null.
Window* performCloseWithObjectReturnValue(Window& window);
/// Puts the two additions in the window class's method table ("isVisibleWithObjectReturnValue",
/// "performCloseWithObjectReturnValue"); once per process.
void KRAppRegisterWindowAdditions();
