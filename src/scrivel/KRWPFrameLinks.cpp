// Chains of text frames: the links, joining and cutting, orphans, and laying a chain out as one
// text.

#include "KRWPFrame.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPStorage.h"
#include "KRWPTextBreaks.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

/// Walks from a frame one step at a time and notices a circle anywhere along the way, not only
/// one through the start: a walk over links that a fault closed into a loop must end.
class LinkWalk {
public:
    /// A walk that has met no frame yet.
    LinkWalk() = default;
    /// A walk that starts at the frame: coming back to it is a circle too.
    explicit LinkWalk(const KRWPFrame* start) { m_seen.insert(start); }
    /// Whether the frame was met before on this walk.
    bool revisits(const KRWPFrame* frame) { return !m_seen.insert(frame).second; }

private:
    std::unordered_set<const KRWPFrame*> m_seen;
};

/// The nearest frame along one side of the stored links that is not orphaned; none at the end
/// or when the frames of that side run in a circle.
KRWPFrame* nearestShowingFrame(const KRWPFrame* from, bool before)
{
    LinkWalk walk(from);
    for (KRWPFrame* frame = before ? from->previousPhysicalLink() : from->nextPhysicalLink(); frame;
         frame = before ? frame->previousPhysicalLink() : frame->nextPhysicalLink()) {
        if (walk.revisits(frame))
            return nullptr;
        if (!frame->isOrphaned())
            return frame;
    }
    return nullptr;
}

/// Tells every attachment of the storage that no layout manager keeps a place for it any more.
void forgetAttachmentPlaces(KRWPStorage* storage)
{
    if (!storage)
        return;
    KRWPAttachmentIterator attachments(storage, {0, storage->length()});
    while (KRWPAttachment* attachment = attachments.nextAttachment())
        attachment->allLayoutManagersRemoved();
}

} // namespace

void KRWPFrame::setIsLinkable(bool linkable)
{
    if (linkable != m_isLinkable && (m_previousLink || m_nextLink))
        KRU_FAIL("-[KRWPFrame setIsLinkable:]: can't change a frame which has links already");
    m_isLinkable = linkable;
}

KRWPFrame* KRWPFrame::previousLink() const
{
    return nearestShowingFrame(this, true);
}

KRWPFrame* KRWPFrame::nextLink() const
{
    return nearestShowingFrame(this, false);
}

KRWPFrame* KRWPFrame::head() const
{
    // The walk back ends on the first stored frame; the head is the first one that shows text.
    const KRWPFrame* frame = pPhysicalHead();
    if (!frame)
        return nullptr;
    LinkWalk forward(frame);
    while (frame->m_isOrphaned && frame->m_nextLink) {
        frame = frame->m_nextLink;
        if (forward.revisits(frame)) {
            KRU_FAIL("Infinite loop in links; can't find head");
            return nullptr;
        }
    }
    return const_cast<KRWPFrame*>(frame);
}

KRWPFrame* KRWPFrame::tail() const
{
    const KRWPFrame* frame = pPhysicalTail();
    if (!frame)
        return nullptr;
    LinkWalk backward(frame);
    while (frame->m_isOrphaned && frame->m_previousLink) {
        frame = frame->m_previousLink;
        if (backward.revisits(frame)) {
            KRU_FAIL("Infinite loop in links; can't find tail");
            return nullptr;
        }
    }
    return const_cast<KRWPFrame*>(frame);
}

KRWPFrame* KRWPFrame::pPhysicalTail() const
{
    LinkWalk walk(this);
    const KRWPFrame* frame = this;
    for (const KRWPFrame* next = frame->m_nextLink; next; next = next->m_nextLink) {
        if (walk.revisits(next)) {
            KRU_FAIL("Infinite loop in links; can't find tail");
            return nullptr;
        }
        frame = next;
    }
    return const_cast<KRWPFrame*>(frame);
}

