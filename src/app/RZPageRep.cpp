#include "RZPageRep.h"

TV_DEFINE_CLASS(RZPageRep, KRDPageRep)

RZPageRep::RZPageRep(KRDPageInfo* page, KRRCanvas* canvas)
    : KRDPageRep(page, canvas)
{
}

RZPageRep::~RZPageRep() = default;

Ref<RZPageRep> RZPageRep::create(KRDPageInfo* page, KRRCanvas* canvas)
{
    return Ref<RZPageRep>::adopt(new RZPageRep(page, canvas));
}
