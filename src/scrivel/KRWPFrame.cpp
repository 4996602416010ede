#include "KRWPFrame.h"
#include "KRWPFrameRep.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPFrameOwner.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPAddedToDocumentContext_Linking.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPStylesheetAdditions.h"
#include "KRWPUndoController.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"
#include "KRUAssert.h"
#include "KRURangeFunctions.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "MutableDictionary.h"

#include <algorithm>
#include <optional>
#include <vector>

TV_DEFINE_CLASS(KRWPFrame, Object)

namespace {

[[maybe_unused]] const bool gFrameMethodsInstalled = [] {
    // Undo plays a layout style change back through its selector.
    KRWPFrame::staticClass().addMethod(Selector("undoableSetLayoutStyle:"),
                                       [](Object& frame, const Arguments& arguments) -> Ref<Object> {
                                           static_cast<KRWPFrame&>(frame).undoableSetLayoutStyle(
                                               arguments.empty() ? nullptr : objectCast<KRWPLayoutStyle>(arguments[0]).get());
                                           return nullptr;
                                       });
    return true;
}();

} // namespace

KRWPFrame::KRWPFrame() = default;

KRWPFrame::~KRWPFrame()
{
    // A frame that dies in a chain leaves its neighbours joined, and their text with them.
    const bool wasLinked = m_previousLink || m_nextLink;
    cleanup();
    killLinks();
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        container->setWPFrame(nullptr);
        if (container->delegate() == this)
            container->setDelegate(nullptr);
    }
    if (m_ownedLayoutManager) {
        if (wasLinked) {
            for (const Ref<KRWPContainer>& container : m_containerArray)
                m_ownedLayoutManager->removeContainer(container.get());
        } else {
            m_ownedLayoutManager->removeAllContainers();
        }
        if (m_ownedLayoutManager->delegate() == this)
            m_ownedLayoutManager->setDelegate(nullptr);
    }
    if (m_layoutStyle)
        m_layoutStyle->decrementUsageCount();
    pHoldStorage(nullptr);
}

Ref<KRWPFrame> KRWPFrame::make(KRWPLayoutManager* layoutManager, KRWPLayoutStyle* layoutStyle)
{
    Ref<KRWPFrame> frame = Ref<KRWPFrame>::adopt(new KRWPFrame);
    frame->pTakeLayoutStyle(layoutStyle);
    // The caller puts the containers into the manager it gives.
    frame->privateSetUpContainers();
    frame->m_layoutManager = layoutManager;
    for (const Ref<KRWPContainer>& container : frame->m_containerArray)
        container->setLayoutManager(layoutManager);
    return frame;
}

Ref<KRWPFrame> KRWPFrame::create(KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle, int storageKind)
{
    KRSStylesheet* stylesheet = paragraphStyle ? paragraphStyle->stylesheet() : nullptr;
    // Text and layout must come from one stylesheet.
    if (stylesheet && layoutStyle && layoutStyle->stylesheet() != stylesheet) {
        KRULog(1, "KRWPFrame init with bad stylesheet");
        return nullptr;
    }
    if (!stylesheet && layoutStyle)
        stylesheet = layoutStyle->stylesheet();
    return pCreate(stylesheet, layoutStyle, paragraphStyle, storageKind);
}

Ref<KRWPFrame> KRWPFrame::pCreate(KRSStylesheet* stylesheet, KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle,
                                  int storageKind)
{
    // Text needs a stylesheet; without one the frame has none to show.
    if (!stylesheet) {
        Ref<KRWPFrame> bare = make(nullptr, layoutStyle);
        bare->m_paragraphStyle = Ref<KRSStyle>::retain(paragraphStyle);
        bare->m_layoutDisabled = true;
        bare->setAutoSizeFlags(3);
        return bare;
    }
    if (!layoutStyle)
        layoutStyle = dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    KRU_CASSERT(storageKind >= KRWPStorageKindTextBox && storageKind <= KRWPStorageKindCell,
                "Bad storage kind for KRWPFrame");
    Ref<KRWPStorage> storage = KRWPStorage::create(stylesheet, storageKind);
    if (paragraphStyle)
        storage->addObject(paragraphStyle, kParagraphTable, {0, std::min<std::uint32_t>(1, storage->totalLength())});
    KRWPController::create(storage.get());
    const Ref<KRWPLayoutManager> manager = pCreateLayoutManager(storage.get());
    Ref<KRWPFrame> frame = Ref<KRWPFrame>::adopt(new KRWPFrame);
    frame->pHoldStorage(storage.get());
    frame->m_ownedLayoutManager = manager;
    frame->m_layoutManager = manager.get();
    frame->m_paragraphStyle = Ref<KRSStyle>::retain(paragraphStyle);
    frame->setDisableLayout(true);
    frame->pTakeLayoutStyle(layoutStyle);
    frame->pBecomeChainDelegate();
    frame->privateSetUpContainers();
    frame->setAutoSizeFlags(3);
    return frame;
}

