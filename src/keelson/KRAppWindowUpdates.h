#pragma once

// Suspension of automatic window redrawing while a long operation runs under the progress
// panel. Suspensions do not nest: a second suspend ends the first. The user default
// "DoNotSuspendWindows" switches both calls off. Main thread only.

class Window;

/// Switches automatic display off for every window but the excepted one (null: the shared
/// non-cancelable progress panel's window), remembering each window's setting.
void KRAppSuspendWindowUpdates(Window* except);
/// Gives the suspended windows other than the excepted one their settings back.
void KRAppResumeWindowUpdates(Window* except);
/// Whether a suspension is in force.
bool KRAppWindowUpdatesAreSuspended();
