#include "KRCAutoValidatingButton.h"

#include "KRCControlRegistration.h"

TV_DEFINE_CLASS(KRCAutoValidatingButton, Button)

Ref<KRCAutoValidatingButton> KRCAutoValidatingButton::create(const Rect& frame)
{
    return makeRef<KRCAutoValidatingButton>(frame);
}

void KRCAutoValidatingButton::viewWillMoveToWindow(Window* newWindow)
{
    UnregisterControl(this);
    Button::viewWillMoveToWindow(newWindow);
}

void KRCAutoValidatingButton::viewDidMoveToWindow()
{
    Button::viewDidMoveToWindow();
    RegisterControl(this);
}
