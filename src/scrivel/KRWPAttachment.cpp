#include "KRWPAttachment.h"

#include "KRWPStorage.h"

#include "KRUSearchPosition.h"

#include "AttributedStringDrawing.h"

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
