#include "KRXAnimationPlugin.h"

#include "KRXAnimationHost.h"
#include "KRXTexturedDrawable.h"

#include "Array.h"
#include "Dictionary.h"
#include "Number.h"

TV_DEFINE_CLASS(KRXAnimationPlugin, Object)

namespace {

int krxPluginIntAttribute(KRXAnimationHost* host, const QString& key)
{
    Dictionary* attributes = host ? host->attributes() : nullptr;
    if (!attributes)
        return 0;
    auto* number = objectCast<Number>(attributes->objectForKey(key).get());
    return number ? number->intValue() : 0;
}

} // namespace

int KRXAnimationPlugin::storedDirection() const
{
    return krxPluginIntAttribute(mHost, QStringLiteral("direction"));
}

int KRXAnimationPlugin::storedAnimationType() const
{
    return krxPluginIntAttribute(mHost, QStringLiteral("animationType"));
}

KRXSessionContext* KRXAnimationPlugin::session() const
{
    return mHost ? mHost->sessionContext() : nullptr;
}

Rect KRXAnimationPlugin::destinationRect() const
{
    return mHost ? mHost->destinationRect() : Rect();
}

KRXTexturedDrawable* KRXAnimationPlugin::imageAt(Array* images, std::size_t index)
{
    if (!images || index >= images->count())
        return nullptr;
    return dynamic_cast<KRXTexturedDrawable*>(images->objectAtIndex(index).get());
}

std::size_t KRXAnimationPlugin::imageCount(Array* images)
{
    return images ? images->count() : 0;
}
