#include "KRWPLayoutManager.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLineFragment.h"
#include "KRWPRectDistance.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "View.h"
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool hasSelection(const KRWPSelection* selection)
{
    return selection && selection->rangeCount() > 0;
}

/// The smart field a field selection holds at its first range, and the field's text.
bool selectedSmartField(const KRWPLayoutManager& manager, const KRWPSelection& selection, Range* fieldRange)
{
    const KRWPStorage* text = manager.storage();
    if (!text || selection.rangeCount() == 0)
        return false;
    const std::uint32_t at = selection.rangeAtIndex(0).location;
    return at < text->length() && text->smartFieldAtCharIndex(at, kSmartFieldTable, fieldRange) != nullptr;
}

/// The caret index clamped into the container's characters, so line look-ups never run off it.
std::uint32_t clampToContainer(std::uint32_t index, const KRWPContainer* container)
{
    const Range range = container->range();
    return std::clamp<std::uint64_t>(index, range.location, range.end());
}

/// Where a step of one line down (or up) takes the caret: none when the step left the container
/// and the controller's delegate took the caret.
struct LineStep {
    std::uint32_t position = 0;
    bool pastEndOfLine = false;
    bool selectPosition = false;
};

std::optional<LineStep> stepOneLine(KRWPLayoutManager& manager, KRWPController& controller, bool down)
{
    LineStep step;
    bool exited = false;
    step.position = down ? manager.calcNextLinePos(&step.pastEndOfLine, &step.selectPosition, &exited)
                         : manager.calcPrevLinePos(&step.pastEndOfLine, &step.selectPosition, &exited);
    if (exited && controller.callDelegateWithCaretExitDirection(down ? 3 : 2))
        return std::nullopt;
    return step;
}

/// Moves the selection's moving end one line down (or up); where that goes nowhere, one
/// character, as far as the text allows.
void extendSelectionOneLine(KRWPLayoutManager& manager, KRWPController& controller, bool down)
{
    const std::optional<LineStep> step = stepOneLine(manager, controller, down);
    if (!step)
        return;
    KRWPSelection* selection = controller.selection();
    const std::uint32_t end = hasSelection(selection) ? selection->endPoint() : controller.insertionCharIndex();
    if (step->position == end) {
        if (down ? end < controller.lastValidInsertionCharIndex() : end > 0)
            controller.extendSelectionTo(down ? end + 1 : end - 1, down);
        return;
    }
    controller.extendSelectionTo(step->position, down);
}

} // namespace

void KRWPLayoutManager::fixCaretState()
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    KRWPSelection* selection = controller->selection();
    if (hasSelection(selection) && selection->isEndpointAmbiguous()) {
        mCaretState = CaretNoDesiredPos;
        return;
    }
    const std::uint32_t index = hasSelection(selection) ? selection->endPoint() : controller->insertionCharIndex();
    if (index == Range::NotFound) {
        mCaretState = CaretNoDesiredPos;
        return;
    }
    const bool atEnd = controller->isCaretAtEndOfLine();
    KRWPContainer* container = containerForCaretAtCharIndex(index, atEnd);
    if (!container) {
        mCaretState = CaretDesiredPosValid;
        return;
    }
    int state = CaretNoDesiredPos;
    mDesiredCaretPos = container->calcCaretPos(clampToContainer(index, container), &state, atEnd);
    // At a line's start or end the position is only a starting point: a line-start or line-end
    // state left from an earlier command must not outlive the caret's move.
    mCaretState = state == KRWPContainer::CaretInsideLine ? CaretDesiredPosValid : CaretNoDesiredPos;
}

std::uint32_t KRWPLayoutManager::calcIndexAtLine(std::uint32_t lineIndex, KRWPContainer* container, float caretX,
                                                 bool* pastEndOfLine)
{
    if (mController && hasSelection(mController->selection()))
        mCaretState = CaretNoDesiredPos;
    const float left = container->frameBounds().origin.x;
    const Range line = container->lineIndexToRange(lineIndex);
    std::uint32_t index = line.location;
    switch (mCaretState) {
    case CaretNoDesiredPos:
        mDesiredCaretPos = caretX - left;
        index = container->lineToCharIndex(lineIndex, caretX);
        mCaretState = CaretDesiredPosValid;
        break;
    case CaretAtLineStart:
        index = line.location;
        break;
    case CaretAtLineEnd:
        index = line.max();
        break;
    case CaretDesiredPosValid:
        index = container->lineToCharIndex(lineIndex, left + mDesiredCaretPos);
        break;
    default:
        KRU_FAIL("Illegal value for mCaretState");
        break;
    }
    bool past = line.length > 0 && index == line.max();
    KRWPStorage* text = storage();
    // A caret after a line-ending character would show on the next line: it stays before it.
    if (text && index > line.location && index <= text->length()
        && KRWPIsLineEndingCharacter(text->characterAtIndex(index - 1))) {
        --index;
        past = false;
    }
    if (pastEndOfLine)
        *pastEndOfLine = past;
    return index;
}