Ref<KRWPFrame> KRWPFrame::createWithStylesheet(KRSStylesheet* stylesheet, int storageKind)
{
    if (!stylesheet) {
        KRULog(1, "KRWPFrame init with nil stylesheet");
        return nullptr;
    }
    // A stylesheet without the default layout style still gives the frame its text.
    KRWPLayoutStyle* layoutStyle
        = dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    return pCreate(stylesheet, layoutStyle, nullptr, storageKind);
}

Ref<KRWPFrame> KRWPFrame::createWithStorage(KRWPStorage* storage, KRWPLayoutManager* layoutManager)
{
    if (!storage)
        return nullptr;
    if (!storage->controller())
        KRWPController::create(storage);
    KRSStylesheet* stylesheet = storage->stylesheet();
    KRWPLayoutStyle* layoutStyle = stylesheet
        ? dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
        : nullptr;
    Ref<KRWPFrame> frame = Ref<KRWPFrame>::adopt(new KRWPFrame);
    frame->pHoldStorage(storage);
    // A layout manager that already shows text takes the new frame after its last one.
    KRWPFrame* previous = nullptr;
    if (layoutManager) {
        frame->m_ownedLayoutManager = Ref<KRWPLayoutManager>::retain(layoutManager);
        if (KRWPContainer* last = layoutManager->lastContainer())
            previous = last->wpFrame();
    } else {
        frame->m_ownedLayoutManager = pCreateLayoutManager(storage);
    }
    frame->m_layoutManager = frame->m_ownedLayoutManager.get();
    if (previous && previous != frame.get() && !previous->m_nextLink) {
        previous->m_nextLink = frame.get();
        frame->m_previousLink = previous;
        frame->m_isLinkable = true;
    }
    frame->pTakeLayoutStyle(layoutStyle);
    frame->pBecomeChainDelegate();
    frame->privateSetUpContainers();
    frame->setAutoSizeFlags(3);
    return frame;
}

Ref<KRWPLayoutManager> KRWPFrame::pCreateLayoutManager(KRWPStorage* storage)
{
    KRWPController* editor = storage ? storage->controller() : nullptr;
    KRU_CASSERT(editor, "No controller");
    if (!editor)
        return KRWPLayoutManager::make(storage);
    return Ref<KRWPLayoutManager>::retain(editor->addLayoutManagerWithPageController(nullptr));
}

void KRWPFrame::pHoldStorage(KRWPStorage* storage)
{
    if (storage == m_ownedStorage.get())
        return;
    const Ref<KRWPStorage> old = m_ownedStorage;
    m_ownedStorage = Ref<KRWPStorage>::retain(storage);
    if (m_ownedStorage)
        m_ownedStorage->incrementFrameCount();
    if (old)
        old->decrementFrameCount();
}

void KRWPFrame::privateSetStorage(KRWPStorage* storage, bool forUIElement, bool withBackgroundTasks,
                                  KRUTextServices* services)
{
    if (!storage)
        return;
    const Ref<KRWPStorage> old = m_ownedStorage;
    Object* document = old ? old->document() : nullptr;
    const bool changes = storage != old.get();
    if (changes) {
        if (document && old->frameCount() == 1)
            old->willBeRemovedFromDocument(document);
        if (document && storage->frameCount() == 0 && !m_ownsStorageForRemoval)
            storage->willBeAddedToDocument(document, KRWPAddedToDocumentContext_Linking::linkingContext().get());
        pHoldStorage(storage);
        if (document && old->frameCount() == 0)
            old->wasRemovedFromDocument(document);
    }
    if (!storage->controller()) {
        const Ref<KRWPController> made = KRWPController::create(storage);
        made->setIsUIElement(forUIElement);
    }
    if (services)
        storage->controller()->setServices(services);
    // Only a storage that was told it will join is told it did; the one the frame already shows
    // is in the document.
    if (changes && document && storage->frameCount() == 1 && !m_ownsStorageForAdding)
        storage->wasAddedToDocument(document, KRWPAddedToDocumentContext_Linking::linkingContext().get());
    KRWPController* editor = storage->controller();
    if (editor->layoutManagers().empty() || editor->firstLayoutManager() == m_layoutManager) {
        KRWPFrame* chainHead = head();
        editor->setDelegate(chainHead ? chainHead : this);
    }
}

