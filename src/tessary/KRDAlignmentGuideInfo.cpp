#include "KRDAlignmentGuideInfo.h"

TV_DEFINE_CLASS(KRDAlignmentGuideInfo, Object)

Ref<KRDAlignmentGuideInfo> KRDAlignmentGuideInfo::make()
{
    return Ref<KRDAlignmentGuideInfo>::adopt(new KRDAlignmentGuideInfo);
}
