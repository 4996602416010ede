#include "KRCPopUpButton.h"

#include "Event.h"
#include "Image.h"
#include "MenuItem.h"

#include "RunLoop.h"
#include "Timer.h"

TV_DEFINE_CLASS(KRCPopUpButton, PopUpButton)

Ref<KRCPopUpButton> KRCPopUpButton::create(const Rect& frame, bool pullsDown)
{
    return makeRef<KRCPopUpButton>(frame, pullsDown);
}

KRCPopUpButton::~KRCPopUpButton()
{
    if (m_buttonTimer)
        m_buttonTimer->invalidate();
}

void KRCPopUpButton::showOnFace(Image* image)
{
    if (MenuItem* face = itemAtIndex(0))
        face->setImage(image);
    setNeedsDisplay(true);
}

void KRCPopUpButton::setNormalImage(Image* image)
{
    m_normalImage = Ref<Image>::retain(image);
}

void KRCPopUpButton::setDisabledImage(Image* image)
{
    m_disabledImage = Ref<Image>::retain(image);
}

void KRCPopUpButton::setHighlightImage(Image* image)
{
    m_highlightImage = Ref<Image>::retain(image);
}

void KRCPopUpButton::setEnabled(bool enabled)
{
    m_enabledOverride = enabled;
    showOnFace(enabled ? m_normalImage.get() : m_disabledImage.get());
}

void KRCPopUpButton::mouseDown(Event* event)
{
    if (m_disableQuickClickBehavior) {
        if (isEnabled())
            PopUpButton::mouseDown(event);
        return;
    }
    if (!isEnabled() || !event)
        return;
    showOnFace(m_highlightImage.get());
    m_pressEvent = Ref<Event>::retain(event);
    if (m_buttonTimer)
        m_buttonTimer->invalidate();
    WeakRef<KRCPopUpButton> weak(this);
    m_buttonTimer = Timer::create(kHoldDelay, false, [weak](Timer&) {
        if (Ref<KRCPopUpButton> button = weak.lock())
            button->showMenu();
    });
    RunLoop::current().addTimer(m_buttonTimer, RunLoopMode::Default);
}

void KRCPopUpButton::showMenu()
{
    Ref<KRCPopUpButton> keep = Ref<KRCPopUpButton>::retain(this);
    Ref<Event> press = m_pressEvent;
    m_buttonTimer = nullptr;
    m_pressEvent = nullptr;
    // The toolkit's own press opens the menu, whatever the button's own enabled flag says.
    PopUpButton::mouseDown(press.get());
    if (isEnabled())
        showOnFace(m_normalImage.get());
}

void KRCPopUpButton::mouseUp(Event* event)
{
    if (m_disableQuickClickBehavior) {
        if (isEnabled())
            PopUpButton::mouseUp(event);
        return;
    }
    if (isEnabled())
        showOnFace(m_normalImage.get());
    if (!m_buttonTimer)
        return;
    m_buttonTimer->invalidate();
    m_buttonTimer = nullptr;
    m_pressEvent = nullptr;
    if (m_owner)
        m_owner->popUpButtonDidQuickClick(this);
}