void KRWPFrame::setStorage(KRWPStorage* storage, KRUTextServices* services)
{
    if (!storage)
        return;
    KRWPLayoutManager* oldManager = m_layoutManager;
    privateSetStorage(storage, false, false, services);
    KRWPController* editor = storage->controller();
    Ref<KRWPLayoutManager> manager = Ref<KRWPLayoutManager>::retain(editor->firstLayoutManager());
    if (!manager)
        manager = pCreateLayoutManager(storage);
    KRWPLayoutManagerOwner* oldOwner = oldManager ? oldManager->owner() : nullptr;
    m_layoutManager = manager.get();
    pRebuildChainContainers(m_ownedStorage, manager);
    if (oldManager == m_layoutManager)
        return;
    if (oldManager && oldManager->delegate() == this)
        oldManager->setDelegate(nullptr);
    // Without a host of their own, the frames' owners follow the new layout manager.
    if (!manager->owner()) {
        for (KRWPFrame* frame = head(); frame; frame = frame->m_nextLink) {
            if (KRWPFrameOwner* owner = frame->pOwner())
                owner->layoutManagerChangedForFrame(*frame);
        }
    }
    if (oldOwner)
        oldOwner->layoutManagerChangedForFrame(*this);
}

void KRWPFrame::pTakeLayoutStyle(KRWPLayoutStyle* layoutStyle)
{
    if (m_layoutStyle)
        m_layoutStyle->decrementUsageCount();
    m_layoutStyle = Ref<KRWPLayoutStyle>::retain(layoutStyle);
    if (m_layoutStyle)
        m_layoutStyle->incrementUsageCount();
}

void KRWPFrame::pBecomeChainDelegate()
{
    KRWPFrame* chainHead = head();
    if (!chainHead)
        chainHead = this;
    if (m_layoutManager)
        m_layoutManager->setDelegate(chainHead);
    if (KRWPController* editor = controller()) {
        if (editor->layoutManagers().empty() || !m_layoutManager || editor->firstLayoutManager() == m_layoutManager
            || !editor->delegate())
            editor->setDelegate(chainHead);
    }
}

