#include "KRWPFrame.h"

#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRWPFrame, Object)

KRWPFrame::KRWPFrame() = default;

KRWPFrame::~KRWPFrame()
{
    if (m_container)
        m_container->setWPFrame(nullptr);
}

Ref<KRWPFrame> KRWPFrame::make(KRWPLayoutManager* layoutManager, KRWPLayoutStyle* layoutStyle)
{
    Ref<KRWPFrame> frame = Ref<KRWPFrame>::adopt(new KRWPFrame);
    frame->m_container = KRWPContainer::make(frame.get());
    frame->m_container->setLayoutManager(layoutManager);
    frame->m_layoutManager = layoutManager;
    frame->m_layoutStyle = Ref<KRWPLayoutStyle>::retain(layoutStyle);
    return frame;
}

void KRWPFrame::setLayoutStyle(KRWPLayoutStyle* layoutStyle)
{
    m_layoutStyle = Ref<KRWPLayoutStyle>::retain(layoutStyle);
}

KRWPLayoutStyle* KRWPFrame::getLayoutStyle() const
{
    KRWPLayoutStyle* style = m_layoutManager ? m_layoutManager->overrideLayoutStyle() : nullptr;
    if (!style)
        style = m_layoutStyle.get();
    KRU_ASSERT(m_layoutManager && style, "LayoutManager or LayoutStyle not set");
    return style;
}

Range KRWPFrame::rangeIncludingTextPastLastFrame() const
{
    Range range = m_container->characterRange();
    if (!m_layoutManager || m_layoutManager->containers().empty()
        || m_layoutManager->containers().back().get() != m_container.get())
        return range;
    if (KRWPStorage* storage = m_layoutManager->storage()) {
        const std::uint32_t end = storage->length();
        if (end > range.location + range.length)
            range.length = end - range.location;
    }
    return range;
}

KRWPStorage* KRWPFrame::storage() const
{
    return m_layoutManager ? m_layoutManager->storage() : nullptr;
}
