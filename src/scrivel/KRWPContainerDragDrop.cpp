#include "KRWPContainer.h"

#include "KRWPFrame.h"

#include "KRUDropInfo.h"

#include "AffineTransform.h"

Object* KRWPContainer::dropTargetForDropInfo(KRUDropInfo* dropInfo, const AffineTransform& viewTransform)
{
    const KRWPFrame* frame = wpFrame();
    if (!dropInfo || !frame || !(frame->interactionFlags() & 0x1))
        return nullptr;
    return this;
}