KRWPFrame* KRWPFrame::pPhysicalHead() const
{
    LinkWalk walk(this);
    const KRWPFrame* frame = this;
    for (const KRWPFrame* previous = frame->m_previousLink; previous; previous = previous->m_previousLink) {
        if (walk.revisits(previous)) {
            KRU_FAIL("Infinite loop in links; can't find head");
            return nullptr;
        }
        frame = previous;
    }
    return const_cast<KRWPFrame*>(frame);
}

void KRWPFrame::pSetLink(KRWPFrame* frame, bool before)
{
    if (frame == this) {
        KRU_FAIL("-[KRWPFrame privateSetLink:before:]: can't link a frame to itself");
        return;
    }
    if (before)
        m_previousLink = frame;
    else
        m_nextLink = frame;
}

void KRWPFrame::pPrivateDidChangeLinks()
{
    if (m_delegate && !m_isOrphaned)
        m_delegate->frameDidChangeLinks(*this);
    if (m_previousLink && m_previousLink->m_nextLink != this)
        KRU_FAIL("Bad previous link");
    if (m_nextLink && m_nextLink->m_previousLink != this)
        KRU_FAIL("Bad next link");
}

void KRWPFrame::pRebuildChainContainers()
{
    // A frame placed on a layout manager it does not share leaves that manager's list alone.
    if (!m_layoutManager || !m_ownedLayoutManager)
        return;
    pRebuildChainContainers(m_ownedStorage ? m_ownedStorage : Ref<KRWPStorage>::retain(storage()), m_ownedLayoutManager);
}

void KRWPFrame::pRebuildChainContainers(const Ref<KRWPStorage>& storage, const Ref<KRWPLayoutManager>& manager)
{
    KRWPFrame* first = pPhysicalHead();
    if (!first || !manager)
        return;
    std::vector<KRWPFrame*> frames;
    LinkWalk walk;
    for (KRWPFrame* frame = first; frame; frame = frame->m_nextLink) {
        if (walk.revisits(frame))
            break;
        frames.push_back(frame);
    }
    // Take every container off the manager it was on before this manager orders them anew.
    for (KRWPFrame* frame : frames) {
        if (frame->m_layoutManager && frame->m_layoutManager != manager.get()) {
            for (const Ref<KRWPContainer>& container : frame->m_containerArray)
                frame->m_layoutManager->removeContainer(container.get());
        }
        // The others build theirs again, numbered after the frames before them.
        if (!frame->m_isOrphaned)
            frame->m_containerArray.clear();
    }
    manager->removeAllContainers();
    for (KRWPFrame* frame : frames) {
        // An orphan keeps the chain's text and its containers, but no place in its layout.
        if (frame->m_isOrphaned) {
            if (frame->m_containerArray.empty()) {
                frame->m_layoutManager = nullptr;
                frame->privateSetUpContainers();
            }
            for (const Ref<KRWPContainer>& container : frame->m_containerArray) {
                container->setCharacterRange({0, 0});
                container->setLayoutManager(nullptr);
            }
        }
        frame->m_layoutManager = manager.get();
        frame->m_ownedLayoutManager = manager;
        frame->pHoldStorage(storage.get());
        if (!frame->m_isOrphaned)
            frame->privateSetUpContainers();
    }
    first->pBecomeChainDelegate();
}

void KRWPFrame::pGiveChainNewStorage(KRWPFrame* chainHead, KRWPStorage* given)
{
    if (!chainHead)
        return;
    KRWPStorage* current = storage();
    // A chain without text has none to give either part.
    if (!current && !given)
        return;
    Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(given);
    if (!text)
        text = KRWPStorage::create(current ? current->stylesheet() : nullptr, current ? current->wpKind() : KRWPStorageKindTextBox);
    if (!text->controller()) {
        const Ref<KRWPController> controller = KRWPController::create(text.get());
        Q_UNUSED(controller);
    }
    // The part keeps its own manager apart from the one it shared.
    KRWPFrame* first = chainHead->pPhysicalHead();
    if (!first)
        return;
    for (KRWPFrame* frame = first; frame; frame = frame->m_nextLink) {
        if (frame->m_ownedLayoutManager) {
            for (const Ref<KRWPContainer>& container : frame->m_containerArray)
                frame->m_ownedLayoutManager->removeContainer(container.get());
        }
        frame->m_layoutManager = nullptr;
    }
    chainHead->pRebuildChainContainers(text, pCreateLayoutManager(text.get()));
    if (current && current != text.get())
        pMoveTextBetweenDocuments(text.get(), nullptr, current->document());
}

