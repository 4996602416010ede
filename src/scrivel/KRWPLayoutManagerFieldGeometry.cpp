// Where smart fields and tracked changes lie after layout: their page, their bounds in their
// container and the container's place on the page.

#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPChangeEnumerator.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLineFragment.h"
#include "KRWPPageMasterOwner.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRULog.h"
#include "KRUTextServices.h"
#include "KRYTrackable.h"

#include "Array.h"
#include "Dictionary.h"
#include "NotificationCenter.h"
#include "String.h"

#include <unordered_set>

namespace {

constexpr char16_t kParagraphBreak = 10;
constexpr std::uint32_t kSearchResultFieldTable = 7;
constexpr unsigned kElementKindTopEdge = 0x04;

// The attachment a range stands for: one attachment character, or an attachment with nothing
// but paragraph breaks around it in a range of two or three characters.
KRWPAttachment* attachmentForRange(const KRWPStorage* storage, Range range, std::uint32_t* charIndex)
{
    if (range.location >= storage->length())
        return nullptr;
    if (range.length == 1) {
        *charIndex = range.location;
        return dynamic_cast<KRWPAttachment*>(storage->attachmentAtCharIndex(range.location));
    }
    if (range.length != 2 && range.length != 3)
        return nullptr;
    KRWPAttachment* found = nullptr;
    for (std::uint32_t i = range.location; i < range.max() && i < storage->length(); ++i) {
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(storage->attachmentAtCharIndex(i))) {
            if (found)
                return nullptr;
            found = attachment;
            *charIndex = i;
        } else if (storage->characterAtIndex(i) != kParagraphBreak) {
            return nullptr;
        }
    }
    return found;
}

KRWPChange* firstDeletionInRange(const KRWPStorage* storage, Range range)
{
    Ref<Array> changes = storage->changeTrackingChangesIntersectingRange(range, false);
    if (!changes)
        return nullptr;
    for (const Ref<Object>& object : *changes) {
        auto* change = dynamic_cast<KRWPChange*>(object.get());
        if (change && change->isDeletion())
            return change;
    }
    return nullptr;
}

// A zero-width place for a position that no line of the container shows (text an outline cut
// off): the end of the line before the first line starting after it, the start of the first
// line when it lies before all of them, else the end of the last line.
Rect rectBesideLines(const KRWPContainer* container, std::uint32_t index)
{
    const auto& lines = container->lineFragmentArray();
    if (lines.empty())
        return Rect::zero();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]->startCharIndex() <= index)
            continue;
        const Rect& bounds = (i == 0 ? lines[0] : lines[i - 1])->boundsRect();
        const float x = i == 0 ? bounds.minX() : bounds.maxX();
        return Rect::makeXYWH(x, bounds.minY(), 0, bounds.height());
    }
    const Rect& bounds = lines.back()->boundsRect();
    return Rect::makeXYWH(bounds.maxX(), bounds.minY(), 0, bounds.height());
}

bool containerLinesHold(const KRWPContainer* container, std::uint32_t index)
{
    for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
        if (line->range().contains(index))
            return true;
    }
    return false;
}

} // namespace

std::uint32_t KRWPLayoutManager::pFindPageIndexIfContainerInMaster(KRWPContainer* container) const
{
    if (!container)
        return Range::NotFound;
    const KRWPStorage* text = storage();
    const int kind = text ? text->wpKind() : KRWPStorageKindUnclassified;
    if (kind != KRWPStorageKindTextBox && kind != KRWPStorageKindCell)
        return Range::NotFound;
    const KRWPFrame* frame = container->wpFrame();
    const auto* owner = frame ? dynamic_cast<const KRWPPageMasterOwner*>(frame->owner()) : nullptr;
    return owner ? owner->firstPageIndexOnPageMaster() : Range::NotFound;
}

Rect KRWPLayoutManager::findLocalBoundsForRange(Range range, KRWPContainer** containerPtr, KRWPChange* change)
{
    KRWPContainer* container = *containerPtr;
    KRWPStorage* text = storage();
    Rect result = Rect::zero();
    if (!text) {
        *containerPtr = container;
        return result;
    }

    std::uint32_t attachmentIndex = 0;
    KRWPAttachment* attachment = attachmentForRange(text, range, &attachmentIndex);
    if (attachment && !change)
        change = firstDeletionInRange(text, range);

    // A graphic is found where it is drawn, not where its character sits in the text.
    bool placed = false;
    if (attachment && attachment->attachmentType() == 0 && (!change || !change->hidden())) {
        if (attachment->isAnchored() && (!container || !container->anchoredRange().contains(range.location))) {
            container = containerForAnchoredCharIndex(range.location);
            if (!container) {
                container = lastContainer();
                if (container) {
                    const Rect& frame = container->frameBounds();
                    result = Rect::makeXYWH(frame.width() / 2, frame.height(), 0, 0);
                }
                placed = true;
            }
        }
        if (!placed && container) {
            const Rect frame = attachment->frameInContainer(container);
            if (attachment->elementKind() & kElementKindTopEdge)
                result = Rect::makeXYWH(frame.minX(), frame.minY() + 5, frame.width(), 0);
            else
                result = Rect::makeXYWH(frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2, 0, 0);
        }
    }

    if (result == Rect::zero() && container) {
        const Range asked = change && change->hidden() ? Range{range.location, 0} : range;
        result = container->rectForRange(asked, true);
        if (result == Rect::zero() && range.location >= container->range().max()) {
            const Rect& frame = container->frameBounds();
            result = Rect::makeXYWH(frame.minX() + frame.width() / 2, frame.maxY(), 0, 0);
        }
    }
    *containerPtr = container;
    return result;
}

