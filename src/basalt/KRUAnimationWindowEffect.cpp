#include "KRUAnimationWindowEffect.h"

#include "KRUWindowAnimation.h"

#include "Window.h"

#include "Thread.h"

TV_DEFINE_CLASS(KRUAnimationWindowEffect, KRUWindowEffect)

// The animation's delegate: passes what the animation asks and tells on to the effect.
class KRUAnimationWindowEffect::Relay : public Object, public AnimationDelegate {
public:
    explicit Relay(KRUAnimationWindowEffect* effect) : m_effect(effect) {}

    void animationDidEnd(Animation* animation) override
    {
        if (m_effect)
            m_effect->animationDidEnd(static_cast<KRUWindowAnimation*>(animation));
    }
    bool animationProvidesValueForProgress(Animation*) const override
    {
        return m_effect && m_effect->providesValueForProgress();
    }
    float animationValueForProgress(Animation* animation, float progress) override
    {
        return m_effect ? m_effect->animationValueForProgress(static_cast<KRUWindowAnimation*>(animation), progress)
                        : progress;
    }
    void forget() { m_effect = nullptr; }

protected:
    ~Relay() override = default;

private:
    KRUAnimationWindowEffect* m_effect;
};

Ref<KRUWindowAnimation> KRUAnimationWindowEffect::makeAnimation(double duration)
{
    return KRUWindowAnimation::create(durationForCurrentEvent(duration), AnimationCurve::EaseInOut);
}

KRUAnimationWindowEffect::KRUAnimationWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation)
    : KRUWindowEffect(window, delegate)
    , m_windowID(window ? window->windowNumber() : 0)
    , m_relay(makeRef<Relay>(this))
{
    m_animation = std::move(animation);
    if (!m_animation)
        m_animation = KRUWindowAnimation::create(0, AnimationCurve::EaseInOut);
    m_animation->setAnimationBlockingMode(AnimationBlockingMode::NonblockingThreaded);
    m_animation->setFrameRate(60.0f);
    attach(m_animation.get());
}

KRUAnimationWindowEffect::~KRUAnimationWindowEffect()
{
    // The sub-effects were held for this effect's end, which will not come now.
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects)
        subEffect->dropHold();
    m_relay->forget();
    if (m_animation) {
        m_animation->stopAnimation();
        detach(m_animation.get());
    }
}

void KRUAnimationWindowEffect::attach(KRUWindowAnimation* animation)
{
    animation->setWindowEffect(this);
    animation->setDelegate(m_relay.get());
}

void KRUAnimationWindowEffect::detach(KRUWindowAnimation* animation)
{
    animation->setDelegate(nullptr);
    animation->setWindowEffect(nullptr);
}

KRUWindowEffect* KRUAnimationWindowEffect::prepare()
{
    setProgress(0);
    m_animation->setDuration(m_animation->duration() + additionalDuration());
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects)
        subEffect->prepare();
    return this;
}

void KRUAnimationWindowEffect::invoke()
{
    KRUWindowEffect::invoke();
    m_animation->startAnimation();
}

bool KRUAnimationWindowEffect::stop()
{
    if (!m_animation->isAnimating())
        return false;
    Ref<KRUWindowAnimation> old = m_animation;
    old->stopAnimation();
    // The stopped animation cannot be started again where it stands, so the effect goes on with a
    // fresh copy at the same progress.
    Ref<KRUWindowAnimation> copy = objectCast<KRUWindowAnimation>(old->copy());
    detach(old.get());
    m_animation = copy;
    attach(m_animation.get());
    return true;
}

void KRUAnimationWindowEffect::abort()
{
    if (m_endScheduled)
        return;
    Ref<KRUAnimationWindowEffect> keep = Ref<KRUAnimationWindowEffect>::retain(this);
    Ref<KRUWindowAnimation> animation = m_animation;
    animation->stopAnimation();
    animationDidEnd(animation.get());
    detach(animation.get());
}

void KRUAnimationWindowEffect::animationDidEnd(KRUWindowAnimation*)
{
    if (m_endScheduled)
        return;
    m_endScheduled = true;
    Ref<KRUAnimationWindowEffect> keep = Ref<KRUAnimationWindowEffect>::retain(this);
    performOnMainThread([keep] { keep->done(); }, false);
}

void KRUAnimationWindowEffect::done()
{
    Ref<KRUAnimationWindowEffect> keep = Ref<KRUAnimationWindowEffect>::retain(this);
    KRUWindowEffect::done();
    for (const Ref<KRUAnimationWindowEffect>& subEffect : std::vector(m_subEffects))
        subEffect->done();
}

double KRUAnimationWindowEffect::additionalDuration()
{
    return 0.0;
}

void KRUAnimationWindowEffect::setProgress(float progress)
{
    m_animation->setCurrentProgress(progress);
}

float KRUAnimationWindowEffect::progress() const
{
    return m_animation->currentProgress();
}

void KRUAnimationWindowEffect::_setProgress(float progress)
{
    setValue(m_animation->currentValue());
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects)
        subEffect->setProgress(progress);
}

void KRUAnimationWindowEffect::setInverted(bool inverted)
{
    m_inverted = inverted;
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects)
        subEffect->setInverted(inverted);
}

void KRUAnimationWindowEffect::setSubEffects(std::vector<Ref<KRUAnimationWindowEffect>> subEffects)
{
    if (subEffects == m_subEffects)
        return;
    std::vector<Ref<KRUAnimationWindowEffect>> old = std::exchange(m_subEffects, std::move(subEffects));
    // Sub-effects replaced before their end will never hear `done`; their holds go with them.
    for (const Ref<KRUAnimationWindowEffect>& subEffect : old)
        subEffect->dropHold();
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects) {
        subEffect->setInverted(m_inverted);
        subEffect->holdUntilDone();
    }
}

KRUAnimationWindowEffect* KRUAnimationWindowEffect::subEffectWithID(std::uint32_t effectID)
{
    if (this->effectID() == effectID)
        return this;
    for (const Ref<KRUAnimationWindowEffect>& subEffect : m_subEffects) {
        if (KRUAnimationWindowEffect* found = subEffect->subEffectWithID(effectID))
            return found;
    }
    return nullptr;
}
