#include "KRWPContainer.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPChangeEnumerator.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"
#include "KRWPTextDrawing.h"
#include "KRWPTextStyleProperties.h"

#include "KRUTextServices.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

// Change bars and the tint behind tracked changes.

namespace {

constexpr float kChangeBarWidth = 2;

struct ChangeRun {
    KRWPChange* change;
    Range range;
};

/// Every change run that meets the range or touches it, empty ones (deletion points) included,
/// whole and in text order: a bar belongs to a container by where its change lies, which the
/// clipped runs of the change enumerator cannot tell for an empty change.
std::vector<ChangeRun> changeRunsTouching(KRWPStorage* storage, Range range)
{
    std::vector<ChangeRun> runs;
    KRWPAttributeTableContainer* tables = storage ? storage->attributeTableContainer() : nullptr;
    if (!tables)
        return runs;
    std::uint32_t count = 0;
    const std::uint32_t* indexes = tables->TableIndexesForChanges(&count);
    const std::vector<std::uint32_t> tableIndexes(indexes, indexes + count);
    for (std::uint32_t tableIndex : tableIndexes) {
        KRWPAttributeTable* table = tables->TableAtIndex(tableIndex);
        if (!table)
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            auto* change = dynamic_cast<KRWPChange*>(table->ObjectAtIndex(i));
            if (!change)
                continue;
            const Range run = table->IndexToCharacterRange(i);
            if (run.location <= range.location + range.length && run.location + run.length >= range.location)
                runs.push_back({change, run});
        }
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const ChangeRun& a, const ChangeRun& b) { return a.range.location < b.range.location; });
    return runs;
}

} // namespace

float KRWPContainer::pChangeBarXLocationForParagraphBounds(const Rect& paragraphBounds) const
{
    const float x = paragraphBounds.origin.x;
    const KRWPContainer* previous = m_columnIndex != 0 && m_containerIndex != 0 && m_layoutManager
        ? m_layoutManager->containerAtIndex(m_containerIndex - 1)
        : nullptr;
    if (previous) {
        const float gap = m_frameBounds.origin.x - (previous->frameBounds().origin.x + previous->frameBounds().size.width);
        if (gap > 15)
            return std::round(x - 11);
        if (gap >= 2)
            return std::round(x - gap * 0.5f);
        return std::round(x);
    }
    if (x > 15)
        return std::round(x - 11);
    return std::max(0.0f, std::round(x * 0.5f));
}

int KRWPContainer::sChangeBarInfoSort(const KRWPChangeBarInfo& a, const KRWPChangeBarInfo& b)
{
    if ((a.isFormat != 0) == (b.isFormat != 0))
        return 0;
    return a.isFormat ? -1 : 1;
}

std::vector<KRWPChangeBarInfo> KRWPContainer::changeBarInfoArray() const
{
    std::vector<KRWPChangeBarInfo> bars;
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage || m_lines.empty())
        return bars;
    const KRWPController* editor = controller();
    const bool formatChangesVisible
        = editor && KRWPBoolServiceProperty(editor->services(), kKRWPCTFormatChangesVisibleProperty());
    const Range own = rangeIncludingPartitionedAttachmentAtEnd();
    const std::uint32_t ownEnd = own.location + own.length;
    const std::uint32_t textLength = storage->length();

    for (const ChangeRun& run : changeRunsTouching(storage, own)) {
        KRWPChange* change = run.change;
        Range part;
        if (run.range.length > 0) {
            part = intersectionRange(run.range, own);
            if (part.isEmpty())
                continue;
        } else {
            // A deletion point at the container's end is the next container's, unless the text
            // ends there.
            const std::uint32_t at = run.range.location;
            const bool inside = at >= own.location && at < ownEnd;
            if (!inside && !(at == ownEnd && ownEnd == textLength))
                continue;
            part = Range{at, 0};
        }
        if (!change->visibleUI() || change->isUmbrellaChange())
            continue;
        const bool isFormat = change->isFormatChange();
        if (isFormat && !formatChangesVisible)
            continue;

        const Rect paragraph = paragraphRectForRange(part);
        const float top = paragraph.origin.y + 2;
        const float bottom = paragraph.origin.y + paragraph.size.height - 2;
        const float location = pChangeBarXLocationForParagraphBounds(paragraph);
        KRWPChangeBarInfo bar;
        bar.rect = Rect::makeXYWH(location > 0 ? location + 0.5f : -1, std::round(top) + 0.5f, kChangeBarWidth,
                                  std::round(bottom - top));
        bar.isFormat = isFormat ? 1 : 0;
        if (!bars.empty() && bars.back().rect == bar.rect) {
            if (bars.back().isFormat && !bar.isFormat)
                bars.back() = bar;
            continue;
        }
        bars.push_back(bar);
    }
    return bars;
}