bool KRWPLayoutManager::updateSmartField(KRWPSmartField* field, Range range, std::uint32_t pageIndex,
                                         bool localBoundsOnly)
{
    if (!field)
        return false;
    // Background layout has not reached the field yet: what it keeps is still its best place.
    if (mHasBackgroundLayoutTask && range.location >= mState.mCharIndex)
        return false;
    const bool takesLocal = field->respondsToSetLocalBounds();
    const bool takesOffset = field->respondsToSetPageOffset();
    const bool takesContainer = field->respondsToSetContainerBounds();
    const bool takesPage = field->respondsToSetPageIndex();
    if (!takesLocal && !takesOffset && !takesContainer && !takesPage)
        return false;

    KRWPContainer* const first = containerForCharIndexWithNoValidation(range.location, true);
    KRWPContainer* container = first;
    bool changed = false;
    if ((takesLocal || takesOffset) && container) {
        Rect rect;
        if (field->attributeTableType() == kSearchResultFieldTable && mController && mController->isOutlinerOn()
            && !containerLinesHold(container, range.location))
            rect = rectBesideLines(container, range.location);
        else
            rect = findLocalBoundsForRange(range, &container);
        const Rect onPage = container->pageRectForRect(rect, nullptr);
        const Point origin = container->frameBounds().origin;
        const Rect local = offsetRect(rect, -origin.x, -origin.y);
        if (takesLocal)
            changed |= field->setLocalBounds(local);
        const KRWPStorage* text = storage();
        const bool cellWithoutFrame = text && text->wpKind() == KRWPStorageKindCell && !container->wpFrame();
        if (takesOffset && !cellWithoutFrame)
            changed |= field->setPageOffset(Point{onPage.minX() - local.minX(), onPage.minY() - local.minY()});
    }
    if (takesContainer && container)
        changed |= field->setContainerBounds(container->pageRectForRect(container->frameBounds(), nullptr));
    if (!localBoundsOnly && takesPage) {
        if (pageIndex == Range::NotFound || container != first) {
            pageIndex = container ? container->findPageIndex() : Range::NotFound;
            if (pageIndex == Range::NotFound)
                pageIndex = pFindPageIndexIfContainerInMaster(container);
        }
        changed |= field->setPageIndex(pageIndex, this);
    }
    if (field->respondsToSetFieldRange())
        changed |= field->setFieldRange(range);
    return changed;
}

void KRWPLayoutManager::updateChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags)
{
    KRWPStorage* text = storage();
    if (!text) {
        KRULog(1, "Bad storage");
        return;
    }
    const std::uint32_t givenPageIndex = pageIndex;
    std::vector<Ref<Object>> moved;
    std::unordered_set<const KRWPChange*> seen;
    KRWPChangeEnumerator changes(text->attributeTableContainer(), text->length(), range);
    for (bool more = changes.change() != nullptr; more; more = changes.next()) {
        KRWPChange* change = changes.change();
        if (!change)
            break;
        // A change of several runs is placed once, by its whole range.
        if (!seen.insert(change).second)
            continue;
        Range changeRange = change->findRange();
        if (changeRange.location == Range::NotFound)
            changeRange = changes.range();
        change->setLengthDuringLayout(changeRange.length);
        if (changeRange.location < range.location)
            continue;
        if (changeRange.isEmpty() && changeRange.location == range.location && range.location != 0)
            continue;

        pageIndex = givenPageIndex;
        KRWPContainer* container = containerForCharIndexWithNoValidation(changeRange.location, true);
        if (pageIndex == Range::NotFound && container)
            pageIndex = container->findPageIndex();
        if (pageIndex == Range::NotFound)
            pageIndex = pFindPageIndexIfContainerInMaster(container);

        Rect localBounds = Rect::zero();
        Rect containerBounds = Rect::zero();
        if (container) {
            const Rect frame = container->frameBounds();
            KRWPContainer* shown = container;
            const Rect rect = findLocalBoundsForRange(changeRange, &shown, change);
            localBounds = offsetRect(rect, -frame.minX(), -frame.minY());
            containerBounds = shown ? shown->pageRectForRect(frame, change) : frame;
            if (shown && shown != container) {
                pageIndex = shown->findPageIndex();
            } else if (changeRange.length == 1) {
                auto* attachment = dynamic_cast<KRWPAttachment*>(text->attachmentAtCharIndex(changeRange.location));
                if (attachment && attachment->isAnchored() && attachment->attachmentType() == 0)
                    pageIndex = container->findPageIndex();
            }
        }

        if (flags & SmartFieldsLocalBoundsOnly) {
            change->setLocalBounds(localBounds);
            continue;
        }
        if (change->setPageIndex(pageIndex, localBounds, containerBounds) && pageIndex != Range::NotFound)
            moved.push_back(Ref<Object>::retain(change));
    }
    if (moved.empty())
        return;
    KRUTextServices* services = mController ? mController->services() : nullptr;
    NotificationCenter::defaultCenter().postNotificationName(
        KRYTrackingChangesMovedNotification, services ? services->document() : nullptr,
        Dictionary::make({KeyValue(KRYTrackingNotificationUserInfoChangeArray, Array::make(std::move(moved)))}));
}
