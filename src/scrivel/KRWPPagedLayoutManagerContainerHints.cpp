// Rebuilding the containers and pages of a reopened paged text from the hints its last layout
// left, so that the document shows at once and is laid out again only where it must be.
#include "KRWPPagedLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPBackgroundContainerValidationTask.h"
#include "KRWPBackgroundTaskManager.h"
#include "KRWPContainer.h"
#include "KRWPContainerHint.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutSupport.h"
#include "KRWPListLabel.h"
#include "KRWPListLevel.h"
#include "KRWPListStyle.h"
#include "KRWPPageController.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTopicNumbersHint.h"

#include "KRULog.h"
#include "KRUTextServices.h"

#include <QScopeGuard>

#include <algorithm>

using namespace KRWPLayoutSupport;

bool KRWPPagedLayoutManager::pContainerHintsAreConsistent(const std::vector<Ref<KRWPContainerHint>>& hints) const
{
    // The hints come from a stored document: a set that does not walk through the text in
    // order, or that names pages, sections or layouts the text cannot have, must not make pages
    // or containers for whatever it names.
    const KRWPStorage* text = storage();
    if (!text || hints.empty())
        return false;
    const std::uint32_t length = text->length();
    const std::uint32_t sections = text->sectionCount();
    const std::uint32_t layouts = std::max<std::uint32_t>(text->layoutStyleCount(), 1);
    std::uint32_t expectedStart = 0;
    std::uint32_t page = 0;
    std::uint32_t section = 0;
    std::uint32_t layout = 0;
    std::uint32_t anchor = 0;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        const KRWPContainerHint* hint = hints[i].get();
        if (!hint)
            return false;
        const Range range = hint->range();
        if (range.location != expectedStart || range.end() > length)
            return false;
        if (i == 0 ? hint->pageIndex() != 0 : hint->pageIndex() < page || hint->pageIndex() > page + 1)
            return false;
        if (hint->sectionIndex() < section || hint->sectionIndex() >= sections)
            return false;
        if (hint->layoutIndex() < layout || hint->layoutIndex() >= layouts)
            return false;
        if (hint->anchorCharIndex() < anchor || hint->anchorCharIndex() > length)
            return false;
        expectedStart = range.max();
        page = hint->pageIndex();
        section = hint->sectionIndex();
        layout = hint->layoutIndex();
        anchor = hint->anchorCharIndex();
    }
    return expectedStart == length;
}

bool KRWPPagedLayoutManager::pPartitionsMatchHints()
{
    KRWPStorage* text = storage();
    const std::uint32_t count = containerCount();
    for (std::uint32_t i = 1; i < count; ++i) {
        KRWPContainer* resumed = mContainerArray[i].get();
        const std::uint32_t start = resumed->startCharIndex();
        if (resumed->attachmentPosition() == 0 || start >= text->length())
            continue;
        auto* attachment = dynamic_cast<KRWPAttachment*>(text->attachmentAtCharIndex(start));
        if (!attachment || !attachment->isPartitioned())
            continue;
        const float header = attachment->headerHeightIncludingStroke(false);
        std::uint32_t j = i - 1;
        float position = 0;
        std::uint32_t partition = 0;
        for (;;) {
            KRWPContainer* container = mContainerArray[j].get();
            KRWPContainer* next = j + 1 < count ? mContainerArray[j + 1].get() : nullptr;
            const bool nextResumes = next && next->startCharIndex() == start && next->attachmentPosition() != 0;
            Size maxSize = container->frameBounds().size;
            if (nextResumes)
                maxSize.height =
                    std::min(maxSize.height, next->attachmentPosition() - container->attachmentPosition() + header);
            container->setAttachmentPosition(j == i - 1 ? container->attachmentPosition() : position);
            bool dataLeft = false;
            Size size;
            attachment->layoutPartitionAtIndex(partition, &position, &size, container, Point{0, 0}, maxSize,
                                               &dataLeft, false);
            if (!dataLeft || !nextResumes)
                break;
            if (next->attachmentPosition() != position)
                return false;
            ++partition;
            ++j;
        }
        i = j + 1;
    }
    return true;
}

