#include "KRDDrawableConfiguration.h"

TV_DEFINE_CLASS(KRDDrawableConfiguration, Object)

KRDDrawableConfiguration& KRDDrawableConfiguration::sharedDrawableConfiguration()
{
    // Kept for the life of the process.
    static KRDDrawableConfiguration* shared = Ref<KRDDrawableConfiguration>::adopt(new KRDDrawableConfiguration).leak();
    return *shared;
}
