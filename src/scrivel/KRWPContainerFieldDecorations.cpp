#include "KRWPContainer.h"

#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPStorage.h"

#include "GraphicsContext.h"

#include <algorithm>

// Field backgrounds and outlines need each field kind's colours for the drawing state, which
// the fields do not give yet, so those layers draw nothing; PDF links and anchors are drawn.

void KRWPContainer::pDrawFieldBackgroundsWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawFieldStrokesWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawFramedFieldsForCurrentSelectionWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawPDFLinksWithDrawingState(KRWPDrawingState* state)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    if (!storage || !context || context->drawsToScreen())
        return;
    KRRCanvas* canvas = state ? state->mCanvas : nullptr;

    // Links: each line's part of a linking field, given from the field's start.
    if (Ref<KRWPSmartFieldEnumerator> fields = KRWPSmartFieldEnumerator::create(storage, m_range)) {
        Range fieldRange;
        while (KRWPSmartField* field = fields->nextSmartFieldAndRange(&fieldRange)) {
            if (fieldRange.isEmpty() || !field->respondsToDrawPDFLinkForRange())
                continue;
            for (const Ref<KRWPLineFragment>& line : m_lines) {
                const Range part = intersectionRange(line->range(), fieldRange);
                if (part.isEmpty())
                    continue;
                const Rect rect = line->rectForLineRange(part, this, true);
                field->drawPDFLinkForRange(Range{part.location - fieldRange.location, part.length}, rect, canvas);
            }
        }
    }

    // Anchors: a named destination at the top of the anchor's line, where its character stands.
    const Range anchors = m_layoutManager->pdfAnchorRangeInCharacterRange(m_range);
    if (anchors.location == Range::NotFound)
        return;
    for (std::uint32_t a = anchors.location; a < anchors.location + anchors.length; ++a) {
        std::uint32_t charIndex = Range::NotFound;
        const QString name = m_layoutManager->pdfAnchorForAnchorIndex(a, &charIndex);
        if (name.isNull() || !containsCharIndex(charIndex))
            continue;
        const KRWPLineFragment* line = lineFragmentAtIndex(charIndexToLineIndex(charIndex, false));
        if (!line)
            continue;
        context->addDestinationAtPoint(name, {line->pixelsForCharIndex(charIndex, this), line->boundsRect().origin.y});
    }
}