void KRWPFrame::pMoveTextBetweenDocuments(KRWPStorage* joining, KRWPStorage* leaving, Object* document)
{
    if (!document)
        return;
    if (joining && !joining->document()) {
        joining->willBeAddedToDocument(document, nullptr);
        joining->wasAddedToDocument(document, nullptr);
    }
    if (leaving && leaving->document() == document) {
        leaving->willBeRemovedFromDocument(document);
        leaving->wasRemovedFromDocument(document);
    }
}

void KRWPFrame::pInvalidateAllContainers()
{
    if (!m_delegate)
        return;
    for (const Ref<KRWPContainer>& container : m_containerArray)
        m_delegate->frameNeedsDisplayInRect(*this, Rect::make({0, 0}, m_size), container.get());
}

void KRWPFrame::pInvalidateAllContainersForLinkedFrames()
{
    KRWPFrame* first = head();
    LinkWalk walk;
    for (KRWPFrame* frame = first; frame; frame = frame->nextLink()) {
        if (walk.revisits(frame))
            break;
        frame->pInvalidateAllContainers();
    }
}

void KRWPFrame::pPrivateAddLink(KRWPFrame* other, bool before)
{
    if (before) {
        // Inserting before this frame is inserting after its predecessor.
        if (KRWPFrame* predecessor = previousLink()) {
            predecessor->pPrivateAddLink(other, false);
            return;
        }
    }
    std::vector<KRWPFrame*> changed{this, other};
    if (before) {
        const KRWPStorage* otherText = other->storage();
        if (other->m_previousLink && otherText && otherText->length() > 0)
            KRU_FAIL("-[KRWPFrame addLink:before:]: new link has a previous link");
        // The other chain's tail meets this frame, which heads its own chain; orphans before
        // this frame stay in front of the joined chain.
        KRWPFrame* otherTail = other->pPhysicalTail();
        if (!otherTail)
            return;
        KRWPFrame* oldPrevious = m_previousLink;
        otherTail->pSetLink(this, false);
        pSetLink(otherTail, true);
        if (oldPrevious) {
            KRWPFrame* otherFirst = other->pPhysicalHead();
            oldPrevious->pSetLink(otherFirst, false);
            otherFirst->pSetLink(oldPrevious, true);
            changed.push_back(oldPrevious);
            changed.push_back(otherFirst);
        }
        changed.push_back(otherTail);
    } else {
        if (other->m_previousLink) {
            KRU_FAIL("-[KRWPFrame addLink:before:combiningText:]: new link has a previous link");
            KRWPFrame* predecessor = other->m_previousLink;
            predecessor->m_nextLink = nullptr;
            other->m_previousLink = nullptr;
            changed.push_back(predecessor);
        }
        KRWPFrame* oldNext = m_nextLink;
        KRWPFrame* otherTail = other->pPhysicalTail();
        if (!otherTail)
            return;
        pSetLink(other, false);
        other->pSetLink(this, true);
        if (oldNext) {
            oldNext->pSetLink(otherTail, true);
            otherTail->pSetLink(oldNext, false);
            changed.push_back(oldNext);
            changed.push_back(otherTail);
        }
    }
    pRebuildChainContainers();
    pBecomeChainDelegate();
    // A frame may be named twice among the few changed; it is told once, in the first place.
    for (auto frame = changed.begin(); frame != changed.end(); ++frame) {
        if (std::find(changed.begin(), frame, *frame) == frame)
            (*frame)->pPrivateDidChangeLinks();
    }
}

