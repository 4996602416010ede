#pragma once

#include "KRDScriptProxyObject.h"

#include "Color.h"
#include "Number.h"

/// The scripting side of any drawable: size, position, flips, angle, opacity and the locked flag,
/// each read and written by key-value coding under the accessor's name ("scriptWidth",
/// "setScriptWidth:"). Setters refuse a redlined or locked drawable with
/// NSInvalidArgumentException and leave it unchanged. Unattached, the keys are the graphic
/// style's and the locked flag is the proxy's own.
class KRDDrawableInfoScriptProxy : public KRDScriptProxyObject {
    TV_OBJECT(KRDDrawableInfoScriptProxy)
public:
    static Ref<KRDDrawableInfoScriptProxy> make();
    Ref<Set> initialPropertiesForThisClass() const override;

    bool isLocked() const;
    void setIsLocked(bool locked);
    /// The drawable's flag when attached to one; otherwise false.
    bool isRedlined() const;

    bool scriptIsLocked() const { return isLocked(); }
    void setScriptIsLocked(bool locked) { setIsLocked(locked); }
    Ref<Object> scriptWidth() const;
    void setScriptWidth(Ref<Object> width);
    Ref<Object> scriptHeight() const;
    void setScriptHeight(Ref<Object> height);
    Ref<Object> scriptXPosition() const;
    void setScriptXPosition(Ref<Object> x);
    Ref<Object> scriptYPosition() const;
    void setScriptYPosition(Ref<Object> y);
    /// False without a value.
    bool scriptHorizontalFlip() const;
    void setScriptHorizontalFlip(bool flip);
    bool scriptVerticalFlip() const;
    void setScriptVerticalFlip(bool flip);
    bool scriptAspectRatioLocked() const;
    Ref<Object> scriptAngle() const;
    void setScriptAngle(Ref<Object> angle);
    Ref<Object> scriptOpacity() const;
    void setScriptOpacity(Ref<Object> opacity);

protected:
    KRDDrawableInfoScriptProxy() = default;
    ~KRDDrawableInfoScriptProxy() override = default;

    /// The word the refusals of the accessors a kind of drawable adds begin with ("Shape").
    virtual QString kindName() const { return QStringLiteral("Drawable"); }
    /// The two refusals of every scriptable setter: "<kind> is redlined." and "<kind> is locked.".
    void checkChangeable(const QString& kind) const;
    /// The boolean of the key's value; false without one.
    bool boolForProperty(const QString& key) const;
    /// The refusals under the kind's name, then the key's value set.
    void setScriptValue(Ref<Object> value, const QString& key, const QString& kind = QStringLiteral("Drawable"));

    // What shapes, lines and images add.

    /// The fill when it is a colour, else none.
    Ref<Color> p_scriptFillColor() const;
    void p_setScriptFillColor(Ref<Color> color);
    Ref<Color> p_scriptStrokeColor() const;
    void p_setScriptStrokeColor(Ref<Color> color);
    /// The stroke's width as a float number; none without a stroke.
    Ref<Object> p_scriptStrokeLineWidth() const;
    /// A width below 0, above 99 or not a number raises NSRangeException "Argument out of
    /// range." before anything changes.
    void p_setScriptStrokeLineWidth(Ref<Number> width);
    /// For proxies whose stroke can be read before one was set: unattached, a missing stroke is
    /// answered as a new default one.
    Ref<Object> p_valueForPropertyWithDefaultStroke(const QString& key) const;

private:
    bool m_isLocked = false;
};
