// Which character, label, field or attachment lies under a point of a container.

#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRUTextServices.h"

#include "FourCharCode.h"

namespace {

/// Whether the attachment may be hit: not on hidden text, and not in a paragraph the outliner
/// hides.
bool isShownAt(const KRWPStorage* storage, const KRWPController* controller, std::uint32_t charIndex)
{
    if (storage->hiddenTextAtCharIndex(charIndex))
        return false;
    return !(controller && controller->isOutlinerOn() && storage->paragraphHiddenAtCharIndex(charIndex));
}

} // namespace

std::uint32_t KRWPContainer::pointToCharIndex(Point point, bool pastCenterGoesToNextChar, bool allowNotFound,
                                              KRWPLineFragment** outFragment) const
{
    if (outFragment)
        *outFragment = nullptr;
    if (point.y < m_frameBounds.origin.y)
        return allowNotFound ? Range::NotFound : m_range.location;

    KRWPLineFragment* examined = nullptr;
    KRWPLineFragment* hit = nullptr;
    for (std::uint32_t i = 0; i < m_lines.size() && !hit; ++i) {
        KRWPLineFragment* line = m_lines[i].get();
        examined = line;
        const Rect& bounds = line->boundsRect();
        if (allowNotFound && bounds.minY() > point.y)
            break;
        if (point.y <= bounds.maxY() && point.x <= bounds.maxX()) {
            hit = line;
            break;
        }
        if (i > 0 && bounds.minY() > point.y) {
            // Right of the previous line's end, above this line: the previous line's end.
            KRWPLineFragment* previous = m_lines[i - 1].get();
            const Rect& above = previous->boundsRect();
            examined = previous;
            if (point.x > above.maxX() && point.y <= above.maxY())
                hit = previous;
        }
    }
    std::uint32_t index = Range::NotFound;
    if (hit)
        index = hit->charIndexForPixels(point.x, pastCenterGoesToNextChar, allowNotFound, this);
    if (outFragment)
        *outFragment = examined;
    if (index == Range::NotFound && !allowNotFound)
        return examined ? examined->range().max() : m_range.max();
    return index;
}

std::uint32_t KRWPContainer::pointToCharIndex(Point point, bool allowPastBreak, bool pastCenterGoesToNextChar,
                                              bool allowNotFound, bool* isAtEndOfLine) const
{
    if (isAtEndOfLine)
        *isAtEndOfLine = false;
    std::uint32_t attachmentIndex = Range::NotFound;
    if (pDrawableAttachmentForPoint(point, &attachmentIndex, true))
        return attachmentIndex;

    KRWPLineFragment* line = nullptr;
    const std::uint32_t index = pointToCharIndex(point, pastCenterGoesToNextChar, allowNotFound, &line);
    if (!line || index == Range::NotFound || line->length() == 0 || index != line->range().max())
        return index;
    const KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const bool afterBreak = text && index > 0 && index <= text->length() && KRWPIsLineEndingCharacter(text->characterAtIndex(index - 1));
    // A click right of a paragraph's end goes before its break, so typing extends the paragraph.
    if (afterBreak && !allowPastBreak)
        return index - 1;
    if (isAtEndOfLine)
        *isAtEndOfLine = true;
    return index;
}

std::uint32_t KRWPContainer::charIndexIfPointIsInTrailingGlyph(Point point) const
{
    if (m_lines.empty())
        return Range::NotFound;
    const KRWPLineFragment* line = m_lines[pointToLineIndex(point, false)].get();
    if (line->length() == 0 || line->range().max() == 0)
        return Range::NotFound;
    const std::uint32_t last = line->range().max() - 1;
    return pointInRect(point, line->rectForLineRange({last, 1}, this, true)) ? last : Range::NotFound;
}

KRWPListLabel* KRWPContainer::pointToLabel(Point point, std::uint32_t* outCharIndex) const
{
    if (!pointInRect(point, m_frameBounds))
        return nullptr;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if (!pointInRect(point, line->boundsRect()))
            continue;
        KRWPListLabel* label = line->listLabel();
        if (!label || !label->containsXPosition(point.x, line->boundsRect().origin.x))
            return nullptr;
        if (outCharIndex)
            *outCharIndex = line->startCharIndex();
        return label;
    }
    return nullptr;
}

KRWPSmartField* KRWPContainer::smartFieldAtPoint(Point point) const
{
    return smartFieldAtPoint(point, kSmartFieldTable);
}

KRWPSmartField* KRWPContainer::smartFieldAtPoint(Point point, std::uint32_t attributeTableType) const
{
    KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!text)
        return nullptr;
    const KRWPController* editor = controller();
    const KRUTextServices* services = editor ? editor->services() : nullptr;
    std::uint32_t index = Range::NotFound;
    if (attributeTableType == kSmartFieldTable && services && services->applicationKind() == fourCharCode("QVRN"))
        pointToLabel(point, &index);
    if (index == Range::NotFound)
        index = pointToCharIndex(point, false, false, true, nullptr);
    if (index == Range::NotFound)
        return nullptr;
    return text->smartFieldAtCharIndex(index, attributeTableType, nullptr);
}

