#include "KRWPFrame.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUAssert.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPFrame, Object)

KRWPFrame::KRWPFrame() = default;

KRWPFrame::~KRWPFrame()
{
    // A frame that dies in a chain leaves its neighbours joined, and their text with them.
    const bool wasLinked = m_previousLink || m_nextLink;
    killLinks();
    if (m_container)
        m_container->setWPFrame(nullptr);
    if (m_ownedLayoutManager) {
        if (wasLinked)
            m_ownedLayoutManager->removeContainer(m_container.get());
        else
            m_ownedLayoutManager->removeAllContainers();
    }
}

Ref<KRWPFrame> KRWPFrame::make(KRWPLayoutManager* layoutManager, KRWPLayoutStyle* layoutStyle)
{
    Ref<KRWPFrame> frame = Ref<KRWPFrame>::adopt(new KRWPFrame);
    frame->m_container = KRWPContainer::make(frame.get());
    frame->m_container->setLayoutManager(layoutManager);
    frame->m_layoutManager = layoutManager;
    frame->m_layoutStyle = Ref<KRWPLayoutStyle>::retain(layoutStyle);
    return frame;
}

Ref<KRWPFrame> KRWPFrame::create(KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle, int storageKind)
{
    KRSStylesheet* stylesheet = layoutStyle ? layoutStyle->stylesheet() : nullptr;
    if (!stylesheet && paragraphStyle)
        stylesheet = paragraphStyle->stylesheet();
    // Text needs a stylesheet; without one the frame has none to show.
    if (!stylesheet) {
        Ref<KRWPFrame> bare = make(nullptr, layoutStyle);
        bare->m_paragraphStyle = Ref<KRSStyle>::retain(paragraphStyle);
        bare->m_layoutDisabled = true;
        return bare;
    }
    Ref<KRWPStorage> storage = KRWPStorage::create(stylesheet, storageKind);
    KRWPController::create(storage.get());
    Ref<KRWPLayoutManager> manager = KRWPLayoutManager::make(storage.get());
    Ref<KRWPFrame> frame = make(manager.get(), layoutStyle);
    frame->m_ownedStorage = storage;
    frame->m_ownedLayoutManager = manager;
    frame->m_paragraphStyle = Ref<KRSStyle>::retain(paragraphStyle);
    frame->m_layoutDisabled = true;
    manager->addContainer(frame->m_container.get());
    return frame;
}

Ref<KRWPFrame> KRWPFrame::createWithStylesheet(KRSStylesheet* stylesheet)
{
    KRWPLayoutStyle* layoutStyle = stylesheet
        ? dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
        : nullptr;
    Ref<KRWPFrame> frame = create(layoutStyle, nullptr, KRWPStorageKindTextBox);
    return frame;
}

void KRWPFrame::setLayoutStyle(KRWPLayoutStyle* layoutStyle)
{
    if (layoutStyle == m_layoutStyle.get())
        return;
    m_layoutStyle = Ref<KRWPLayoutStyle>::retain(layoutStyle);
    if (m_delegate)
        m_delegate->layoutStyleChangedForFrame(*this);
}

KRWPLayoutStyle* KRWPFrame::getLayoutStyle() const
{
    KRWPLayoutStyle* style = m_layoutManager ? m_layoutManager->overrideLayoutStyle() : nullptr;
    if (!style)
        style = m_layoutStyle.get();
    KRU_ASSERT(m_layoutManager && style, "LayoutManager or LayoutStyle not set");
    return style;
}

Range KRWPFrame::rangeIncludingTextPastLastFrame() const
{
    Range range = m_container->characterRange();
    if (!m_layoutManager || m_layoutManager->containers().empty()
        || m_layoutManager->containers().back().get() != m_container.get())
        return range;
    if (KRWPStorage* storage = m_layoutManager->storage()) {
        const std::uint32_t end = storage->length();
        if (end > range.location + range.length)
            range.length = end - range.location;
    }
    return range;
}

KRWPStorage* KRWPFrame::storage() const
{
    return m_layoutManager ? m_layoutManager->storage() : nullptr;
}

KRWPController* KRWPFrame::controller() const
{
    KRWPStorage* text = storage();
    return text ? text->controller() : nullptr;
}

std::uint32_t KRWPFrame::paragraphCount() const
{
    KRWPStorage* text = storage();
    return text ? text->paragraphCount() : 0;
}

Range KRWPFrame::paragraphRangeAtParIndex(std::uint32_t index) const
{
    KRWPStorage* text = storage();
    return text ? text->paragraphRangeAtParIndex(index) : Range{0, 0};
}

