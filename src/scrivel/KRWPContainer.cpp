#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPContainerHint.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPSelection.h"
#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "KRRCanvas.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "GraphicsContext.h"

#include <cmath>
#include <limits>

TV_DEFINE_CLASS(KRWPContainer, Object)

KRWPContainer::KRWPContainer() = default;
KRWPContainer::~KRWPContainer() = default;

Ref<KRWPContainer> KRWPContainer::make(KRWPFrame* frame)
{
    Ref<KRWPContainer> container = Ref<KRWPContainer>::adopt(new KRWPContainer);
    container->m_frame = frame;
    return container;
}

Ref<KRWPContainer> KRWPContainer::create(const Rect& frame, KRWPLayoutManager* layoutManager,
                                         std::uint32_t containerIndex)
{
    KRU_CASSERT(layoutManager && layoutManager->controller(), "bad layoutmgr or controller");
    Ref<KRWPContainer> container = Ref<KRWPContainer>::adopt(new KRWPContainer);
    container->m_layoutManager = layoutManager;
    container->m_controller = layoutManager ? layoutManager->controller() : nullptr;
    container->m_containerIndex = containerIndex;
    container->setFrameBounds(frame);
    return container;
}

Ref<KRWPContainer> KRWPContainer::createWithContainerHint(const KRWPContainerHint& hint,
                                                          KRWPLayoutManager* layoutManager, std::uint32_t columnIndex,
                                                          std::uint32_t containerIndex, Range anchorRange)
{
    Ref<KRWPContainer> container = create(hint.frameBounds(), layoutManager, containerIndex);
    container->m_range = hint.range();
    container->m_anchoredRange = anchorRange;
    container->m_attachmentPosition = hint.attachmentPosition();
    container->setSectionIndex(hint.sectionIndex(), hint.layoutIndex(), columnIndex, hint.pageIndex());
    container->m_needsLayout = true;
    if (hint.probablyHasNumericLabel())
        container->m_layoutResultFlags |= ShowsNumberedLabel;
    return container;
}

Ref<KRWPContainer> KRWPContainer::cloneForPrintingWithLayoutManager(KRWPLayoutManager* layoutManager)
{
    if (m_needsLayout && m_layoutManager)
        m_layoutManager->validateContainer(this);
    KRU_ASSERT(!m_needsLayout, "Can't clone a container that needs layout");
    Ref<KRWPContainer> copy = create(m_frameBounds, layoutManager, m_containerIndex);
    copy->m_frame = m_frame;
    copy->m_delegate = m_delegate;
    copy->m_autoSizeFlags = m_autoSizeFlags;
    copy->m_maxSize = m_maxSize;
    copy->m_renderingMode = m_renderingMode;
    copy->m_range = m_range;
    copy->m_attachmentPosition = m_attachmentPosition;
    copy->m_anchoredRange = m_anchoredRange;
    copy->m_columnIndex = m_columnIndex;
    copy->m_sectionIndex = m_sectionIndex;
    copy->m_layoutIndex = m_layoutIndex;
    copy->m_pageIndex = m_pageIndex;
    copy->m_contentBottom = m_contentBottom;
    copy->m_erasableContentBottom = m_erasableContentBottom;
    copy->m_layoutResultFlags = m_layoutResultFlags;
    // The print copy shows the very lines laid out here.
    copy->m_lines = m_lines;
    return copy;
}

void KRWPContainer::setFrameBounds(const Rect& bounds)
{
    // Written so that an undefined (NaN) size fails the test too.
    KRU_ASSERT(bounds.size.width >= 0 && bounds.size.height >= 0, "Bad frameBounds");
    const Point oldOrigin = m_frameBounds.origin;
    m_frameBounds = bounds;
    // Lines stack on whole points; a table cell keeps the height its row gives it.
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const int kind = storage ? storage->wpKind() : KRWPStorageKindUnclassified;
    if (kind != KRWPStorageKindCell)
        m_frameBounds.size.height = std::rint(bounds.size.height);
    // Header and footnote areas move with their lines; elsewhere layout places the lines.
    if (kind == KRWPStorageKindHeader || kind == KRWPStorageKindFootnote)
        normalizeLineFragmentOrigins(oldOrigin);
}

KRWPController* KRWPContainer::controller() const
{
    if (m_controller)
        return m_controller;
    return m_layoutManager ? m_layoutManager->controller() : nullptr;
}

KRWPFrame* KRWPContainer::wpFrame() const
{
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const int kind = storage ? storage->wpKind() : KRWPStorageKindUnclassified;
    if (kind == KRWPStorageKindBody || kind == KRWPStorageKindHeader || kind == KRWPStorageKindFootnote)
        return nullptr;
    if (m_frame)
        return m_frame;
    return m_delegate ? dynamic_cast<KRWPFrame*>(m_delegate) : nullptr;
}

void KRWPContainer::setOnEmptyPage(bool onEmptyPage)
{
    if (onEmptyPage)
        m_layoutResultFlags |= NeverReopened;
    else
        m_layoutResultFlags &= ~std::uint32_t(NeverReopened);
}

int KRWPContainer::scaleTextPercent() const
{
    return m_layoutManager ? m_layoutManager->scaleTextPercent() : 100;
}

void KRWPContainer::setSectionIndex(std::uint32_t sectionIndex, std::uint32_t layoutIndex, std::uint32_t columnIndex,
                                    std::uint32_t pageIndex)
{
    m_sectionIndex = sectionIndex;
    m_layoutIndex = layoutIndex;
    m_columnIndex = columnIndex;
    m_pageIndex = pageIndex;
}

void KRWPContainer::setTopicNumbersHint(Object* hint)
{
    m_topicNumbersHint = Ref<Object>::retain(hint);
}

