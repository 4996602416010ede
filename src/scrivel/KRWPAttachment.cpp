#include "KRWPAttachment.h"

#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "KRUSearchPosition.h"

#include "AttributedStringDrawing.h"

#include <cmath>

TV_DEFINE_CLASS(KRWPAttachment, Object)

Size KRWPAttachment::sizeWithFont(const Font* font, KRWPContainer* container, std::uint32_t charIndex) const
{
    Q_UNUSED(container);
    Q_UNUSED(charIndex);
    const QString text = stringEquivalent();
    return text.isEmpty() ? Size{} : sizeOfStringInFont(text, font);
}

std::vector<Ref<KRWPStorage>> KRWPAttachment::textStorages() const
{
    return {};
}

std::vector<Ref<KRUSearchPosition>> KRWPAttachment::searchPositions() const
{
    return {};
}

Rect KRWPAttachment::frameInContainer(KRWPContainer* container) const
{
    (void)container;
    return Rect::zero();
}

bool KRWPAttachment::containsPoint(const Point& point, KRWPContainer* container) const
{
    return pointInRect(point, frameInContainer(container));
}

Size KRWPAttachment::layoutPartitionAtIndex(std::uint32_t, float*, Size*, KRWPContainer*, Point, Size, bool* hasDataLeft,
                                            bool)
{
    if (hasDataLeft)
        *hasDataLeft = false;
    return Size{};
}

void KRWPAttachment::setTempPosition(Point position)
{
    if (std::isnan(position.x)) {
        KRU_FAIL("Bad temp position");
        return;
    }
    m_tempPosition = position;
}

void KRWPAttachment::updateSmartFieldsAndChangesForPartitionAtIndex(std::uint32_t, std::uint32_t pageIndex)
{
    for (const Ref<KRWPStorage>& text : textStorages()) {
        KRWPController* editor = text ? text->controller() : nullptr;
        KRWPLayoutManager* manager = editor ? editor->firstLayoutManager() : nullptr;
        if (manager)
            manager->updateSmartFieldsAndChangesForRange({0, text->length()}, pageIndex, 0);
    }
}