KRWPAttachment* KRWPContainer::pFindAttachmentInRange(Range range, Point point, std::uint32_t* outCharIndex,
                                                      bool anchored) const
{
    KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!text)
        return nullptr;
    const Range indexes = text->attachmentRangeForTextRange(range);
    if (indexes.length == 0)
        return nullptr;
    const KRWPController* editor = controller();
    const KRWPSelection* selection = editor ? editor->selection() : nullptr;
    if (selection && selection->rangeCount() == 0)
        selection = nullptr;
    KRWPAttachment* remembered = nullptr;
    // Front-most first: of stacked attachments the later one is drawn on top.
    for (std::uint32_t i = indexes.max(); i-- > indexes.location;) {
        std::uint32_t charIndex = Range::NotFound;
        KRWPAttachment* attachment = objectCast<KRWPAttachment>(text->attachmentAtAttachmentIndex(i, &charIndex));
        if (!attachment || attachment->isAnchored() != anchored)
            continue;
        if (!attachment->containsPoint(point, const_cast<KRWPContainer*>(this)) || !isShownAt(text, editor, charIndex))
            continue;
        if (outCharIndex)
            *outCharIndex = charIndex;
        if (!selection || selection->containsCharacterAtIndex(charIndex) || charIndex < selection->left())
            return attachment;
        remembered = attachment;
    }
    // The index was last set for it: the one with the lowest index.
    return remembered;
}

KRWPAttachment* KRWPContainer::pDrawableAttachmentInRange(Range range, Point point, std::uint32_t* outCharIndex,
                                                          bool anchoredOnly) const
{
    KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!text)
        return nullptr;
    const Range indexes = text->attachmentRangeForTextRange(range);
    const KRWPController* editor = controller();
    for (std::uint32_t i = indexes.max(); i-- > indexes.location;) {
        std::uint32_t charIndex = Range::NotFound;
        KRWPAttachment* attachment = objectCast<KRWPAttachment>(text->attachmentAtAttachmentIndex(i, &charIndex));
        if (!attachment || !dynamic_cast<KRWPDrawableAttachment*>(attachment))
            continue;
        if (anchoredOnly && !attachment->isAnchored())
            continue;
        if (!attachment->containsPoint(point, const_cast<KRWPContainer*>(this)) || !isShownAt(text, editor, charIndex))
            continue;
        if (outCharIndex)
            *outCharIndex = charIndex;
        return attachment;
    }
    return nullptr;
}

KRWPAttachment* KRWPContainer::pDrawableAttachmentForPoint(Point point, std::uint32_t* outCharIndex,
                                                           bool anchoredOnly) const
{
    KRWPAttachment* found = nullptr;
    if (m_anchoredRange.length > 0)
        found = pDrawableAttachmentInRange(m_anchoredRange, point, outCharIndex, anchoredOnly);
    if (found || anchoredOnly)
        return found;
    const Range own = rangeIncludingPartitionedAttachmentAtEnd();
    const bool insideAnchored = m_anchoredRange.length > 0 && own.location >= m_anchoredRange.location
                                && own.end() <= m_anchoredRange.end();
    if (own.length == 0 || insideAnchored)
        return nullptr;
    return pDrawableAttachmentInRange(own, point, outCharIndex, false);
}

KRWPAttachment* KRWPContainer::findAttachmentWithPoint(Point point, std::uint32_t* outCharIndex) const
{
    if (KRWPAttachment* inText = pFindAttachmentInRange(rangeIncludingPartitionedAttachmentAtEnd(), point,
                                                        outCharIndex, false))
        return inText;
    if (m_anchoredRange.length == 0)
        return nullptr;
    return pFindAttachmentInRange(m_anchoredRange, point, outCharIndex, true);
}

KRWPAttachment* KRWPContainer::findNonDeletedAttachmentWithPoint(Point point, std::uint32_t* outCharIndex) const
{
    std::uint32_t charIndex = Range::NotFound;
    KRWPAttachment* attachment = findAttachmentWithPoint(point, &charIndex);
    const KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!attachment || !text || text->deletedTextAtCharIndex(charIndex))
        return nullptr;
    if (outCharIndex)
        *outCharIndex = charIndex;
    return attachment;
}

KRWPAttachment* KRWPContainer::attachmentForDropAtPoint(Point point, std::uint32_t* outCharIndex,
                                                        std::uint32_t* outPartitionIndex) const
{
    if (KRWPAttachment* attachment = pDrawableAttachmentForPoint(point, outCharIndex, false)) {
        if (outPartitionIndex)
            *outPartitionIndex =
                attachment->isPartitioned() ? partitionIndexForAttachment(attachment) : Range::NotFound;
        return attachment;
    }
    const std::uint32_t lineIndex = pointToLineIndex(point, true);
    if (lineIndex == Range::NotFound)
        return nullptr;
    const KRWPLineFragment* line = m_lines[lineIndex].get();
    KRWPAttachment* split = line->partitionedAttachment();
    if (!split)
        return nullptr;
    if (outPartitionIndex)
        *outPartitionIndex = line->partitionIndex();
    if (outCharIndex)
        *outCharIndex = line->startCharIndex();
    return split;
}

std::uint32_t KRWPContainer::partitionIndexForAttachment(const KRWPAttachment* attachment) const
{
    if (!attachment || !attachment->isPartitioned())
        return Range::NotFound;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if (line->partitionedAttachment() == attachment)
            return line->partitionIndex();
    }
    return Range::NotFound;
}
