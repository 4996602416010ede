#pragma once

#include "Object.h"

#include <QString>

class KRSStyle;

/// A style's own value of one property, saved so that it can be put back: a change made to a
/// style for one purpose (writing for an older reader) is undone with it afterwards.
class KRDStylePropertyValue : public Object {
    TV_OBJECT(KRDStylePropertyValue)
public:
    /// Keeps the style, the key and the style's own value of it now (derived for a derived key).
    static Ref<KRDStylePropertyValue> create(KRSStyle* style, const QString& property);

    KRSStyle* style() const noexcept { return m_style.get(); }
    QString property() const { return m_property; }
    /// The saved value, or null when the style had none of its own.
    Object* value() const noexcept { return m_value.get(); }

    /// Sets the saved value again, or removes the style's own value when there was none.
    void restoreValue();

protected:
    KRDStylePropertyValue(KRSStyle* style, const QString& property);
    ~KRDStylePropertyValue() override;

private:
    Ref<KRSStyle> m_style;
    QString m_property;
    Ref<Object> m_value;
};