std::uint32_t KRWPLayoutManager::posToNearestLineIndexOnSameLineAs(std::uint32_t lineIndex, float x,
                                                                   KRWPContainer* container, bool* isPartition) const
{
    if (isPartition)
        *isPartition = false;
    const auto& lines = container->lineFragmentArray();
    if (lineIndex >= lines.size())
        return lineIndex;
    if (lines[lineIndex]->containsPartitionedAttachment()) {
        if (isPartition)
            *isPartition = true;
        return lineIndex;
    }
    const float top = lines[lineIndex]->boundsRect().minY();
    std::uint32_t first = lineIndex;
    while (first > 0 && !(lines[first - 1]->boundsRect().minY() < top))
        --first;
    std::uint32_t best = first;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::uint32_t i = first; i < lines.size() && lines[i]->boundsRect().minY() == top; ++i) {
        const Rect& bounds = lines[i]->boundsRect();
        const float distance = std::min(std::fabs(x - bounds.minX()), std::fabs(x - bounds.maxX()));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::uint32_t KRWPLayoutManager::calcNextLinePos(bool* pastEndOfLine, bool* selectPosition, bool* exitContainer)
{
    *pastEndOfLine = *selectPosition = *exitContainer = false;
    KRWPController* controller = mController;
    if (!controller)
        return 0;
    KRWPSelection* selection = controller->selection();
    // Without a desired position the move starts from the caret's own x, never a stale one.
    if ((hasSelection(selection) && selection->hintEndPointAtLeft(false)) || mCaretState == CaretNoDesiredPos)
        fixCaretState();
    const std::uint32_t index = hasSelection(selection) ? selection->endPoint() : controller->insertionCharIndex();
    const bool atEnd = controller->isCaretAtEndOfLine();
    const std::uint32_t lastValid = controller->lastValidInsertionCharIndex();
    KRWPContainer* container = containerForCaretAtCharIndex(index, atEnd);
    if (!container)
        container = lastContainer();
    if (!container || container->countLines() == 0)
        return index;
    if (index > container->range().end())
        return lastValid;
    const std::uint32_t current = container->charIndexToLineIndex(index, atEnd);
    const float top = container->rectForLine(current).minY();
    std::uint32_t target = Range::NotFound;
    for (std::uint32_t i = current + 1; i < container->countLines(); ++i) {
        if (container->rectForLine(i).minY() > top) {
            target = i;
            break;
        }
    }
    if (target == Range::NotFound) {
        *exitContainer = true;
        KRWPContainer* next = nullptr;
        for (std::uint32_t c = container->containerIndex() + 1; c < containerCount(); ++c) {
            if (containerAtIndex(c)->countLines() > 0) {
                next = containerAtIndex(c);
                break;
            }
        }
        if (!next)
            return lastValid;
        container = next;
        target = 0;
    }
    const float left = container->frameBounds().origin.x;
    target = posToNearestLineIndexOnSameLineAs(target, left + mDesiredCaretPos, container, selectPosition);
    return std::min(calcIndexAtLine(target, container, mDesiredCaretPos + left, pastEndOfLine), lastValid);
}

std::uint32_t KRWPLayoutManager::calcPrevLinePos(bool* pastEndOfLine, bool* selectPosition, bool* exitContainer)
{
    *pastEndOfLine = *selectPosition = *exitContainer = false;
    KRWPController* controller = mController;
    if (!controller)
        return 0;
    KRWPSelection* selection = controller->selection();
    // Without a desired position the move starts from the caret's own x, never a stale one.
    if ((hasSelection(selection) && selection->hintEndPointAtLeft(true)) || mCaretState == CaretNoDesiredPos)
        fixCaretState();
    const std::uint32_t index = hasSelection(selection) ? selection->endPoint() : controller->insertionCharIndex();
    const bool atEnd = controller->isCaretAtEndOfLine();
    KRWPContainer* container = containerForCaretAtCharIndex(index, atEnd);
    if (!container)
        container = lastContainer();
    if (!container || container->countLines() == 0)
        return index;
    std::uint32_t current;
    if (index > container->range().end()) {
        current = container->countLines() - 1;
    } else {
        current = container->charIndexToLineIndex(index, atEnd);
        // The caret at a table piece's start belongs to the piece, which the look-up gives to
        // the line before.
        const KRWPLineFragment* next =
            current + 1 < container->countLines() ? container->lineFragmentAtIndex(current + 1) : nullptr;
        if (next && next->containsPartitionedAttachment()
            && next->rangeIncludingPartialPartitionedAttachment().location <= index
            && index < next->rangeIncludingPartialPartitionedAttachment().end())
            ++current;
    }
    const float top = container->rectForLine(current).minY();
    std::uint32_t target = Range::NotFound;
    for (std::uint32_t i = current; i-- > 0;) {
        if (container->rectForLine(i).minY() < top) {
            target = i;
            break;
        }
    }
    if (target == Range::NotFound) {
        *exitContainer = true;
        KRWPContainer* previous = nullptr;
        for (std::uint32_t c = container->containerIndex(); c-- > 0;) {
            if (containerAtIndex(c)->countLines() > 0) {
                previous = containerAtIndex(c);
                break;
            }
        }
        if (!previous)
            return 0;
        container = previous;
        target = container->countLines() - 1;
    }
    const float left = container->frameBounds().origin.x;
    target = posToNearestLineIndexOnSameLineAs(target, left + mDesiredCaretPos, container, selectPosition);
    return calcIndexAtLine(target, container, mDesiredCaretPos + left, pastEndOfLine);
}

void KRWPLayoutManager::moveDown(Object*)
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    KRWPSelection* selection = controller->selection();
    if (hasSelection(selection)) {
        // A selected smart field is left at its end; a field selection of another kind stays.
        if (selection->isFieldSelection()) {
            Range field;
            if (selectedSmartField(*this, *selection, &field))
                controller->moveInsertionCharIndex(field.max(), 0);
            return;
        }
        std::uint32_t end = selection->right();
        KRWPStorage* text = storage();
        if (text && end > 0 && end <= text->length() && text->paragraphStartsAtCharIndex(end))
            --end;
        controller->moveInsertionCharIndex(end, KRWPController::StartsNextLine);
    }
    std::optional<LineStep> step = stepOneLine(*this, *controller, true);
    if (!step)
        return;
    std::uint32_t position = step->position;
    if (step->selectPosition) {
        controller->selectRange({position, 1});
        return;
    }
    if (position == controller->insertionCharIndex() && position < controller->lastValidInsertionCharIndex())
        ++position;
    controller->moveInsertionCharIndex(position,
                                       step->pastEndOfLine ? 0u : std::uint32_t(KRWPController::StartsNextLine));
}