void KRWPFrame::addLink(KRWPFrame* other, bool before, bool combiningText, bool linkingChains, bool movingSections)
{
    if (!other || other == this) {
        KRU_FAIL("-[KRWPFrame privateSetLink:before:]: can't link a frame to itself");
        return;
    }
    // A frame of this very chain would close it into a circle that no walk ever leaves.
    KRWPFrame* mine = pPhysicalHead();
    if (!mine || other->pPhysicalHead() == mine) {
        KRU_FAIL("-[KRWPFrame addLink:before:]: frames are already in one chain");
        return;
    }
    // The other text outlives the links that drop it from its frames.
    const Ref<KRWPStorage> otherText = Ref<KRWPStorage>::retain(other->storage());
    KRWPStorage* ownText = storage();
    const bool combines = combiningText && otherText && ownText && otherText.get() != ownText;
    if (!combines) {
        pInvalidateAllContainersForLinkedFrames();
        other->pInvalidateAllContainersForLinkedFrames();
    }
    Ref<KRWPStorage> copied;
    if (combines && !linkingChains && !movingSections)
        copied = otherText->copyWithStylesheet(otherText->stylesheet());
    pPrivateAddLink(other, before);
    KRWPStorage* text = storage();
    if (combines)
        forgetAttachmentPlaces(otherText.get());
    if (combines && movingSections) {
        // The whole chain takes the other text; this chain's own leaves the document it is in.
        const Ref<KRWPStorage> dropped = Ref<KRWPStorage>::retain(text);
        KRWPFrame* first = head();
        pGiveChainNewStorage(first ? first : this, otherText.get());
        if (dropped)
            pMoveTextBetweenDocuments(nullptr, dropped.get(), dropped->document());
        pBecomeChainDelegate();
        return;
    }
    // The other text is shown by no frame now; it leaves the document the chain is in.
    if (text && otherText && otherText.get() != text)
        pMoveTextBetweenDocuments(nullptr, otherText.get(), otherText->document());
    if (!combines || !text)
        return;
    if (linkingChains) {
        text->addStorageStatusFlag(0x100);
        text->insertStorage(otherText.get(), before ? 0 : text->length());
        text->processMarkedObjects();
        text->removeStorageStatusFlag(0x100);
        return;
    }
    if (!copied)
        return;
    std::uint32_t index = before ? 0 : text->length();
    text->pResetNextTableIdentiferToLowest();
    if (index != 0 && !KRWPIsBreakCharacter(text->characterAtIndex(index - 1))) {
        text->insertString(QStringLiteral("\n"), index);
        index = text->length();
    }
    const bool tracking = text->setTrackingChangesEnabled(false);
    text->insertStorage(copied.get(), index);
    if (KRWPController* editor = text->controller())
        editor->didAddTextRange({index, copied->length()}, 1);
    text->processMarkedObjects();
    text->setTrackingChangesEnabled(tracking);
}

void KRWPFrame::unlinkBefore(bool before, KRWPStorage* newStorage)
{
    pUnlinkBefore(before, false, 0, newStorage);
}

void KRWPFrame::unlinkBefore(bool before, std::uint32_t index, KRWPStorage* newStorage)
{
    pUnlinkBefore(before, true, index, newStorage);
}

void KRWPFrame::pMoveTextAfterSplitPoint(std::uint32_t index, KRWPFrame* target)
{
    const Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(storage());
    if (!text || index >= text->length())
        return;
    const Range moved{index, text->length() - index};
    KRWPController* editor = text->controller();
    if (KRWPStorage* targetText = target ? target->storage() : nullptr; targetText && targetText != text.get()) {
        // A storage of its own holding a copy of the moved text, on the same stylesheet.
        const Ref<KRWPStorage> copy = text->subStorage(moved);
        const bool tracking = text->setTrackingChangesEnabled(false);
        text->deleteTextInRange(moved);
        text->setTrackingChangesEnabled(tracking);
        text->processMarkedObjects();
        const bool targetTracking = targetText->setTrackingChangesEnabled(false);
        targetText->insertStorage(copy.get(), 0);
        targetText->setTrackingChangesEnabled(targetTracking);
        targetText->processMarkedObjects();
    } else {
        const bool tracking = text->setTrackingChangesEnabled(false);
        text->deleteTextInRange(moved);
        text->setTrackingChangesEnabled(tracking);
        text->processMarkedObjects();
    }
    if (editor)
        editor->moveInsertionCharIndex(text->length(), 0);
}

