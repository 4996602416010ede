#include "KRDMediaStreamImageEntryInfo.h"

#include "KRRImageBinary.h"

#include "KRSStyle.h"

TV_DEFINE_CLASS(KRDMediaStreamImageEntryInfo, KRDMediaStreamEntryInfo)

KRDMediaStreamImageEntryInfo::~KRDMediaStreamImageEntryInfo() = default;

Ref<KRDMediaStreamImageEntryInfo> KRDMediaStreamImageEntryInfo::initWithImageBinary(KRRImageBinary* binary,
                                                                                    KRSStyle* layoutStyle,
                                                                                    KRSStyle* paragraphStyle,
                                                                                    KREDataManager* dataManager)
{
    Q_UNUSED(dataManager);
    if (!binary)
        return nullptr;
    Ref<KRDMediaStreamImageEntryInfo> entry = Ref<KRDMediaStreamImageEntryInfo>::adopt(new KRDMediaStreamImageEntryInfo);
    entry->mImageBinary = Ref<KRRImageBinary>::retain(binary);
    entry->mLayoutStyle = Ref<KRSStyle>::retain(layoutStyle);
    entry->mParagraphStyle = Ref<KRSStyle>::retain(paragraphStyle);
    return entry;
}