void KRWPFrame::setLayoutStyle(KRWPLayoutStyle* layoutStyle)
{
    if (!layoutStyle) {
        KRU_FAIL("Cannot set layoutStyle to nil");
        return;
    }
    if (layoutStyle == m_layoutStyle.get())
        return;
    pTakeLayoutStyle(layoutStyle);
    privateSetUpContainers();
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

KRWPLayoutStyle* KRWPFrame::pLayoutStyleInForce() const
{
    KRWPLayoutStyle* style = m_layoutManager ? m_layoutManager->overrideLayoutStyle() : nullptr;
    return style ? style : m_layoutStyle.get();
}

void KRWPFrame::privateSetUpContainers()
{
    std::uint32_t firstIndex = 0;
    std::uint32_t firstChar = 0;
    if (const KRWPContainer* first = container()) {
        firstIndex = first->containerIndex();
        firstChar = first->startCharIndex();
    } else {
        // After the last container of the nearest earlier frame that has one; a walk that comes
        // round again has met a circle of links and stops.
        std::vector<const KRWPFrame*> seen{this};
        for (const KRWPFrame* frame = m_previousLink; frame; frame = frame->m_previousLink) {
            if (std::find(seen.begin(), seen.end(), frame) != seen.end())
                break;
            seen.push_back(frame);
            if (frame->m_containerArray.empty())
                continue;
            const KRWPContainer* last = frame->m_containerArray.back().get();
            firstIndex = last->containerIndex() + 1;
            firstChar = last->startCharIndex() + last->charCount();
            break;
        }
    }
    // The old containers leave the manager and no longer ask this frame anything.
    const std::vector<Ref<KRWPContainer>> old = std::move(m_containerArray);
    m_containerArray.clear();
    for (const Ref<KRWPContainer>& container : old) {
        if (container->delegate() == this)
            container->setDelegate(nullptr);
        container->setWPFrame(nullptr);
        if (m_layoutManager)
            m_layoutManager->removeContainer(container.get());
    }
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    const unsigned columns = style ? std::max(1u, style->columnCount()) : 1u;
    const std::uint32_t flags = columns >= 2 ? 0 : m_autoSizeFlags;
    for (unsigned i = 0; i < columns; ++i) {
        Ref<KRWPContainer> container = m_layoutManager && m_layoutManager->controller()
            ? KRWPContainer::create(Rect::makeXYWH(0, 0, 1, 1), m_layoutManager, firstIndex + i)
            : KRWPContainer::make(this);
        container->setLayoutManager(m_layoutManager);
        container->setContainerIndex(firstIndex + i);
        container->setWPFrame(this);
        container->setStartCharIndex(firstChar);
        container->setColumnIndex(i);
        container->setDelegate(this);
        container->setAutoSizeFlags(flags);
        m_containerArray.push_back(container);
        if (m_layoutManager)
            m_layoutManager->insertContainer(container.get(), firstIndex + i);
    }
    privateFixContainerBoundsWithFixContainers(false);
}

Range KRWPFrame::pRangeOfContainers(bool anchored) const
{
    const KRWPStorage* text = storage();
    const std::uint32_t length = text ? text->length() : 0;
    if (m_containerArray.empty())
        return {length, 0};
    const KRWPContainer* first = m_containerArray.front().get();
    const KRWPContainer* last = m_containerArray.back().get();
    const Range a = anchored ? first->anchoredRange() : first->characterRange();
    const Range b = anchored ? last->anchoredRange() : last->characterRange();
    const std::uint32_t start = std::min(a.location, b.location);
    const std::uint64_t end = std::max(std::uint64_t(a.location) + a.length, std::uint64_t(b.location) + b.length);
    const Range both{start, std::uint32_t(std::min<std::uint64_t>(end - start, Range::NotFound))};
    // Only what lies inside the text counts; nothing inside it is the empty range at its end.
    const Range inside = NSIntersectionRangeWithEdge(both, {0, length}, 0);
    if (inside.location > length)
        return {length, 0};
    return inside;
}

Range KRWPFrame::range() const
{
    return pRangeOfContainers(false);
}

Range KRWPFrame::anchoredRange() const
{
    return pRangeOfContainers(true);
}

std::uint32_t KRWPFrame::startCharIndex() const
{
    if (const KRWPContainer* first = container())
        return first->startCharIndex();
    const KRWPStorage* text = storage();
    return text ? text->length() : 0;
}

Range KRWPFrame::rangeIncludingTextPastLastFrame() const
{
    Range result = range();
    // A frame followed by another, by link or in its layout manager, shows only its own text.
    if (m_nextLink)
        return result;
    const KRWPContainer* last = m_containerArray.empty() ? nullptr : m_containerArray.back().get();
    if (last && m_layoutManager && m_layoutManager->lastContainer() && m_layoutManager->lastContainer() != last)
        return result;
    // Text that fits in no frame counts as the last frame's.
    if (const KRWPStorage* text = storage()) {
        const std::uint32_t count = text->length();
        result.length = count > result.location ? count - result.location : 0;
    }
    return result;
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

bool KRWPFrame::layoutWithFlags(std::uint32_t flags)
{
    KRWPStorage* text = storage();
    if (flags & 0x200)
        pRebuildChainContainers();
    if (isLayoutDisabled() || !m_layoutManager || !text)
        return false;
    bool needsLines = m_laidOut || (flags & 0x100) || text->length() > 0;
    if (!needsLines) {
        // An empty text still shows its first paragraph's fill.
        const KRSStyle* style = text->paragraphStyleAtCharIndex(0);
        needsLines = style && style->valueForProperty(KRWPFillProperty());
    }
    if (!needsLines)
        return false;
    Range toLay = (flags & 0x200) ? Range{0, text->length()} : range();
    // A frame laid out for the first time takes all the text that reaches it.
    if (!m_laidOut)
        toLay = {toLay.location, text->length() - std::min(toLay.location, text->length())};
    if (KRWPController* editor = controller())
        editor->layoutRange(toLay, 0, m_layoutManager, flags);
    else
        m_layoutManager->layoutRange(toLay, 0, flags);
    m_laidOut = true;
    return true;
}

bool KRWPFrame::isLayoutDisabled() const
{
    const KRWPController* editor = controller();
    return editor ? editor->isLayoutDisabled() : m_layoutDisabled;
}

void KRWPFrame::setDisableLayout(bool disable)
{
    m_layoutDisabled = disable;
    if (KRWPController* editor = controller())
        editor->setDisableLayout(disable);
}

void KRWPFrame::forceFirstLayoutIfNecessary()
{
    if (!m_laidOut)
        layoutWithFlags(0x100);
}

void KRWPFrame::willLayoutText(KRWPLayoutManager* layoutManager)
{
    if (m_delegate)
        m_delegate->frameWillLayoutText(*this);
}

void KRWPFrame::didLayoutText(KRWPLayoutManager* layoutManager)
{
    if (m_delegate)
        m_delegate->frameDidLayoutText(*this);
}

void KRWPFrame::drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas,
                         std::uint32_t drawingFlags)
{
    for (const Ref<KRWPContainer>& container : m_containerArray)
        container->drawRect(rect, limitSelection, canvas, drawingFlags);
}

bool KRWPFrame::isOverfull() const
{
    if (m_nextLink)
        return false;
    const KRWPStorage* text = storage();
    if (!text)
        return false;
    const Range shown = range();
    if (shown.location + shown.length < text->length())
        return true;
    if (text->length() == 0)
        return false;
    return std::any_of(m_containerArray.begin(), m_containerArray.end(), [](const Ref<KRWPContainer>& container) {
        return (container->layoutResultFlags() & (KRWPContainer::Overfull | KRWPContainer::TextRemains)) != 0;
    });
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
    setSize(wanted);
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
    // Styles in a document count their users.
    text->setDoesTrackUsageCounts(true);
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
    if (KRWPStorage* text = storage()) {
        text->wasRemovedFromDocument(document);
        text->setDoesTrackUsageCounts(false);
    }
}

void KRWPFrame::adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap)
{
    if (!styleMap) {
        KRU_FAIL("-[KRWPFrame adoptStylesheet:styleMap:] requires a valid styleMap");
        return;
    }
    // The chain shares one storage, which adopts once, through its first frame.
    if (!m_previousLink) {
        if (KRWPStorage* text = storage())
            text->adoptStylesheet(stylesheet, styleMap);
    }
    if (m_layoutStyle)
        setLayoutStyle(objectCast<KRWPLayoutStyle>(styleMap->objectForKey(m_layoutStyle.get())).get());
}

