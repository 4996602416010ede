#include "KRUCGWindowEffect.h"

#include "KRULog.h"

#include "View.h"
#include "Window.h"
#include "WindowTransition.h"

#include <atomic>

TV_DEFINE_CLASS(KRUCGWindowEffect, KRUWindowEffect)

namespace {

std::atomic<std::uint32_t> cgWindowEffectNextHandle{0};

} // namespace

Ref<KRUCGWindowEffect> KRUCGWindowEffect::create(Window* window, Object* delegate,
    const CGSTransitionParams& parameters, double duration)
{
    Ref<KRUCGWindowEffect> effect = makeRef<KRUCGWindowEffect>(window, delegate, duration);
    if (!window || !effect->setUpTransition(parameters))
        return nullptr;
    return effect;
}

KRUCGWindowEffect::KRUCGWindowEffect(Window* window, Object* delegate, double duration)
    : KRUWindowEffect(window, delegate)
    , m_duration(float(durationForCurrentEvent(duration)))
{
}

KRUCGWindowEffect::~KRUCGWindowEffect()
{
    if (m_transition)
        m_transition->cancel();
}

bool KRUCGWindowEffect::setUpTransition(const CGSTransitionParams& parameters)
{
    WindowTransitionParameters request;
    request.reserved = parameters.reserved;
    request.type = parameters.type;
    request.option = parameters.option;
    request.windowNumber = parameters.windowNumber;
    request.backgroundColor = parameters.backgroundColor;
    int error = 0;
    m_transition = WindowTransition::create(*window(), request, &error);
    if (!m_transition) {
        KRULog(1, "CGSNewTransition failed %d", error);
        return false;
    }
    setEffectID(++cgWindowEffectNextHandle);
    return true;
}

CGSTransitionParams KRUCGWindowEffect::parametersFor(const Window& window, std::uint32_t type, std::uint32_t option)
{
    CGSTransitionParams parameters;
    parameters.type = type;
    parameters.option = option;
    parameters.windowNumber = std::uint32_t(window.windowNumber());
    return parameters;
}

void KRUCGWindowEffect::installNewContent(Window* window, View* newContentView)
{
    if (!window || !newContentView)
        return;
    window->setContentView(newContentView);
    window->display();
}

void KRUCGWindowEffect::invoke()
{
    KRUWindowEffect::invoke();
    if (!m_transition) {
        done();
        return;
    }
    WeakRef<KRUCGWindowEffect> weak(this);
    m_transition->invoke(m_duration, [weak] {
        if (Ref<KRUCGWindowEffect> effect = weak.lock())
            effect->transitionFinished();
    });
}

void KRUCGWindowEffect::transitionFinished()
{
    Ref<KRUCGWindowEffect> keep = Ref<KRUCGWindowEffect>::retain(this);
    if (m_transition)
        m_transition->cancel();
    done();
}