void KRWPContainer::drawChangeBars(const Rect&, KRWPDrawingState* state)
{
    if (m_lines.empty())
        return;
    std::vector<KRWPChangeBarInfo> bars = changeBarInfoArray();
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    if (bars.empty() || !context)
        return;
    std::stable_sort(bars.begin(), bars.end(), [](const KRWPChangeBarInfo& a, const KRWPChangeBarInfo& b) {
        return sChangeBarInfoSort(a, b) < 0;
    });
    const Ref<Color> formatColor = Color::calibratedWhite(2.0f / 3.0f);
    const Ref<Color> contentColor = Color::calibratedWhite(0.1568f);
    context->saveGState();
    for (const KRWPChangeBarInfo& bar : bars) {
        // Whole device pixels, the width too, so a bar is equally sharp at every zoom.
        Rect device = context->convertRectToDeviceSpace(integralRect(bar.rect));
        device.size.width = std::round(device.size.width);
        const Rect filled = context->convertRectToUserSpace(integralRect(device));
        context->setFillColor(bar.isFormat ? *formatColor : *contentColor);
        context->fillRect(filled);
    }
    context->restoreGState();
}

void KRWPContainer::pDrawChangeBackgroundsWithDrawingState(KRWPDrawingState* state)
{
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    GraphicsContext* context = state && state->mContext ? state->mContext : GraphicsContext::current();
    if (!storage || !context)
        return;
    const Range range = m_anchoredRange.length > 0 ? unionRange(m_range, m_anchoredRange) : m_range;
    const float roundedRight = std::round(m_frameBounds.origin.x + m_frameBounds.size.width);
    KRWPChangeEnumerator changes(storage->attributeTableContainer(), storage->length(), range);
    context->saveGState();
    context->setShouldAntialias(false);
    Ref<Color> current;
    for (; changes.change(); changes.next()) {
        KRWPChange* change = changes.change();
        const Range changed = changes.range();
        const Ref<Color> color = change->backgroundColorForDrawingState(state);
        if (!color)
            continue;
        if (!current || !current->isEqual(color.get())) {
            context->setColor(*color);
            current = color;
        }
        if (change->isAttachmentInsertion()) {
            for (std::uint32_t c = changed.location; c < changed.location + changed.length; ++c) {
                auto* attachment = objectCast<KRWPAttachment>(storage->attachmentAtCharIndex(c));
                if (!attachment)
                    continue;
                const Range home = attachment->isAnchored() ? m_anchoredRange : m_range;
                if (!home.contains(c))
                    continue;
                // A frame two points wide inside the attachment's rectangle.
                KRWPFrameRectWithWidth(*context, attachment->frameInContainer(this), 2);
            }
            continue;
        }
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            const Range part = intersectionRange(line->range(), changed);
            if (part.isEmpty())
                continue;
            Rect r = integralRect(line->rectForLineRange(part, this, true));
            // The last pixel column inside the container is filled up to its edge.
            if (r.origin.x + r.size.width == roundedRight - 1)
                r.size.width += 1;
            context->fillRect(r);
        }
    }
    context->restoreGState();
}