void KRWPFrame::pUnlinkBefore(bool before, bool choppingText, std::uint32_t index, KRWPStorage* newStorage)
{
    // The side being cut is taken as stored, so that an orphan next to the cut goes too.
    KRWPFrame* neighbour = before ? m_previousLink : m_nextLink;
    if (!neighbour) {
        KRU_FAIL("-[KRWPFrame unlink]: nothing to unlink");
        return;
    }
    KRWPFrame* earlier = before ? neighbour : this;
    KRWPFrame* later = before ? this : neighbour;
    earlier->m_nextLink = nullptr;
    later->m_previousLink = nullptr;
    if (choppingText) {
        // The earlier part keeps the old storage with the text before the index; the later part
        // gets the rest on a storage of its own.
        const Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(storage());
        pGiveChainNewStorage(later, newStorage);
        if (newStorage)
            earlier->pMoveTextAfterSplitPoint(index, nullptr);
        else
            earlier->pMoveTextAfterSplitPoint(index, later);
    } else {
        // The part cut off, from its head, gets the given text or a new empty one.
        pGiveChainNewStorage(neighbour, newStorage);
    }
    // Each part orders its own containers again on its own text.
    earlier->pRebuildChainContainers();
    later->pRebuildChainContainers();
    earlier->pBecomeChainDelegate();
    later->pBecomeChainDelegate();
    pPrivateDidChangeLinks();
    neighbour->pPrivateDidChangeLinks();
}

void KRWPFrame::unlinkBoth()
{
    pUnlinkBoth(previousLink(), nextLink());
}

void KRWPFrame::unlinkBothPhysical()
{
    pUnlinkBoth(m_previousLink, m_nextLink);
}

void KRWPFrame::pUnlinkBoth(KRWPFrame* previous, KRWPFrame* next)
{
    // The frame leaves where it is stored, so that orphans beside it stay linked to the chain.
    const bool hadNeighbour = m_previousLink || m_nextLink;
    std::vector<KRWPFrame*> changed{this};
    for (KRWPFrame* frame : {m_previousLink, m_nextLink, previous, next}) {
        if (frame && std::find(changed.begin(), changed.end(), frame) == changed.end())
            changed.push_back(frame);
    }
    killLinks();
    if (hadNeighbour) {
        KRWPFrame* keeper = previous ? previous : next;
        if (!keeper)
            keeper = changed.size() > 1 ? changed[1] : nullptr;
        if (keeper) {
            // This frame alone takes a new empty text; the neighbours' chain keeps the old one.
            const Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(storage());
            pGiveChainNewStorage(this, nullptr);
            keeper->pRebuildChainContainers(text, Ref<KRWPLayoutManager>::retain(keeper->m_layoutManager));
            keeper->pBecomeChainDelegate();
        }
        pBecomeChainDelegate();
    }
    for (KRWPFrame* frame : changed)
        frame->pPrivateDidChangeLinks();
}

void KRWPFrame::killLinks()
{
    KRWPFrame* previous = m_previousLink;
    KRWPFrame* next = m_nextLink;
    if (previous)
        previous->m_nextLink = next;
    if (next)
        next->m_previousLink = previous;
    m_previousLink = nullptr;
    m_nextLink = nullptr;
}

