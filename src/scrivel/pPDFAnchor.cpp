#include "pPDFAnchor.h"

TV_DEFINE_CLASS(pPDFAnchor, Object)

Ref<pPDFAnchor> pPDFAnchor::initWithName(const QString& name, std::uint32_t position)
{
    Ref<pPDFAnchor> anchor = Ref<pPDFAnchor>::adopt(new pPDFAnchor);
    anchor->mAnchorName = name;
    anchor->mAnchorPosition = position;
    return anchor;
}
