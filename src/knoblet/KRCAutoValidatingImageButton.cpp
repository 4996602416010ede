#include "KRCAutoValidatingImageButton.h"

#include "KRCControlRegistration.h"

TV_DEFINE_CLASS(KRCAutoValidatingImageButton, KRCImageButton)

Ref<KRCAutoValidatingImageButton> KRCAutoValidatingImageButton::create(const Rect& frame)
{
    return makeRef<KRCAutoValidatingImageButton>(frame);
}

void KRCAutoValidatingImageButton::viewWillMoveToWindow(Window* newWindow)
{
    UnregisterControl(this);
    KRCImageButton::viewWillMoveToWindow(newWindow);
}

void KRCAutoValidatingImageButton::viewDidMoveToWindow()
{
    KRCImageButton::viewDidMoveToWindow();
    RegisterControl(this);
}
