#include "KRXNullTexturedDrawable.h"

#include "Exception.h"
#include "Format.h"

TV_DEFINE_CLASS(KRXNullTexturedDrawable, KRXTexturedDrawable)

Ref<KRXNullTexturedDrawable> KRXNullTexturedDrawable::createWithSize(Size size)
{
    return Ref<KRXNullTexturedDrawable>::adopt(new KRXNullTexturedDrawable(size));
}

Point KRXNullTexturedDrawable::center() const
{
    const Rect bounds = boundingRect();
    return Point::make(bounds.midX(), bounds.midY());
}

void KRXNullTexturedDrawable::raiseNoSingleTexture() const
{
    raiseException(ExceptionName::Generic,
                   formatted("%@: -singleTextureName called when -hasSingleTexture == NO",
                             Ref<Object>::retain(const_cast<KRXNullTexturedDrawable*>(this))));
}

unsigned KRXNullTexturedDrawable::singleTextureName()
{
    raiseNoSingleTexture();
}

unsigned KRXNullTexturedDrawable::singleTextureTarget()
{
    raiseNoSingleTexture();
}
