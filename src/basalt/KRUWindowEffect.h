#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <cstdint>

class Dictionary;
class Window;

/// An effect that animates a whole window. The caller makes it with a class factory of a
/// subclass, prepares it, invokes it and forgets it: from `invoke` the effect keeps itself alive
/// until `done`, which tells the delegate (`KRUWindowEffectDelegate`) and lets go.
///
/// Windows change on the main thread only, as the toolkit here allows no other; every effect
/// runs there.
class KRUWindowEffect : public Object {
    TV_OBJECT(KRUWindowEffect)
public:
    /// The window is retained; the delegate is not.
    KRUWindowEffect(Window* window, Object* delegate);

    virtual KRUWindowEffect* prepare() { return this; }
    /// The effect holds itself until `done`.
    virtual void invoke();
    virtual void abort() {}
    /// Tells the delegate (when it has the delegate side) and lets go of the hold `invoke` took.
    virtual void done();

    std::uint32_t effectID() const noexcept { return m_effectID; }
    void setEffectID(std::uint32_t effectID) { m_effectID = effectID; }
    Dictionary* userInfo() const noexcept { return m_userInfo.get(); }
    void setUserInfo(Dictionary* userInfo);
    Window* window() const noexcept { return m_window.get(); }
    Object* delegate() const;

    /// The factories' slow motion: four times the duration when the application's current event
    /// has the Shift key down.
    static double durationForCurrentEvent(double duration);

protected:
    ~KRUWindowEffect() override;
    /// Keeps the effect alive until one more `done`.
    void holdUntilDone();
    /// Lets go of one hold without telling the delegate.
    void dropHold();

private:
    WeakRef<Object> m_delegate;
    std::uint32_t m_effectID = 0;
    Ref<Window> m_window;
    Ref<Dictionary> m_userInfo;
    unsigned m_holds = 0;
    Ref<KRUWindowEffect> m_self;
};
