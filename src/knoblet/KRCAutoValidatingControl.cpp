#include "KRCAutoValidatingControl.h"

#include "KRCControlRegistration.h"

TV_DEFINE_CLASS(KRCAutoValidatingControl, Control)

Ref<KRCAutoValidatingControl> KRCAutoValidatingControl::create(const Rect& frame)
{
    return makeRef<KRCAutoValidatingControl>(frame);
}

void KRCAutoValidatingControl::viewWillMoveToWindow(Window* newWindow)
{
    UnregisterControl(this);
    Control::viewWillMoveToWindow(newWindow);
}

void KRCAutoValidatingControl::viewDidMoveToWindow()
{
    Control::viewDidMoveToWindow();
    RegisterControl(this);
}