Ref<KRUPointerKeyDictionary> KRWPFrame::mapFrameTextStyles(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* map)
{
    if (!stylesheet)
        return map ? Ref<KRUPointerKeyDictionary>::retain(map) : KRUPointerKeyDictionary::make();
    Ref<KRUMutableRetainedPointerSet> styles = KRUMutableRetainedPointerSet::make();
    if (KRWPLayoutStyle* style = pLayoutStyleInForce())
        styles->addObject(Ref<Object>::retain(style));
    Ref<KRUPointerKeyDictionary> mapped = KRWPMapStylesFromSet(*stylesheet, *styles, map, KRWPStyleMapVariation);
    KRWPStorage* text = storage();
    return text ? text->mapStorageTextStyles(stylesheet, mapped.get()) : mapped;
}

void KRWPFrame::undoableSetLayoutStyle(KRWPLayoutStyle* layoutStyle)
{
    if (!layoutStyle || layoutStyle == m_layoutStyle.get())
        return;
    pWillUndoRedo();
    KRWPController* editor = controller();
    KRWPUndoController* undo = editor ? editor->undoController() : nullptr;
    if (KRUUndoManager* manager = undo ? undo->undoManager() : nullptr)
        manager->registerUndo(this, Selector("undoableSetLayoutStyle:"), Ref<Object>(m_layoutStyle));
    if (m_delegate)
        m_delegate->frameNeedsDisplayInRect(*this, Rect::make({0, 0}, m_size), nullptr);
    if (editor)
        editor->beginEditing();
    setLayoutStyle(layoutStyle);
    if (editor) {
        editor->addToEditRange(range());
        editor->endEditing();
    }
    pDidUndoRedo();
}

void KRWPFrame::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    if (KRWPStorage* text = storage())
        text->downgradePreprocessForArchiver(archiver, version);
}

// The owner, the rendering rep and the containers' questions.

KRWPFrameOwner* KRWPFrame::pOwner() const
{
    return dynamic_cast<KRWPFrameOwner*>(m_owner);
}

