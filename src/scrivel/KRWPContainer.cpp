#include "KRWPContainer.h"

TV_DEFINE_CLASS(KRWPContainer, Object)

Ref<KRWPContainer> KRWPContainer::make(KRWPFrame* frame)
{
    Ref<KRWPContainer> container = Ref<KRWPContainer>::adopt(new KRWPContainer);
    container->m_frame = frame;
    return container;
}
