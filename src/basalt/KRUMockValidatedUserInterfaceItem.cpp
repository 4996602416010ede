#include "KRUMockValidatedUserInterfaceItem.h"

TV_DEFINE_CLASS(KRUMockValidatedUserInterfaceItem, Object)

Ref<KRUMockValidatedUserInterfaceItem> KRUMockValidatedUserInterfaceItem::create(Selector action, int tag)
{
    return makeRef<KRUMockValidatedUserInterfaceItem>(action, tag);
}

KRUMockValidatedUserInterfaceItem::KRUMockValidatedUserInterfaceItem(Selector action, int tag)
    : m_action(action)
    , m_tag(tag)
{
}