void KRWPFrame::swapFrame(KRWPFrame* other)
{
    KRWPFrame* first = nullptr;
    KRWPFrame* second = nullptr;
    if (other && other != this) {
        LinkWalk after(this);
        for (KRWPFrame* frame = nextLink(); frame && !after.revisits(frame); frame = frame->nextLink()) {
            if (frame == other) {
                first = this;
                second = other;
                break;
            }
        }
        LinkWalk before(this);
        for (KRWPFrame* frame = previousLink(); !first && frame && !before.revisits(frame); frame = frame->previousLink()) {
            if (frame == other) {
                first = other;
                second = this;
            }
        }
    }
    if (!first) {
        KRU_FAIL("-[KRWPFrame swapFrame:]: frames are not linked");
        return;
    }
    // The two frames exchange their places in the stored order, which also serves neighbours
    // (the relinking of their logical neighbours would link a frame to itself) and keeps the
    // orphans between them where they are.
    KRWPFrame* start = pPhysicalHead();
    if (!start)
        return;
    std::vector<KRWPFrame*> order;
    LinkWalk walk;
    for (KRWPFrame* frame = start; frame; frame = frame->m_nextLink) {
        if (walk.revisits(frame))
            return;
        order.push_back(frame);
    }
    struct OldLinks {
        KRWPFrame* frame;
        KRWPFrame* previous;
        KRWPFrame* next;
    };
    std::vector<OldLinks> oldLinks;
    oldLinks.reserve(order.size());
    for (KRWPFrame* frame : order)
        oldLinks.push_back({frame, frame->m_previousLink, frame->m_nextLink});
    std::iter_swap(std::find(order.begin(), order.end(), first), std::find(order.begin(), order.end(), second));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->m_previousLink = i > 0 ? order[i - 1] : nullptr;
        order[i]->m_nextLink = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    // The chain's containers follow the new order even when the head itself moved.
    pRebuildChainContainers();
    pBecomeChainDelegate();
    // Everyone whose links now differ hears of it once, the two swapped frames first.
    std::vector<KRWPFrame*> changed{first, second};
    for (const OldLinks& old : oldLinks) {
        const bool differs = old.frame->m_previousLink != old.previous || old.frame->m_nextLink != old.next;
        if (differs && std::find(changed.begin(), changed.end(), old.frame) == changed.end())
            changed.push_back(old.frame);
    }
    for (KRWPFrame* frame : changed)
        frame->pPrivateDidChangeLinks();
}

void KRWPFrame::setIsOrphaned(bool orphaned)
{
    if (orphaned == m_isOrphaned)
        return;
    m_isOrphaned = orphaned;
    pRebuildChainContainers();
    KRWPFrame* first = head();
    if (first && first->m_delegate && first->m_delegate->respondsToQueueDeferredLayoutForFrame())
        first->m_delegate->queueDeferredLayoutForFrame(*first);
    pBecomeChainDelegate();
    if (KRWPStorage* text = storage())
        text->setChangesVisibleUI(!orphaned);
}

void KRWPFrame::resetAllContainersForLinkedFrames()
{
    pInvalidateAllContainersForLinkedFrames();
    pRebuildChainContainers();
}

void KRWPFrame::debugDumpLinkedFrames() const
{
    KRULog(1, "Linked frames:");
    KRWPFrame* first = pPhysicalHead();
    LinkWalk walk;
    for (const KRWPFrame* frame = first; frame; frame = frame->m_nextLink) {
        if (walk.revisits(frame))
            break;
        const QString ownerClass = frame->m_owner ? frame->m_owner->className() : QStringLiteral("nil");
        KRULog(1, "%s(%@*) %p (KRWPFrame*) %p%s", frame == this ? "->" : "  ", ownerClass,
               static_cast<const void*>(frame->m_owner), static_cast<const void*>(frame),
               frame->m_isOrphaned ? " (orphaned)" : "");
    }
}

bool KRWPFrame::layoutAllLinkedFramesWithFlags(std::uint32_t flags)
{
    KRWPFrame* first = head();
    if (!first || first->isLayoutDisabled() || !first->m_layoutManager)
        return false;
    KRWPStorage* text = first->storage();
    if (flags & 0x200)
        first->pRebuildChainContainers();
    std::vector<KRWPFrame*> chain;
    LinkWalk walk;
    for (KRWPFrame* frame = first; frame; frame = frame->nextLink()) {
        if (walk.revisits(frame))
            break;
        chain.push_back(frame);
    }
    // The layout manager tells the head, its delegate; the frames after it are told here.
    for (KRWPFrame* frame : chain) {
        if (frame == first)
            continue;
        if (frame->m_delegate)
            frame->m_delegate->frameWillLayoutText(*frame);
    }
    if (text)
        first->m_layoutManager->layoutRange({0, text->length()}, 0, flags);
    for (KRWPFrame* frame : chain)
        frame->m_laidOut = true;
    return true;
}
