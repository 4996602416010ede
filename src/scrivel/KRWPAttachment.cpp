#include "KRWPAttachment.h"

#include "KRWPStorage.h"

#include "KRUSearchPosition.h"

TV_DEFINE_CLASS(KRWPAttachment, Object)

std::vector<Ref<KRWPStorage>> KRWPAttachment::textStorages() const
{
    return {};
}

std::vector<Ref<KRUSearchPosition>> KRWPAttachment::searchPositions() const
{
    return {};
}
