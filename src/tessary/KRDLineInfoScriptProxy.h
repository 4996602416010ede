#pragma once

#include "KRDDrawableInfoScriptProxy.h"
#include "KRDShapeInfo.h"

/// The scripting side of a line shape: its head and tail positions and its stroke colour and width. Unattached, the
/// keys are the head, tail, width, position, flip, angle, fill, stroke, shadow and opacity keys (a line has no
/// height); a stroke can be read and changed before one was set.
class KRDLineInfoScriptProxy : public KRDDrawableInfoScriptProxy {
    TV_OBJECT(KRDLineInfoScriptProxy)
public:
    static Ref<KRDLineInfoScriptProxy> make();
    Ref<Set> initialPropertiesForThisClass() const override;
    /// Unattached, a missing stroke is answered as a new stroke of the defaults.
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRDDrawableInfoScriptProxy::valueForProperty;

    Ref<Object> scriptHeadXPosition() const { return valueForProperty(KRDHeadXProperty); }
    void setScriptHeadXPosition(Ref<Object> x) { setScriptValue(std::move(x), KRDHeadXProperty, kindName()); }
    Ref<Object> scriptHeadYPosition() const { return valueForProperty(KRDHeadYProperty); }
    void setScriptHeadYPosition(Ref<Object> y) { setScriptValue(std::move(y), KRDHeadYProperty, kindName()); }
    Ref<Object> scriptTailXPosition() const { return valueForProperty(KRDTailXProperty); }
    void setScriptTailXPosition(Ref<Object> x) { setScriptValue(std::move(x), KRDTailXProperty, kindName()); }
    Ref<Object> scriptTailYPosition() const { return valueForProperty(KRDTailYProperty); }
    void setScriptTailYPosition(Ref<Object> y) { setScriptValue(std::move(y), KRDTailYProperty, kindName()); }
    Ref<Color> scriptStrokeColor() const { return p_scriptStrokeColor(); }
    void setScriptStrokeColor(Ref<Color> color) { p_setScriptStrokeColor(std::move(color)); }
    Ref<Object> scriptStrokeLineWidth() const { return p_scriptStrokeLineWidth(); }
    void setScriptStrokeLineWidth(Ref<Number> width) { p_setScriptStrokeLineWidth(std::move(width)); }

protected:
    KRDLineInfoScriptProxy() = default;
    ~KRDLineInfoScriptProxy() override = default;
    QString kindName() const override { return QStringLiteral("Line"); }
};
