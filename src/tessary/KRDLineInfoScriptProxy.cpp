#include "KRDLineInfoScriptProxy.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDShapeInfo.h"

#include "Color.h"
#include "KeyValueCoding.h"
#include "Number.h"

TV_DEFINE_CLASS(KRDLineInfoScriptProxy, KRDDrawableInfoScriptProxy)

namespace {

[[maybe_unused]] const bool gKRDLineInfoScriptProxyAccessors = [] {
    using P = KRDLineInfoScriptProxy;
    KeyValueCoding::addProperty<P>("scriptHeadXPosition", &P::scriptHeadXPosition, &P::setScriptHeadXPosition);
    KeyValueCoding::addProperty<P>("scriptHeadYPosition", &P::scriptHeadYPosition, &P::setScriptHeadYPosition);
    KeyValueCoding::addProperty<P>("scriptTailXPosition", &P::scriptTailXPosition, &P::setScriptTailXPosition);
    KeyValueCoding::addProperty<P>("scriptTailYPosition", &P::scriptTailYPosition, &P::setScriptTailYPosition);
    KeyValueCoding::addProperty<P>("scriptStrokeColor", &P::scriptStrokeColor, &P::setScriptStrokeColor);
    KeyValueCoding::addProperty<P>("scriptStrokeLineWidth", &P::scriptStrokeLineWidth, &P::setScriptStrokeLineWidth);
    return true;
}();

} // namespace

Ref<KRDLineInfoScriptProxy> KRDLineInfoScriptProxy::make()
{
    Ref<KRDLineInfoScriptProxy> proxy = Ref<KRDLineInfoScriptProxy>::adopt(new KRDLineInfoScriptProxy);
    proxy->init();
    return proxy;
}

Ref<Set> KRDLineInfoScriptProxy::initialPropertiesForThisClass() const
{
    static const Ref<Set> keys = KRDKeySet({KRDHeadXProperty, KRDHeadYProperty, KRDTailXProperty, KRDTailYProperty, KRDWidthProperty, KRDPositionXProperty, KRDPositionYProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty});
    return keys;
}

Ref<Object> KRDLineInfoScriptProxy::valueForProperty(const QString& key) const
{
    return p_valueForPropertyWithDefaultStroke(key);
}