bool KRWPPagedLayoutManager::setUpContainersWithContainerHints(const std::vector<Ref<KRWPContainerHint>>& hints,
                                                               std::uint32_t version)
{
    if (version != containerHintsVersion() || !mPageController)
        return false;
    mInSetUpWithContainerHints = true;
    // However the set-up ends, it is over.
    const auto settingUp = qScopeGuard([this] { mInSetUpWithContainerHints = false; });
    KRWPStorage* text = storage();
    if (!pContainerHintsAreConsistent(hints)) {
        KRULog(10, "Container hints do not match the text; laying it out afresh");
        return false;
    }
    const std::uint32_t length = text->length();
    const KRUTextServices* services = controller() ? controller()->services() : nullptr;
    const int numbering = runIntServiceProperty(services, kKRWPFootnoteNumberingProperty());
    const bool outline = mLayoutConfigFlags & OutlineMode;
    const std::uint32_t pagesBefore = mPageController->pageCount();

    std::uint32_t columnIndex = 0;
    std::uint32_t pageStart = 0;
    KRWPPage* page = nullptr;
    std::uint32_t footnoteStart = 0;
    std::uint32_t autoNumber = 1;
    std::uint32_t lastPage = 0;
    std::uint32_t lastSection = 0;
    std::uint32_t firstInvalid = length;
    std::uint32_t previousEnd = 0;
    bool makeEmpty = false;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        const KRWPContainerHint& hint = *hints[i];
        const std::uint32_t anchorEnd = i + 1 < hints.size() ? hints[i + 1]->anchorCharIndex() : length;
        const Range anchorRange{hint.anchorCharIndex(), anchorEnd - hint.anchorCharIndex()};
        if (hint.pageIndex() > lastPage) {
            makeEmpty = false;
            if (page) {
                const std::uint32_t notes = fixFootnoteRangeForPage(
                    page, {pageStart, hint.range().location - pageStart}, footnoteStart, autoNumber);
                footnoteStart += notes;
                autoNumber += notes;
                if (numbering == 1)
                    autoNumber = 1;
            }
            pageStart = hint.range().location;
            lastPage = hint.pageIndex();
        }
        KRWPSection* section = text->sectionAtSectionIndex(hint.sectionIndex());
        if (hint.range().length == 0 && hint.sectionIndex() > lastSection && section) {
            const int kind = section->startKind();
            const bool odd = pIsOddPage(hint.pageIndex());
            if ((odd && kind == StartEven) || (!odd && kind == StartOdd))
                makeEmpty = true;
        }
        if (hint.sectionIndex() > lastSection) {
            lastSection = hint.sectionIndex();
            if (numbering == 2)
                autoNumber = 1;
        }
        Ref<KRWPContainer> container =
            KRWPContainer::createWithContainerHint(hint, this, columnIndex, std::uint32_t(i), anchorRange);
        addContainer(container.get());
        page = mPageController->pageAtIndex(hint.pageIndex(), section, makeEmpty);
        page->containerAdded(container.get(), KRWPPageContainerType::Body);
        if (makeEmpty)
            container->setOnEmptyPage(true);
        if (hint.notValid() && previousEnd < firstInvalid)
            firstInvalid = previousEnd;
        previousEnd = hint.range().max();
        if (!outline) {
            const KRWPLayoutStyle* style = getLayoutStyleAtLayoutIndex(hint.layoutIndex(), nullptr);
            const std::uint32_t columns = style ? std::max(style->columnCount(), 1u) : 1u;
            if (++columnIndex >= columns)
                columnIndex = 0;
        }
    }
    if (page)
        fixFootnoteRangeForPage(page, {pageStart, length - pageStart}, footnoteStart, autoNumber);

    if (!pPartitionsMatchHints()) {
        // Leave nothing of the untrusted set behind: layout starts afresh.
        removeAllContainers();
        const std::uint32_t pages = mPageController->pageCount();
        if (pages > pagesBefore)
            mPageController->removePagesForRange({pagesBefore, pages - pagesBefore});
        return false;
    }

    pRebuildListNumbersFromHints();
    mInSetUpWithContainerHints = false;
    if (firstInvalid < length)
        layoutRange({firstInvalid, length - firstInvalid}, 0, 0);
    setBackgroundValidationTask(KRWPBackgroundContainerValidationTask::make(this).get());
    return true;
}

void KRWPPagedLayoutManager::pRebuildListNumbersFromHints()
{
    KRWPStorage* text = storage();
    Ref<KRWPTopicNumbers> numbers = KRWPTopicNumbers::create(this);
    for (const Ref<KRWPContainer>& container : mContainerArray) {
        numbers->setCurContainerIndex(container->containerIndex());
        if (container->layoutResultFlags() & KRWPContainer::ShowsNumberedLabel) {
            const Range range = container->range();
            std::uint32_t par = text->parIndexAtCharIndex(range.location);
            for (; par < text->paragraphCount(); ++par) {
                const Range paragraph = text->paragraphRangeAtParIndex(par);
                if (paragraph.location >= range.max() && !(range.length == 0 && paragraph.location == range.location))
                    break;
                if (paragraph.location < range.location)
                    continue;
                KRWPParagraphStyle* style = getParagraphStyleAtParIndex(par, nullptr);
                auto* list = dynamic_cast<KRWPListStyle*>(runProperty(style, KRWPListStyleProperty()).get());
                const std::uint32_t level = text->visibleParagraphLevelAtParIndex(par);
                const Ref<KRWPListLevel> listLevel = list ? list->listLevelForLevel(level) : nullptr;
                if (!listLevel || listLevel->labelType() == KRWPListLevel::None)
                    continue;
                const bool restart = text->visibleParagraphFlagsAtParIndex(par) == 1;
                Ref<KRWPListLabel> label =
                    KRWPListLabel::createWithLevel(int(level), numbers.get(), list, style, restart);
                numbers->setListLabelForList(list, int(level), label.get());
            }
        }
        container->setTopicNumbersHint(numbers->allocHint().get());
    }
}
