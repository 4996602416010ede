#pragma once

// Registration of a control with the validator of the window it is in, silently doing nothing
// when it is in no window or one that is not a validator host.

class Control;

void RegisterControl(Control* control);
void UnregisterControl(Control* control);