void KRWPContainer::makeEmpty(std::uint32_t charIndex, std::uint32_t layoutResultFlags)
{
    m_range = {charIndex, 0};
    m_anchoredRange = {charIndex, 0};
    m_attachmentPosition = 0;
    m_contentBottom = 0;
    m_erasableContentBottom = 0;
    if (!m_lines.empty()) {
        setNeedsDisplay();
        m_lines.clear();
    }
    m_needsLayout = false;
    m_layoutResultFlags = layoutResultFlags;
}

Size KRWPContainer::maxSize() const
{
    Size size = m_frameBounds.size;
    const auto bound = [](float stored) { return stored == 0 ? std::numeric_limits<float>::max() : stored; };
    if (m_autoSizeFlags & GrowsInWidth)
        size.width = bound(m_maxSize.width);
    if (m_autoSizeFlags & GrowsInHeight)
        size.height = bound(m_maxSize.height);
    return size;
}

std::uint32_t KRWPContainer::lineFragmentCountForBaseline(float baseline) const
{
    std::uint32_t count = 0;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const float lineBaseline = line->baseline();
        if (lineBaseline > baseline)
            break;
        if (lineBaseline == baseline)
            ++count;
    }
    return count;
}

void KRWPContainer::setLineFragmentArray(std::vector<Ref<KRWPLineFragment>> lines)
{
    m_lines = std::move(lines);
}

KRWPLineFragment* KRWPContainer::lineFragmentAtIndex(std::uint32_t index) const
{
    if (index < m_lines.size())
        return m_lines[index].get();
    KRU_FAIL("[KRWPContainer lineFragmentAtIndex:] - index %u beyond bounds %u", index, std::uint32_t(m_lines.size()));
    return nullptr;
}

bool KRWPContainer::endsInBreakChar() const
{
    return !m_lines.empty() && m_lines.back()->endsInBreakChar();
}

void KRWPContainer::willBeRemoved()
{
    setNeedsDisplay();
    if (KRWPController* editor = controller(); editor && editor->dropContainer() == this)
        editor->setDropContainer(nullptr);
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (storage && storage->wpKind() != KRWPStorageKindBody) {
        Range shown = intersectionRange(rangeIncludingPartitionedAttachmentAtEnd(), {0, storage->length()});
        // The last container also answers for the text that fits nowhere.
        if (m_layoutManager->lastContainer() == this && shown.location <= storage->length())
            shown.length = storage->length() - shown.location;
        KRWPAttachmentIterator inline_(storage, shown);
        while (KRWPAttachment* attachment = inline_.nextAttachment())
            attachment->containerWillBeRemoved(this);
        if (!(m_anchoredRange.location >= shown.location && m_anchoredRange.end() <= shown.end())) {
            KRWPAttachmentIterator anchored(storage, m_anchoredRange);
            std::uint32_t at = 0;
            while (KRWPAttachment* attachment = anchored.nextAttachment(&at)) {
                if (attachment->isAnchored() && !(at >= shown.location && at < shown.end()))
                    attachment->containerWillBeRemoved(this);
            }
        }
    }
}

std::vector<Ref<KRWPAttachment>> KRWPContainer::containedAttachmentsSelectedOnly(bool selectedOnly,
                                                                                 bool includeHidden) const
{
    std::vector<Ref<KRWPAttachment>> found;
    KRWPController* editor = controller();
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage || storage->attachmentCount() == 0)
        return found;
    const bool outliner = editor && editor->isOutlinerOn();
    const auto add = [&](Range range, bool anchored) {
        if (range.length == 0)
            return;
        KRWPAttachmentIterator attachments(storage, range);
        std::uint32_t at = 0;
        while (KRWPAttachment* attachment = attachments.nextAttachment(&at)) {
            if (at < storage->length()
                && (storage->hiddenTextAtCharIndex(at) || (outliner && storage->paragraphHiddenAtCharIndex(at))))
                continue;
            if (attachment->isAnchored() == anchored)
                found.push_back(Ref<KRWPAttachment>::retain(attachment));
        }
    };
    // The inline attachments of a range, line by line unless hidden ones count too, so that the
    // text a truncated line leaves out is passed over.
    const auto addInline = [&](Range range) {
        if (includeHidden) {
            add(range, false);
            return;
        }
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            const Range part = intersectionRange(range, line->range());
            const Range cut = (line->flags() & KRWPLineFragment::TruncatedOutline)
                                  && line->truncatedRange().location != Range::NotFound
                ? intersectionRange(line->truncatedRange(), part)
                : Range{0, 0};
            if (cut.length == 0) {
                add(part, false);
                continue;
            }
            add({part.location, cut.location - part.location}, false);
            add({cut.max(), part.max() - cut.max()}, false);
        }
    };
    const Range shown = rangeIncludingPartitionedAttachmentAtEnd();
    const bool anchoredToo = includeHidden || !outliner;
    if (!selectedOnly) {
        addInline(shown);
        if (anchoredToo)
            add(m_anchoredRange, true);
        return found;
    }
    const KRWPSelection* selection = editor ? editor->selection() : nullptr;
    if (!selection)
        return found;
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
        const Range selected = selection->rangeAtIndex(i);
        addInline(intersectionRange(selected, shown));
        if (anchoredToo)
            add(intersectionRange(selected, m_anchoredRange), true);
    }
    return found;
}

void KRWPContainer::cleanup()
{
    m_layoutManager = nullptr;
    m_controller = nullptr;
    m_delegate = nullptr;
}

std::uint32_t KRWPContainer::findUserPageNumber() const
{
    // Without a page controller the user's numbers are the physical ones.
    const std::uint32_t page = findPageIndex();
    return page == Range::NotFound ? Range::NotFound : page + 1;
}
