#include "KRUWindowEffect.h"

#include "KRUWindowEffectDelegate.h"

#include "Application.h"
#include "Event.h"
#include "Window.h"

#include "Dictionary.h"

TV_DEFINE_CLASS(KRUWindowEffect, Object)

KRUWindowEffect::KRUWindowEffect(Window* window, Object* delegate)
    : m_delegate(delegate)
    , m_window(Ref<Window>::retain(window))
{
}

KRUWindowEffect::~KRUWindowEffect() = default;

void KRUWindowEffect::invoke()
{
    holdUntilDone();
}

void KRUWindowEffect::done()
{
    Ref<KRUWindowEffect> keep = Ref<KRUWindowEffect>::retain(this);
    if (auto* side = dynamic_cast<KRUWindowEffectDelegate*>(delegate()))
        side->windowEffectDidTerminate(this);
    dropHold();
}

void KRUWindowEffect::holdUntilDone()
{
    if (m_holds++ == 0)
        m_self = Ref<KRUWindowEffect>::retain(this);
}

void KRUWindowEffect::dropHold()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    // The effect may go with this; nothing runs after it.
    Ref<KRUWindowEffect> self = std::move(m_self);
}

void KRUWindowEffect::setUserInfo(Dictionary* userInfo)
{
    if (userInfo != m_userInfo.get())
        m_userInfo = Ref<Dictionary>::retain(userInfo);
}

Object* KRUWindowEffect::delegate() const
{
    return m_delegate.lock().get();
}

double KRUWindowEffect::durationForCurrentEvent(double duration)
{
    Application* application = Application::existing();
    Event* event = application ? application->currentEvent() : nullptr;
    if (event && (event->modifierFlags() & ModifierFlag::Shift))
        return duration * 4.0;
    return duration;
}
