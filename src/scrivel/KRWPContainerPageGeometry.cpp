// Where a container lies on its page.

#include "KRWPContainer.h"

#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPStorage.h"

#include "AffineTransform.h"

std::uint32_t KRWPContainer::findPageIndex() const
{
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const int kind = storage ? storage->wpKind() : KRWPStorageKindUnclassified;
    if (kind == KRWPStorageKindBody)
        return m_pageIndex;
    if ((kind == KRWPStorageKindHeader || kind == KRWPStorageKindTextBox || kind == KRWPStorageKindCell) && m_delegate) {
        const std::uint32_t number = m_delegate->pageNumberForContainer(const_cast<KRWPContainer*>(this));
        if (number != 0 && number != Range::NotFound)
            return number - 1;
    }
    return Range::NotFound;
}

Rect KRWPContainer::pageRectForRect(const Rect& rect, const KRYChange* change) const
{
    (void)change;
    if (!m_frame)
        return rect;
    return transformRect(m_frame->transform(), rect);
}
