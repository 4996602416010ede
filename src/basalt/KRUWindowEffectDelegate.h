#pragma once

class KRUWindowEffect;

/// What a window effect's delegate hears. A delegate is any object; the effect finds this side of
/// it with a cast and tells one without it nothing.
class KRUWindowEffectDelegate {
public:
    virtual ~KRUWindowEffectDelegate() = default;
    /// The effect has finished; told once, on the main thread.
    virtual void windowEffectDidTerminate(KRUWindowEffect* effect) = 0;
};