bool KRWPFrame::layoutWithFlags(std::uint32_t flags)
{
    if (m_layoutDisabled || !m_layoutManager)
        return false;
    KRWPStorage* text = storage();
    bool needsLines = m_laidOut || (flags & 0x100) || (text && text->length() > 0);
    if (!needsLines && text) {
        // An empty text still shows its first paragraph's fill.
        const KRSStyle* style = text->paragraphStyleAtCharIndex(0);
        needsLines = style && style->valueForProperty(KRWPFillProperty());
    }
    // Flag 1 runs the pass in any case, for the delegate to follow the text.
    if (!needsLines && !(flags & 1))
        return false;
    // The pass counts as running while the delegate hears of it, so that a delegate asking for
    // layout from inside it does not start a second one.
    m_layoutManager->setDoingLayout(true);
    if (m_delegate)
        m_delegate->frameWillLayoutText(*this);
    m_layoutManager->setDoingLayout(false);
    // The one container fills the frame.
    if (m_container)
        m_container->setFrameBounds(Rect::make({0, 0}, m_size));
    if (needsLines && text && m_container && m_container->layoutManager() == m_layoutManager) {
        m_layoutManager->layoutRange({0, text->length()}, 0, flags);
        m_laidOut = true;
    }
    m_layoutManager->setDoingLayout(true);
    if (m_delegate)
        m_delegate->frameDidLayoutText(*this);
    m_layoutManager->setDoingLayout(false);
    return true;
}

void KRWPFrame::drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas,
                         std::uint32_t drawingFlags)
{
    if (m_container)
        m_container->drawRect(rect, limitSelection, canvas, drawingFlags);
}

bool KRWPFrame::isOverfull() const
{
    if (!m_container)
        return false;
    if (m_container->layoutResultFlags() & (KRWPContainer::Overfull | KRWPContainer::TextRemains))
        return true;
    const KRWPStorage* text = storage();
    const bool isLast = !m_layoutManager || m_layoutManager->lastContainer() == m_container.get();
    return isLast && text && m_container->startCharIndex() + m_container->charCount() < text->length();
}

bool KRWPFrame::textDidNeedSize(Size textSize, int alignment)
{
    m_textSize = textSize;
    // Each axis follows the text only in the directions its flags allow.
    const auto follow = [](float current, float wanted, std::uint32_t flags, std::uint32_t grow, std::uint32_t shrink) {
        if ((wanted > current && (flags & grow)) || (wanted < current && (flags & shrink)))
            return wanted;
        return current;
    };
    Size wanted = Size::make(follow(m_size.width, textSize.width, m_autoSizeFlags, 4, 8),
        follow(m_size.height, textSize.height, m_autoSizeFlags, 1, 2));
    wanted.width = std::max(wanted.width, m_minimumSize.width);
    wanted.height = std::max(wanted.height, m_minimumSize.height);
    if (wanted == m_size)
        return false;
    if (m_delegate)
        wanted = m_delegate->frameWillResize(*this, wanted, alignment);
    if (wanted == m_size)
        return false;
    m_size = wanted;
    if (m_delegate)
        m_delegate->frameDidResize(*this, m_size, alignment);
    return true;
}

// One frame of a chain carries the shared storage into and out of the document, so that the
// storage joins once and leaves with the last of its frames.

bool KRWPFrame::pChainHasOwner(bool forAdding) const
{
    for (const KRWPFrame* frame = this; frame; frame = frame->m_previousLink) {
        if (forAdding ? frame->m_ownsStorageForAdding : frame->m_ownsStorageForRemoval)
            return true;
        if (frame->m_previousLink == this)
            break;
    }
    for (const KRWPFrame* frame = m_nextLink; frame && frame != this; frame = frame->m_nextLink) {
        if (forAdding ? frame->m_ownsStorageForAdding : frame->m_ownsStorageForRemoval)
            return true;
    }
    return false;
}

void KRWPFrame::willBeAddedToDocument(Object* document, Object* context)
{
    KRWPStorage* text = storage();
    if (!text || text->document() || pChainHasOwner(true))
        return;
    m_ownsStorageForAdding = true;
    text->willBeAddedToDocument(document, context);
}

void KRWPFrame::wasAddedToDocument(Object* document, Object* context)
{
    if (!m_ownsStorageForAdding)
        return;
    m_ownsStorageForAdding = false;
    if (KRWPStorage* text = storage())
        text->wasAddedToDocument(document, context);
}

void KRWPFrame::willBeRemovedFromDocument(Object* document)
{
    m_isRemoving = true;
    KRWPStorage* text = storage();
    if (!text || !text->document() || pChainHasOwner(false))
        return;
    // The storage stays while any other frame of the chain stays.
    for (const KRWPFrame* frame = head(); frame; frame = frame->m_nextLink) {
        if (!frame->m_isRemoving)
            return;
    }
    m_ownsStorageForRemoval = true;
    text->willBeRemovedFromDocument(document);
}

void KRWPFrame::wasRemovedFromDocument(Object* document)
{
    KRU_ASSERT(m_isRemoving, "wasRemovedFromDocument: called without prior willBeRemovedFromDocument:");
    m_isRemoving = false;
    if (!m_ownsStorageForRemoval)
        return;
    m_ownsStorageForRemoval = false;
    if (KRWPStorage* text = storage())
        text->wasRemovedFromDocument(document);
}

void KRWPFrame::adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap)
{
    if (KRWPStorage* text = storage())
        text->adoptStylesheet(stylesheet, styleMap);
}

void KRWPFrame::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    if (KRWPStorage* text = storage())
        text->downgradePreprocessForArchiver(archiver, version);
}