void KRWPLayoutManager::moveUp(Object*)
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    KRWPSelection* selection = controller->selection();
    if (hasSelection(selection)) {
        if (selection->isFieldSelection()) {
            Range field;
            if (selectedSmartField(*this, *selection, &field))
                controller->moveInsertionCharIndex(field.location, KRWPController::StartsNextLine);
            return;
        }
        selection->assignEndPoint(selection->left());
        fixCaretState();
    }
    std::optional<LineStep> step = stepOneLine(*this, *controller, false);
    if (!step)
        return;
    std::uint32_t position = step->position;
    if (step->selectPosition) {
        controller->selectRange({position, 1});
        return;
    }
    if (position == controller->insertionCharIndex() && position > 0)
        --position;
    controller->moveInsertionCharIndex(position,
                                       step->pastEndOfLine ? 0u : std::uint32_t(KRWPController::StartsNextLine));
}

void KRWPLayoutManager::moveDownAndModifySelection(Object*)
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    extendSelectionOneLine(*this, *controller, true);
}

void KRWPLayoutManager::moveUpAndModifySelection(Object*)
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    extendSelectionOneLine(*this, *controller, false);
}

void KRWPLayoutManager::moveToBeginningOfLine(Object*)
{
    if (!mController)
        return;
    const std::uint32_t start = startOfLine();
    if (start == Range::NotFound)
        return;
    mController->moveInsertionCharIndex(start, KRWPController::RefreshCaret | KRWPController::StartsNextLine);
    mCaretState = CaretAtLineStart;
}

