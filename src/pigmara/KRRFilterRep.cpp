#include "KRRFilterRep.h"

#include "KRRFilterInfo.h"

#include "FilterImage.h"

TV_DEFINE_CLASS(KRRFilterRep, Object)

KRRFilterRep::KRRFilterRep(KRRFilterInfo* filterInfo) : m_filterInfo(Ref<KRRFilterInfo>::retain(filterInfo))
{
}

KRRFilterRep::~KRRFilterRep() = default;
