#include "KRWPContainer.h"

#include "KRWPContainerHint.h"
#include "KRWPController.h"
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
    KRU_CASSERT(layoutManager, "Container has no layout manager");
    KRU_CASSERT(!layoutManager || layoutManager->controller(), "Container has no controller");
    Ref<KRWPContainer> container = Ref<KRWPContainer>::adopt(new KRWPContainer);
    container->m_layoutManager = layoutManager;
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

void KRWPContainer::setFrameBounds(const Rect& bounds)
{
    KRU_ASSERT(!(bounds.size.width < 0) && !(bounds.size.height < 0), "Negative container size");
    m_frameBounds = bounds;
    // Lines stack on whole points; a table cell keeps the height its row gives it.
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage || storage->wpKind() != KRWPStorageKindCell)
        m_frameBounds.size.height = std::rint(bounds.size.height);
}

KRWPController* KRWPContainer::controller() const
{
    return m_layoutManager ? m_layoutManager->controller() : nullptr;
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
    while (count < m_lines.size() && m_lines[count]->baseline() == baseline)
        ++count;
    return count;
}

KRWPLineFragment* KRWPContainer::lineFragmentAtIndex(std::uint32_t index) const
{
    return index < m_lines.size() ? m_lines[index].get() : nullptr;
}

bool KRWPContainer::endsInBreakChar() const
{
    return !m_lines.empty() && m_lines.back()->endsInBreakChar();
}

Rect KRWPContainer::rectForRange(Range range, bool firstOnly) const
{
    Rect result = Rect::zero();
    bool found = false;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range lineRange = line->range();
        const bool holds = range.isEmpty() ? range.location >= lineRange.location && range.location <= lineRange.max()
                                           : intersectionRange(range, lineRange).length > 0;
        if (!holds)
            continue;
        const Range part = range.isEmpty() ? range : intersectionRange(range, lineRange);
        const Rect rect = line->rectForLineRange(part, this, true);
        result = found ? unionRect(result, rect) : rect;
        found = true;
        if (firstOnly)
            break;
    }
    return result;
}

void KRWPContainer::setNeedsDisplayForRange(Range range, bool fullContainerWidth, float verticalSlop)
{
    if (!m_delegate)
        return;
    Rect changed = Rect::zero();
    bool found = false;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range lineRange = line->range();
        if (range.isEmpty() ? !lineRange.contains(range.location) && range.location != lineRange.max()
                            : intersectionRange(range, lineRange).length == 0)
            continue;
        const Rect& bounds = line->erasableBounds().isEmpty() ? line->boundsRect() : line->erasableBounds();
        changed = found ? unionRect(changed, bounds) : bounds;
        found = true;
    }
    if (!found)
        return;
    if (fullContainerWidth) {
        changed.origin.x = 0;
        changed.size.width = m_frameBounds.size.width;
    }
    changed.origin.y -= verticalSlop;
    changed.size.height += 2 * verticalSlop;
    m_delegate->didInvalidateContainer(this, changed);
}

void KRWPContainer::setNeedsDisplay()
{
    if (m_delegate)
        m_delegate->didInvalidateContainer(this, Rect::make({0, 0}, m_frameBounds.size));
}

void KRWPContainer::setNeedsDisplayInBorder()
{
    if (m_delegate && m_delegate->respondsToContainerNeedsDisplayInBorder())
        m_delegate->containerNeedsDisplayInBorder(this);
    else
        setNeedsDisplay();
}

void KRWPContainer::willBeRemoved()
{
    setNeedsDisplay();
}

void KRWPContainer::cleanup()
{
    m_layoutManager = nullptr;
    m_delegate = nullptr;
}

void KRWPContainer::setUpDrawingState(KRWPDrawingState* state, KRWPBaseSelection* limitSelection, KRRCanvas* canvas)
{
    if (!state)
        return;
    KRWPController* editor = controller();
    KRUTextServices* services = editor ? editor->services() : nullptr;
    state->mApplicationKind = services ? services->applicationKind() : 0;
    state->mStorage = editor ? editor->storage() : (m_layoutManager ? m_layoutManager->storage() : nullptr);
    state->mController = editor;
    state->mLayoutManager = m_layoutManager;
    state->mContainer = this;
    state->mContainerRect = m_frameBounds;
    state->mLimitingSelection = limitSelection;
    state->mCanvas = canvas;
    GraphicsContext* context = GraphicsContext::current();
    state->mGraphicsContext = context;
    state->mContext = context;
    state->mTransform = context ? context->ctm() : AffineTransform::identity();
    state->mViewScale = canvas ? canvas->viewScale() : 1;
    state->mOverrideStyle = m_layoutManager && m_layoutManager->overrideParagraphStyle();
    state->mScalePercent = scaleTextPercent();
    state->mPrinting = context && !context->drawsToScreen();
    state->mNotToScreen = state->mPrinting;
    state->mValid = true;
    if (context)
        context->setShouldAntialias(true);
}

void KRWPContainer::drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas,
                             std::uint32_t drawingFlags)
{
    if (m_layoutManager)
        m_layoutManager->validateContainer(this);
    if (m_lines.empty())
        return;
    m_inDraw = true;
    KRWPDrawingState state;
    setUpDrawingState(&state, limitSelection, canvas);
    const auto pass = [&](std::uint32_t lineFlags) {
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            if (intersectsRect(line->erasableBounds(), rect))
                line->drawInRect(rect, &state, lineFlags);
        }
    };
    if (drawingFlags & DrawBackgrounds)
        pass(KRWPLineFragment::DrawRunBackgrounds);
    if (drawingFlags & DrawText)
        pass(KRWPLineFragment::DrawText);
    m_inDraw = false;
}

void KRWPContainer::offsetLineFragmentsBy(float dy)
{
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        Rect bounds = line->boundsRect();
        bounds.origin.y += dy;
        line->setBoundsRect(bounds);
        Rect erasable = line->erasableBounds();
        erasable.origin.y += dy;
        line->setErasableBounds(erasable);
        line->setBaseline(line->unadjustedBaseline() + dy);
    }
}
