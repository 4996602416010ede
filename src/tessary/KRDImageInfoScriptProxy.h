#pragma once

#include "KRDDrawableInfoScriptProxy.h"

/// The scripting side of an image: its fill colour and its stroke colour and width. Unattached, the keys are the
/// geometry, aspect-lock, fill, stroke, shadow and opacity keys; a stroke can be read and changed before one was
/// set.
class KRDImageInfoScriptProxy : public KRDDrawableInfoScriptProxy {
    TV_OBJECT(KRDImageInfoScriptProxy)
public:
    static Ref<KRDImageInfoScriptProxy> make();
    Ref<Set> initialPropertiesForThisClass() const override;
    /// Unattached, a missing stroke is answered as a new stroke of the defaults.
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRDDrawableInfoScriptProxy::valueForProperty;

    Ref<Color> scriptFillColor() const { return p_scriptFillColor(); }
    void setScriptFillColor(Ref<Color> color) { p_setScriptFillColor(std::move(color)); }
    Ref<Color> scriptStrokeColor() const { return p_scriptStrokeColor(); }
    void setScriptStrokeColor(Ref<Color> color) { p_setScriptStrokeColor(std::move(color)); }
    Ref<Object> scriptStrokeLineWidth() const { return p_scriptStrokeLineWidth(); }
    void setScriptStrokeLineWidth(Ref<Number> width) { p_setScriptStrokeLineWidth(std::move(width)); }

protected:
    KRDImageInfoScriptProxy() = default;
    ~KRDImageInfoScriptProxy() override = default;
    QString kindName() const override { return QStringLiteral("Image"); }
};