void KRWPLayoutManager::moveToBeginningOfLineAndModifySelection(Object*)
{
    if (!mController)
        return;
    const std::uint32_t start = startOfLine();
    if (start != Range::NotFound)
        mController->extendSelectionTo(start, false, false);
}

void KRWPLayoutManager::moveToEndOfLine(Object*)
{
    if (!mController)
        return;
    const std::uint32_t end = endOfLine(false, false);
    if (end == Range::NotFound)
        return;
    mController->moveInsertionCharIndex(end, KRWPController::RefreshCaret);
    mCaretState = CaretAtLineEnd;
}

void KRWPLayoutManager::moveToEndOfLineAndModifySelection(Object*)
{
    if (!mController)
        return;
    const std::uint32_t end = endOfLine(false, true);
    if (end != Range::NotFound)
        mController->extendSelectionTo(end, true);
}

void KRWPLayoutManager::selectLine(Object*)
{
    KRWPController* controller = mController;
    if (!controller)
        return;
    Ref<KRWPSelection> lines = KRWPSelection::createEmpty(controller);
    KRWPSelection* selection = controller->selection();
    if (hasSelection(selection)) {
        for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
            const Range range = selection->rangeAtIndex(i);
            const Range first = findLineRangeFromCharIndex(range.location, false);
            const Range last = findLineRangeFromCharIndex(range.max(), false);
            if (first.location == Range::NotFound || last.location == Range::NotFound)
                continue;
            const std::uint32_t start = first.location;
            const std::uint32_t end = last.max();
            if (start != end)
                lines->addRange({start, end - start});
        }
    } else {
        const Range line =
            findLineRangeFromCharIndex(controller->insertionCharIndex(), controller->isCaretAtEndOfLine());
        if (line.location != Range::NotFound && line.length > 0)
            lines->addRange(line);
    }
    if (lines->rangeCount() > 0)
        controller->setSelection(lines.get());
}

bool KRWPLayoutManager::doCommandBySelector(const QString& selector, Object* sender)
{
    using Command = void (KRWPLayoutManager::*)(Object*);
    static const struct {
        const char* name;
        Command command;
    } commands[] = {
        {"moveUp:", &KRWPLayoutManager::moveUp},
        {"moveDown:", &KRWPLayoutManager::moveDown},
        {"moveUpAndModifySelection:", &KRWPLayoutManager::moveUpAndModifySelection},
        {"moveDownAndModifySelection:", &KRWPLayoutManager::moveDownAndModifySelection},
        {"moveToBeginningOfLine:", &KRWPLayoutManager::moveToBeginningOfLine},
        {"moveToBeginningOfLineAndModifySelection:", &KRWPLayoutManager::moveToBeginningOfLineAndModifySelection},
        {"moveToEndOfLine:", &KRWPLayoutManager::moveToEndOfLine},
        {"moveToEndOfLineAndModifySelection:", &KRWPLayoutManager::moveToEndOfLineAndModifySelection},
        {"selectLine:", &KRWPLayoutManager::selectLine},
    };
    for (const auto& entry : commands) {
        if (selector == QLatin1String(entry.name)) {
            (this->*entry.command)(sender);
            return true;
        }
    }
    return false;
}

std::uint32_t KRWPLayoutManager::countLines() const
{
    std::uint32_t count = 0;
    for (const Ref<KRWPContainer>& container : mContainerArray) {
        bool counted = false;
        float lastTop = 0;
        for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
            if (line->range().length == 0)
                continue;
            const float top = line->boundsRect().minY();
            if (counted && top == lastTop)
                continue;
            ++count;
            counted = true;
            lastTop = top;
        }
    }
    return count;
}

void KRWPLayoutManager::invalidateContainerCursorRects()
{
    if (!mOwner)
        return;
    View* view = mOwner->viewForWPContainers();
    Window* window = mOwner->window();
    if (view && window)
        window->invalidateCursorRectsForView(view);
}

Rect KRWPLayoutManager::getBoundsOfNearestSelRange(const Rect& target, bool usingEndpoint)
{
    return getBoundsOfNearestSelRange(target, nullptr, usingEndpoint, nullptr);
}

