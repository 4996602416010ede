// Chains of text frames: the links, joining and cutting, and laying a chain out as one text.

#include "KRWPFrame.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPStorage.h"
#include "KRWPTextBreaks.h"

#include "KRUAssert.h"

#include <algorithm>
#include <vector>

void KRWPFrame::setIsLinkable(bool linkable)
{
    if (linkable != m_isLinkable && (m_previousLink || m_nextLink))
        KRU_FAIL("-[KRWPFrame setIsLinkable:]: can't change a frame which has links already");
    m_isLinkable = linkable;
}

KRWPFrame* KRWPFrame::head() const
{
    const KRWPFrame* frame = this;
    while (frame->m_previousLink) {
        frame = frame->m_previousLink;
        if (frame == this) {
            KRU_FAIL("Infinite loop in links; can't find head");
            return nullptr;
        }
    }
    return const_cast<KRWPFrame*>(frame);
}

KRWPFrame* KRWPFrame::tail() const
{
    const KRWPFrame* frame = this;
    while (frame->m_nextLink) {
        frame = frame->m_nextLink;
        if (frame == this) {
            KRU_FAIL("Infinite loop in links; can't find tail");
            return nullptr;
        }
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
    if (m_delegate)
        m_delegate->frameDidChangeLinks(*this);
    if (m_previousLink && m_previousLink->m_nextLink != this)
        KRU_FAIL("Bad previous link");
    if (m_nextLink && m_nextLink->m_previousLink != this)
        KRU_FAIL("Bad next link");
}

void KRWPFrame::pRebuildChainContainers(const Ref<KRWPStorage>& storage, const Ref<KRWPLayoutManager>& manager)
{
    KRWPFrame* first = head();
    if (!first || !manager)
        return;
    std::vector<KRWPFrame*> frames;
    for (KRWPFrame* frame = first; frame; frame = frame->m_nextLink)
        frames.push_back(frame);
    // Take every container off the manager it was on before this manager orders them anew.
    for (KRWPFrame* frame : frames) {
        if (frame->m_layoutManager && frame->m_layoutManager != manager.get()) {
            for (const Ref<KRWPContainer>& container : frame->m_containerArray)
                frame->m_layoutManager->removeContainer(container.get());
        }
        frame->m_containerArray.clear();
    }
    manager->removeAllContainers();
    for (KRWPFrame* frame : frames) {
        frame->m_layoutManager = manager.get();
        frame->m_ownedLayoutManager = manager;
        frame->pHoldStorage(storage.get());
        frame->privateSetUpContainers();
    }
    first->pBecomeChainDelegate();
}

void KRWPFrame::pRecreateChainContainers()
{
    // A frame placed on a layout manager it does not share leaves that manager's list alone.
    if (!m_layoutManager || !m_ownedLayoutManager)
        return;
    pRebuildChainContainers(m_ownedStorage ? m_ownedStorage : Ref<KRWPStorage>::retain(storage()),
                            m_ownedLayoutManager ? m_ownedLayoutManager : Ref<KRWPLayoutManager>::retain(m_layoutManager));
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
    for (KRWPFrame* frame = chainHead; frame; frame = frame->m_nextLink)
        frame->m_layoutManager = nullptr;
    if (m_ownedLayoutManager) {
        for (KRWPFrame* frame = chainHead; frame; frame = frame->m_nextLink) {
            for (const Ref<KRWPContainer>& container : frame->m_containerArray)
                m_ownedLayoutManager->removeContainer(container.get());
        }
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

void KRWPFrame::pPrivateAddLink(KRWPFrame* other, bool before)
{
    if (before && m_previousLink) {
        // Inserting before this frame is inserting after its predecessor.
        m_previousLink->pPrivateAddLink(other, false);
        return;
    }
    std::vector<KRWPFrame*> changed{this, other};
    if (before) {
        const KRWPStorage* otherText = other->storage();
        if (other->m_previousLink && otherText && otherText->length() > 0)
            KRU_FAIL("-[KRWPFrame addLink:before:]: new link has a previous link");
        // The other chain's tail meets this frame, which heads its own chain.
        KRWPFrame* otherTail = other->tail();
        if (!otherTail)
            return;
        otherTail->pSetLink(this, false);
        pSetLink(otherTail, true);
        if (otherTail != other)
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
        KRWPFrame* otherTail = other->tail();
        if (!otherTail)
            return;
        pSetLink(other, false);
        other->pSetLink(this, true);
        if (oldNext) {
            oldNext->pSetLink(otherTail, true);
            otherTail->pSetLink(oldNext, false);
            changed.push_back(oldNext);
            if (otherTail != other)
                changed.push_back(otherTail);
        }
    }
    pRebuildChainContainers(m_ownedStorage ? m_ownedStorage : Ref<KRWPStorage>::retain(storage()),
                            m_ownedLayoutManager ? m_ownedLayoutManager : Ref<KRWPLayoutManager>::retain(m_layoutManager));
    // A frame may be named twice among the few changed; it is told once, in the first place.
    for (auto frame = changed.begin(); frame != changed.end(); ++frame) {
        if (std::find(changed.begin(), frame, *frame) == frame)
            (*frame)->pPrivateDidChangeLinks();
    }
}

void KRWPFrame::addLink(KRWPFrame* other, bool before, bool combiningText, bool linkingChains)
{
    if (!other || other == this) {
        KRU_FAIL("-[KRWPFrame privateSetLink:before:]: can't link a frame to itself");
        return;
    }
    // A frame of this very chain would close it into a circle that no walk ever leaves.
    if (other->head() == head()) {
        KRU_FAIL("-[KRWPFrame addLink:before:]: frames are already in one chain");
        return;
    }
    // The other text outlives the links that drop it from its frames.
    const Ref<KRWPStorage> otherText = Ref<KRWPStorage>::retain(other->storage());
    Ref<KRWPStorage> copied;
    if (combiningText && !linkingChains && otherText)
        copied = objectCast<KRWPStorage>(otherText->copy());
    pPrivateAddLink(other, before);
    KRWPStorage* text = storage();
    // The other text is shown by no frame now; it leaves the document the chain is in.
    if (text && otherText && otherText.get() != text)
        pMoveTextBetweenDocuments(nullptr, otherText.get(), otherText->document());
    if (!combiningText || !text || !otherText || otherText.get() == text)
        return;
    if (linkingChains) {
        text->insertStorage(otherText.get(), before ? 0 : text->length());
        return;
    }
    if (!copied)
        return;
    std::uint32_t index = before ? 0 : text->length();
    if (index != 0 && !isParagraphBreakingCharacter(text->string().at(int(index) - 1).unicode())) {
        text->insertString(QStringLiteral("\n"), index);
        index = text->length();
    }
    text->insertStorage(copied.get(), index);
}

void KRWPFrame::unlinkBefore(bool before)
{
    KRWPFrame* neighbour = before ? m_previousLink : m_nextLink;
    if (!neighbour) {
        KRU_FAIL("-[KRWPFrame unlink]: nothing to unlink");
        return;
    }
    if (before) {
        neighbour->m_nextLink = nullptr;
        m_previousLink = nullptr;
    } else {
        neighbour->m_previousLink = nullptr;
        m_nextLink = nullptr;
    }
    // The part cut off, from its head, gets a new empty text.
    pGiveChainNewStorage(neighbour->head(), nullptr);
    pRebuildChainContainers(m_ownedStorage, m_ownedLayoutManager);
    pPrivateDidChangeLinks();
    neighbour->pPrivateDidChangeLinks();
}

void KRWPFrame::unlinkBefore(bool before, std::uint32_t index, KRWPStorage* newStorage)
{
    KRWPFrame* neighbour = before ? m_previousLink : m_nextLink;
    if (!neighbour) {
        KRU_FAIL("-[KRWPFrame unlink]: nothing to unlink");
        return;
    }
    KRWPFrame* earlier = before ? neighbour : this;
    KRWPFrame* later = before ? this : neighbour;
    const Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(storage());
    // The rest of the text goes with the later part; the earlier part keeps the old storage.
    Ref<KRWPStorage> rest = Ref<KRWPStorage>::retain(newStorage);
    const bool splits = text && index < text->length();
    if (!rest && splits)
        rest = text->subStorage(Range{index, text->length() - index});
    earlier->m_nextLink = nullptr;
    later->m_previousLink = nullptr;
    if (splits)
        text->deleteTextInRange(Range{index, text->length() - index});
    pGiveChainNewStorage(later, rest.get());
    earlier->pRebuildChainContainers(earlier->m_ownedStorage, earlier->m_ownedLayoutManager);
    pPrivateDidChangeLinks();
    neighbour->pPrivateDidChangeLinks();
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

bool KRWPFrame::layoutAllLinkedFramesWithFlags(std::uint32_t flags)
{
    KRWPFrame* first = head();
    if (!first || first->isLayoutDisabled() || !first->m_layoutManager)
        return false;
    KRWPStorage* text = first->storage();
    if (flags & 0x200)
        first->pRecreateChainContainers();
    // The layout manager tells the head, its delegate; the frames after it are told here.
    for (KRWPFrame* frame = first->m_nextLink; frame; frame = frame->m_nextLink) {
        if (frame->m_delegate)
            frame->m_delegate->frameWillLayoutText(*frame);
    }
    if (text)
        first->m_layoutManager->layoutRange({0, text->length()}, 0, flags);
    for (KRWPFrame* frame = first; frame; frame = frame->m_nextLink)
        frame->m_laidOut = true;
    return true;
}