Object* KRWPFrame::drawableOwner() const
{
    if (KRWPFrameOwner* owner = pOwner()) {
        if (Object* drawable = owner->owningDrawableInfo())
            return drawable;
    }
    return m_owner;
}

Object* KRWPFrame::topmostDrawableOwner() const
{
    Object* drawable = drawableOwner();
    auto* owner = dynamic_cast<KRWPFrameOwner*>(drawable);
    if (owner && owner->respondsToTopmostContainingInfo())
        return owner->topmostContainingInfo();
    return drawable;
}

std::uint32_t KRWPFrame::physicalPageNumber() const
{
    KRWPFrameOwner* owner = pOwner();
    const std::optional<std::uint32_t> number = owner ? owner->physicalPageNumber() : std::nullopt;
    return number.value_or(Range::NotFound);
}

std::uint32_t KRWPFrame::pageNumberForContainer(KRWPContainer* container)
{
    KRWPFrameOwner* owner = pOwner();
    const std::uint32_t number =
        (owner ? owner->pageNumberForContainer(container) : std::nullopt).value_or(Range::NotFound);
    // While a frame rep draws the frame, its host knows the page the owner does not.
    if (number == Range::NotFound) {
        if (auto* rep = objectCast<KRWPFrameRep>(m_renderingRep))
            return rep->pageNumberForContainer(container);
    }
    return number;
}

std::uint32_t KRWPFrame::totalPagesForContainer(KRWPContainer* container) const
{
    KRWPFrameOwner* owner = pOwner();
    const std::optional<std::uint32_t> pages = owner ? owner->totalPagesForContainer(container) : std::nullopt;
    return pages.value_or(1);
}

Size KRWPFrame::maxSizeScaleFactorForAttachmentsInContainer(KRWPContainer* container) const
{
    KRWPFrameOwner* owner = pOwner();
    const std::optional<Size> factor = owner ? owner->maxSizeScaleFactorForAttachments() : std::nullopt;
    return factor.value_or(Size::make(1, 1));
}

BezierPath* KRWPFrame::interiorWrapPathForContainer(KRWPContainer* container)
{
    KRWPFrameOwner* owner = pOwner();
    BezierPath* path = owner ? owner->interiorWrapPath() : nullptr;
    if (!path) {
        m_interiorWrapPath = nullptr;
        return nullptr;
    }
    // The owner's outline is in its own space; the containers lie in the frame's.
    m_interiorWrapPath = objectCast<BezierPath>(path->copy());
    if (m_interiorWrapPath) {
        if (const std::optional<AffineTransform> inverse = invert(transform()))
            m_interiorWrapPath->transformUsingAffineTransform(*inverse);
    }
    return m_interiorWrapPath.get();
}

float KRWPFrame::angleForContainer(KRWPContainer* container)
{
    const std::optional<float> angle = m_delegate ? m_delegate->angleOfFrame(*this) : std::nullopt;
    return angle.value_or(0);
}

void KRWPFrame::didInvalidateContainer(KRWPContainer* container, const Rect& changedRect)
{
    if (m_delegate) {
        m_delegate->frameNeedsDisplayInRect(*this, changedRect, container);
        return;
    }
    if (m_layoutManager && m_layoutManager->owner())
        KRULog(10, "KRWPFrame has no delegate and cannot cause a requested update");
}

Object* KRWPFrame::objectForKey(const QString& key) const
{
    return m_frameData ? m_frameData->objectForKey(key).get() : nullptr;
}

void KRWPFrame::setObject(Object* object, const QString& key)
{
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    if (!m_frameData)
        m_frameData = MutableDictionary::make();
    m_frameData->setObject(Ref<Object>::retain(object), key);
}

void KRWPFrame::removeObjectForKey(const QString& key)
{
    if (m_frameData)
        m_frameData->removeObjectForKey(key);
}

bool KRWPFrame::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* frame = dynamic_cast<const KRWPFrame*>(other);
    return frame && frame->storage() == storage() && frame->m_isLinkable == m_isLinkable
        && frame->m_editable == m_editable && frame->m_layoutStyle.get() == m_layoutStyle.get();
}

std::size_t KRWPFrame::hash() const
{
    return std::hash<const void*>()(storage());
}

void KRWPFrame::cleanup()
{
    KRWPController* editor = controller();
    if (editor && editor->delegate() == this)
        editor->setDelegate(nullptr);
    if (m_layoutManager && m_layoutManager->delegate() == this)
        m_layoutManager->setDelegate(nullptr);
}
