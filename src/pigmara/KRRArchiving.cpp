#include "KRRArchiving.h"

#include "KRRShadow.h"

#include "KRArchivingUtils.h"

void KRRInitArchivingClassToElementNameMappings()
{
    KRRShadow::staticClass().setFactory([] { return Ref<Object>(KRRShadow::nullShadow()); });
    kraxmlRegisterClassNamePair(KRRShadow::staticClass(), "shadow");
}
