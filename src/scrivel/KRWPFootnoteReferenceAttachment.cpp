#include "KRWPFootnoteReferenceAttachment.h"

#include "KRWPContainer.h"
#include "KRWPStorage.h"

#include "AttributedStringDrawing.h"

TV_DEFINE_CLASS(KRWPFootnoteReferenceAttachment, KRWPAttachment)

QString KRWPFootnoteReferenceAttachment::markString() const
{
    if (mAutoNumber)
        return QString::number(mAutoNumber);
    KRWPStorage* storage = parentStorage();
    if (!storage)
        return QString();
    const std::uint32_t index = storage->footnoteIndexForFootnote(this);
    return index == Range::NotFound ? QString() : QString::number(index + 1);
}

Size KRWPFootnoteReferenceAttachment::sizeWithFont(const Font* font, KRWPContainer* container,
                                                   std::uint32_t charIndex) const
{
    Q_UNUSED(container);
    Q_UNUSED(charIndex);
    const QString mark = markString();
    return mark.isEmpty() ? Size{} : sizeOfStringInFont(mark, font);
}

KRWPContainer* KRWPFootnoteReferenceAttachment::container() const
{
    // The footnote layout manager's array holds the container; the note only follows it.
    return mContainer.lock().get();
}

void KRWPFootnoteReferenceAttachment::setContainer(KRWPContainer* container)
{
    mContainer = WeakRef<KRWPContainer>(container);
}
