#pragma once

#include "KRUAnimationWindowEffect.h"

#include <QString>

/// Changes a numeric key-value property of the window from one value to another.
class KRUPropertyWindowEffect : public KRUAnimationWindowEffect {
    TV_OBJECT(KRUPropertyWindowEffect)
public:
    static Ref<KRUPropertyWindowEffect> changeProperty(const QString& property, Window* window, float from, float to,
        double duration, Object* delegate);
    KRUPropertyWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    QString property() const { return m_property; }
    /// Sets from + (to − from) × value, as a number, for the key on the window.
    void setValue(float value) override;

protected:
    ~KRUPropertyWindowEffect() override = default;

private:
    float m_fromValue = 0;
    float m_toValue = 0;
    QString m_property;
};
