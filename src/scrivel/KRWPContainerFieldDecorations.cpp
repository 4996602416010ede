#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPSmartFieldEnumerator2.h"
#include "KRWPStorage.h"
#include "KRWPTextDrawing.h"

#include "KRRColorAdditions.h"
#include "KRRShapePainter.h"

#include "Color.h"

#include "GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace {

/// The fields of the container's text and of its anchored graphics, each with what it covers.
struct FieldPart {
    Ref<KRWPSmartField> field;
    Range range;
};

std::vector<FieldPart> fieldsToDecorate(KRWPStorage* storage, Range own, Range anchored)
{
    std::vector<FieldPart> fields;
    const Range all = anchored.length > 0 ? unionRange(own, anchored) : own;
    Ref<KRWPSmartFieldEnumerator> enumerator = KRWPSmartFieldEnumerator::create(storage, all);
    if (!enumerator)
        return fields;
    Range range;
    while (KRWPSmartField* field = enumerator->nextSmartFieldAndRange(&range))
        if (storage->hasVisibleTextInRange(range))
            fields.push_back({Ref<KRWPSmartField>::retain(field), range});
    return fields;
}

/// Paints the rectangle with a colour or any shape painter.
void paintWith(Object* fill, const Rect& rect)
{
    if (const auto* color = objectCast<const Color>(fill))
        paintRect(*color, rect);
    else if (KRRShapePainter* painter = KRRShapePainterOf(fill))
        painter->paintRect(rect);
}

} // namespace

bool KRWPContainer::pVisibleInOutlinerCharIndex(std::uint32_t charIndex, bool isOutlinerOn,
                                                 const KRWPStorage* storage) const
{
    if (!isOutlinerOn)
        return true;
    if (storage && storage->paragraphHiddenAtCharIndex(charIndex))
        return false;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if ((line->flags() & 4) && line->truncatedRange().contains(charIndex))
            return false;
        if (line->startCharIndex() + line->range().length > charIndex)
            break;
    }
    return true;
}

void KRWPContainer::pDrawFieldBackgroundsWithDrawingState(KRWPDrawingState* state)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    if (!storage || !context)
        return;
    const KRWPController* editor = controller();
    const bool outlinerOn = editor && editor->isOutlinerOn();
    const Range own = m_range;
    context->saveGState();
    context->setShouldAntialias(false);
    for (const FieldPart& part : fieldsToDecorate(storage, own, m_anchoredRange)) {
        const Ref<Object> fill = part.field->backgroundColorForDrawingState(state);
        if (!fill)
            continue;
        if (part.range.length == 1) {
            if (auto* attachment = objectCast<KRWPAttachment>(storage->attachmentAtCharIndex(part.range.location))) {
                // An attachment field is drawn by the container that places its attachment.
                const Range home = attachment->isAnchored() ? m_anchoredRange : own;
                if (!home.contains(part.range.location)
                    || !pVisibleInOutlinerCharIndex(part.range.location, outlinerOn, storage))
                    continue;
                paintWith(fill.get(), KRWPRoundRectToDevicePixels(context, attachment->frameInContainer(this)));
                continue;
            }
        }
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            const Range piece = intersectionRange(line->range(), part.range);
            if (piece.isEmpty())
                continue;
            paintWith(fill.get(), KRWPRoundRectToDevicePixels(context, line->rectForLineRange(piece, this, true)));
        }
    }
    context->restoreGState();
}

void KRWPContainer::pDrawFieldStrokesWithDrawingState(KRWPDrawingState* state)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    if (!storage || !context)
        return;
    const KRWPController* editor = controller();
    const bool outlinerOn = editor && editor->isOutlinerOn();
    const float roundedRight = std::round(m_frameBounds.maxX());
    Ref<Color> current;
    for (const FieldPart& part : fieldsToDecorate(storage, m_range, m_anchoredRange)) {
        const Ref<Color> colour = part.field->strokeColorForDrawingState(state);
        if (!colour)
            continue;
        if (!current || !current->isEqual(colour.get())) {
            context->setStrokeColor(*colour);
            context->setFillColor(*colour);
            current = colour;
        }
        if (part.range.length == 1) {
            if (auto* attachment = objectCast<KRWPAttachment>(storage->attachmentAtCharIndex(part.range.location))) {
                const Range home = attachment->isAnchored() ? m_anchoredRange : m_range;
                if (!home.contains(part.range.location)
                    || !pVisibleInOutlinerCharIndex(part.range.location, outlinerOn, storage))
                    continue;
                Rect frame = KRWPRoundRectToDevicePixels(context, attachment->frameInContainer(this));
                // The last pixel column inside the container is framed up to its edge.
                if (frame.maxX() == roundedRight - 1)
                    frame.size.width += 1;
                KRWPFrameRectWithWidth(*context, frame, sOnePixelSize(state));
                continue;
            }
        }
        pStrokeEdgesForRange(part.range, state);
    }
}

void KRWPContainer::pDrawFramedFieldsForCurrentSelectionWithDrawingState(KRWPDrawingState* state)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = GraphicsContext::current();
    const KRWPController* editor = controller();
    if (!storage || !context || !editor)
        return;
    context->setStrokeColor(*KRWPDropFeedbackColor());
    context->setFillColor(*KRWPDropFeedbackColor());
    // A field is framed while selected or edited, unless all it holds is a tracked deletion and
    // it is not framed then.
    const auto frameField = [&](KRWPSmartField& field, Range range) {
        if (field.shouldHaveBorderWhenEditingOrSelected() && storage->hasVisibleTextInRange(range)
            && (field.shouldHaveBorderWhenDeleted() || storage->hasNonDeletedTextInRange(range)))
            pStrokeEdgesForRange(range, state);
    };
    if (const KRWPSelection* selection = editor->selection()) {
        Ref<KRWPSmartFieldEnumerator2> fields
            = KRWPSmartFieldEnumerator2::create(KRWPSmartField::staticClass(), storage, *selection);
        Range range;
        while (KRWPSmartField* field = fields->nextSmartFieldAndRange(&range))
            frameField(*field, range);
    } else if (KRWPSmartField* editing = editor->editingSmartField()) {
        frameField(*editing, editing->findRange());
    }
}

void KRWPContainer::pDrawFramedMergeFieldsWhileTracking(KRWPDrawingState* state, const Rect& updateRect)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    Ref<KRWPSmartFieldEnumerator> fields = storage ? KRWPSmartFieldEnumerator::create(storage, m_range) : nullptr;
    if (!fields || !context)
        return;
    context->saveGState();
    Range range;
    while (KRWPSmartField* field = fields->nextSmartFieldAndRange(&range)) {
        if (!field->shouldStrokeEdgesWhileTrackingDrag())
            continue;
        const Ref<KRWPSelection> selection = KRWPSelection::create(range, controller());
        drawSelection(selection.get(), updateRect, state, true);
    }
    context->restoreGState();
}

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
