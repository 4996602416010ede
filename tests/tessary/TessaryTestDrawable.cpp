#include "TessaryTestDrawable.h"

#include "KRDAffineGeometry.h"

#include "KRArchivingUtils.h"

#include "BezierPath.h"
#include "MutableSet.h"
#include "String.h"

#include <mutex>


TV_DEFINE_CLASS(TessaryTestDrawable, KRDDrawableInfo)


Ref<TessaryTestDrawable> TessaryTestDrawable::make(const KRDAffineGeometry* geometry)
{
    Ref<TessaryTestDrawable> drawable = Ref<TessaryTestDrawable>::adopt(new TessaryTestDrawable);
    drawable->initWithGeometry(geometry, nullptr);
    return drawable;
}

void TessaryTestDrawable::registerArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<TessaryTestDrawable>::adopt(new TessaryTestDrawable)); });
        kraxmlRegisterClassNamePair(staticClass(), "test-drawable");
    });
}

Ref<Set> TessaryTestDrawable::inspectableProperties() const
{
    Ref<MutableSet> keys = objectCast<MutableSet>(geometryProperties()->mutableCopy());
    for (const QString& key : {KRWPHyperlinkURLProperty(), KRDStrokeProperty, KRDShadowProperty, KRWPExternalTextWrapProperty()})
        keys->addObject(str(key));
    return keys;
}

Ref<Object> TessaryTestDrawable::valueForProperty(const QString& key) const
{
    if (Ref<Object> value = m_values->objectForKey(str(key).get()))
        return value;
    return KRDDrawableInfo::valueForProperty(key);
}

void TessaryTestDrawable::setStyleValue(const QString& key, Ref<Object> value)
{
    if (value)
        m_values->setObject(value, key);
    else
        m_values->removeObjectForKey(str(key).get());
    sendChangeNotificationForProperty(key);
}

Ref<BezierPath> TessaryTestDrawable::buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects)
{
    ++builds;
    return KRDDrawableInfo::buildExteriorWrapPathWithParameters(settings, selfIntersects);
}