Rect KRWPLayoutManager::getBoundsOfNearestSelRange(const Rect& target, KRWPSelection* selection, bool usingEndpoint,
                                                   KRWPContainer** outContainer)
{
    if (outContainer)
        *outContainer = nullptr;
    auto toView = [this](Point point, KRWPContainer* container) {
        return mOwner ? mOwner->convertPointFromContainer(point, container) : point;
    };
    if (hasSelection(selection) && !usingEndpoint && !selection->isEmpty() && !mContainerArray.empty()) {
        Rect best = Rect::zero();
        float bestDistance = std::numeric_limits<float>::max();
        const std::uint32_t right = selection->right();
        std::uint32_t c = containerIndexForCharIndex(selection->left());
        for (; c < containerCount(); ++c) {
            KRWPContainer* container = containerAtIndex(c);
            validateContainer(container);
            bool done = false;
            for (std::uint32_t r = 0; r < selection->rangeCount() && !done; ++r) {
                const Range range = selection->rangeAtIndex(r);
                for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
                    const Range piece = intersectionRange(range, line->range());
                    if (piece.length == 0)
                        continue;
                    Rect rect = line->rectForLineRange(piece, container, true);
                    rect.origin = toView(rect.origin, container);
                    const float distance = DistanceFromRectToRect(rect, target);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = rect;
                        if (outContainer)
                            *outContainer = container;
                    }
                    if (distance == 0) {
                        done = true;
                        break;
                    }
                }
            }
            validateUpToCharIndex(std::uint32_t(container->range().end()) + 1);
            if (done || (right >= container->range().location && right <= container->range().end()))
                break;
        }
        return best;
    }

    const std::uint32_t index = hasSelection(selection) ? selection->endPoint()
                                : mController           ? mController->insertionCharIndex()
                                                        : 0;
    const bool atEnd = mController && mController->isCaretAtEndOfLine();
    KRWPContainer* container = containerForCaretAtCharIndex(index, atEnd);
    if (!container)
        return Rect::zero();
    Rect rect;
    const Rect& frame = container->frameBounds();
    if (container->countLines() == 0) {
        // An empty container still shows where typing would start.
        rect = Rect::makeXYWH(frame.origin.x, frame.origin.y, frame.size.width, 16);
    } else {
        const std::uint32_t at = clampToContainer(index, container);
        rect = container->rectForLine(container->charIndexToLineIndex(at, atEnd));
        rect.origin.x = frame.origin.x + container->calcCaretPos(at, nullptr, atEnd);
    }
    rect.size.width = 1;
    if (!mOwner || !mOwner->viewForWPContainers())
        KRU_FAIL("layout manager owner has no view for wp containers");
    rect.origin = toView(rect.origin, container);
    if (outContainer)
        *outContainer = container;
    return rect;
}

Range KRWPLayoutManager::findLineRangeFromSel(bool atLeft, bool requireHint)
{
    KRWPController* controller = mController;
    if (!controller)
        return Range::notFound();
    KRWPSelection* selection = controller->selection();
    std::uint32_t index;
    bool atEnd;
    if (hasSelection(selection)) {
        selection->hintEndPointAtLeft(atLeft);
        index = requireHint ? selection->right() : selection->endPoint();
        atEnd = index == selection->right();
    } else {
        index = controller->insertionCharIndex();
        atEnd = controller->isCaretAtEndOfLine();
    }
    return findLineRangeFromCharIndex(index, atEnd);
}

Range KRWPLayoutManager::findLineRangeFromCharIndex(std::uint32_t index, bool allowEnd)
{
    KRWPContainer* container = containerForCaretAtCharIndex(index, allowEnd);
    if (!container)
        return Range::notFound();
    const std::uint32_t at = clampToContainer(index, container);
    return container->lineIndexToRange(container->charIndexToLineIndex(at, allowEnd));
}

std::uint32_t KRWPLayoutManager::startOfLine()
{
    std::uint32_t start = findLineRangeFromSel(true, false).location;
    KRWPStorage* text = storage();
    if (start == Range::NotFound || !text)
        return start;
    // Hidden deleted text shows nothing: the caret goes to the first character that shows.
    while (start < text->length() && text->hiddenTextAtCharIndex(start))
        ++start;
    return start;
}

std::uint32_t KRWPLayoutManager::endOfLine(bool atLeft, bool requireHint)
{
    const Range line = findLineRangeFromSel(atLeft, requireHint);
    if (line.location == Range::NotFound)
        return Range::NotFound;
    std::uint32_t end = line.max();
    KRWPStorage* text = storage();
    if (line.length > 0 && text && end <= text->length() && KRWPIsLineEndingCharacter(text->characterAtIndex(end - 1)))
        --end;
    return end;
}
