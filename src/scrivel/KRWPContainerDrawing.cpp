#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPColumns.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFontResolution.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPPropertyResolution.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRRCanvas.h"
#include "KRRShadow.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "Number.h"
#include "View.h"
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kOutlineFilterLevelNotFound = 0x7FFFFFFF;
/// The selection type of whole topics dragged in an outline.
constexpr int kOutlineSelection = 3;

/// The outline level the services ask for: a value that is not a number is reported and taken as
/// none, so that drawing never filters by a level nobody set.
int outlineFilterLevel(const KRUTextServices* services)
{
    Object* value = services ? services->valueForProperty(kKRWPOutlineFilterLevelProperty()) : nullptr;
    if (!value)
        return kOutlineFilterLevelNotFound;
    const auto* number = objectCast<const Number>(value);
    if (!number) {
        KRU_CFAIL("outline filter level property is not the expected object kind");
        return kOutlineFilterLevelNotFound;
    }
    const int level = number->intValue();
    if (level > 8 && level != kOutlineFilterLevelNotFound)
        KRU_CFAIL("outline filter level property is not a expected value");
    return level;
}

/// Whether the controller edits the text of this layout manager's view: its own active layout
/// manager, or one whose owner shows its containers in the same view.
bool sharesControllerView(const KRWPController* controller, const KRWPLayoutManager* layoutManager)
{
    const KRWPLayoutManager* active = controller ? controller->activeLayoutManager() : nullptr;
    if (!active || !layoutManager)
        return false;
    if (active == layoutManager)
        return true;
    KRWPLayoutManagerOwner* mine = layoutManager->owner();
    KRWPLayoutManagerOwner* theirs = active->owner();
    return mine && theirs && mine->viewForWPContainers() == theirs->viewForWPContainers();
}

/// Whether the window that shows the controller is key and has the controller as its first
/// responder; a controller outside windows is never.
bool controllerHasKeyFocus(const KRWPController* controller)
{
    Responder* responder = controller ? controller->responder() : nullptr;
    const auto* view = dynamic_cast<const View*>(responder);
    Window* window = view ? view->window() : nullptr;
    return window && window->isKeyWindow() && window->firstResponder() == responder;
}

} // namespace

bool KRWPBoolServiceProperty(const KRUTextServices* services, const QString& key)
{
    const auto* value = services ? objectCast<const Number>(services->valueForProperty(key)) : nullptr;
    return value && value->boolValue();
}

void KRWPContainer::setUpDrawingState(KRWPDrawingState* state, KRWPBaseSelection* limitSelection, KRRCanvas* canvas)
{
    if (!state)
        return;
    const KRWPUserDefaultsCache& defaults = KRWPGetUserDefaultsCache();
    KRWPController* editor = controller();
    KRUTextServices* services = editor ? editor->services() : nullptr;
    auto* frame = dynamic_cast<KRWPFrame*>(m_delegate);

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

    state->mOutlineFilterLevel = outlineFilterLevel(services);
    state->mOverrideStyle = m_layoutManager && m_layoutManager->overrideParagraphStyle();
    state->mScalePercent = scaleTextPercent();

    // Without a screen behind the context the drawing is for print or an image.
    state->mPrinting = context && !context->drawsToScreen();
    // No canvas here answers thumbnail flags.
    state->mThumbnailFlags = 0;
    state->mInteractiveContainer = frame ? frame->isContainerInteractive(this) : true;

    const bool active = editor && editor->isActive();
    const bool sameView = sharesControllerView(editor, m_layoutManager);
    state->mDrawSelection = state->mInteractiveContainer && active && sameView && !state->mPrinting;
    state->mShowCaret =
        state->mInteractiveContainer && ((active && sameView) || isDropTarget()) && !state->mPrinting;

    state->mBlackAndWhite = canvas && canvas->rendersBlackAndWhite();
    state->mAntialiasingLimit
        = m_alwaysAntialiasText || KRWPBoolServiceProperty(services, kKRWPAlwaysAntialiasTextProperty())
              ? 0.0f
              : float(defaults.antiAliasingThreshold);
    const bool uiElement = editor && editor->isUIElement();
    state->mShowInvisibles = KRWPBoolServiceProperty(services, kKRWPShowInvisiblesProperty()) &&
                             !state->mPrinting && state->mInteractiveContainer && !uiElement;
    state->mInvisiblesColor = defaults.invisibleTextColor;
    state->mAnnotationsVisible = KRWPBoolServiceProperty(services, kKRWPAnnotationsVisibleProperty()) &&
                                 (state->mThumbnailFlags & 0x5) == 0 && !uiElement;

    const std::uint32_t interaction = frame ? frame->interactionFlags() : 0;
    state->mInteractionFlag40 = (interaction & 0x40) != 0;
    state->mInteractionFlag2000 = (interaction & 0x2000) != 0;
    state->mNotToScreen = context && !context->drawsToScreen();
    state->mValid = true;
    if (context)
        context->setShouldAntialias(true);
}

void KRWPContainer::drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas,
                             std::uint32_t drawingFlags)
{
    if (m_layoutManager)
        m_layoutManager->validateContainer(this);
    KRWPController* editor = controller();
    const bool keepEmpty =
        (m_range.length == 0 && m_anchoredRange.length > 0) || (editor && editor->isTrackingDrag());
    if (m_lines.empty() && !keepEmpty)
        return;
    m_inDraw = true;

    KRWPDrawingState state;
    setUpDrawingState(&state, limitSelection, canvas);
    KRWPStorage* storage = state.mStorage;
    KRWPSelection* selection = editor ? editor->selection() : nullptr;
    const bool active = editor && editor->isActive();

    // The lines' text pass, with the marks an interactive container shows.
    std::uint32_t textFlags = KRWPLineFragment::DrawText;
    if (state.mInteractiveContainer && !state.mPrinting && !(editor && editor->isUIElement())) {
        const KRWPUserDefaultsCache& defaults = KRWPGetUserDefaultsCache();
        if (defaults.spellAsYouType || (editor && editor->selectionIsMisspelled()))
            textFlags |= KRWPLineFragment::DrawMisspelledWords;
        if (defaults.proofreadAsYouType || (editor && editor->selectionHasGrammarError()))
            textFlags |= KRWPLineFragment::DrawGrammarErrors;
        if (active)
            textFlags |= KRWPLineFragment::DrawActive;
    }

    // Which layers this container paints. Split across compositor layers, decorations go with
    // the text when a paragraph fill would otherwise cover them.
    bool textLayer = m_renderingMode == 1 || m_renderingMode == 2;
    bool decorationLayer = m_renderingMode == 1 || m_renderingMode == 3;
    if (m_renderingMode != 1 && (textLayer || decorationLayer)) {
        const bool fill = storage && storage->hasBackgroundFillForRange(m_range);
        decorationLayer = (textLayer && fill) || (decorationLayer && !fill);
    }

    if (textLayer && (drawingFlags & DrawBackgrounds))
        drawParagraphBackground(rect, &state);

    if (editor && editor->isTrackingChanges() && storage && storage->wpKind() != KRWPStorageKindCell &&
        KRWPBoolServiceProperty(editor->services(), kKRWPChangeBarsVisibleProperty()))
        drawChangeBars(rect, &state);

    if (textLayer && (drawingFlags & DrawBackgrounds))
        drawTextAndAttachments(rect, nullptr, &state, KRWPLineFragment::DrawRunBackgrounds);

    if (decorationLayer && storage) {
        if ((state.mInteractiveContainer || state.mAnnotationsVisible) && storage->hasSmartFields())
            pDrawFieldBackgroundsWithDrawingState(&state);
        if ((state.mThumbnailFlags & 0x3) == 1 && storage->isTrackingChangesEnabled())
            pDrawChangeBackgroundsWithDrawingState(&state);
    }

    const Range shown = rangeIncludingPartitionedAttachmentAtEnd();
    if (drawingFlags & DrawSelectAll) {
        const Ref<KRWPSelection> all = KRWPSelection::create(m_range, editor);
        drawSelection(all.get(), rect, &state, false);
    } else if (decorationLayer && state.mDrawSelection && selection) {
        const bool dimmed = !controllerHasKeyFocus(editor);
        const int type = selection->selectionType();
        if (type == KRWPSelection::ListLabelSelection) {
            pDrawListSelection(selection, rect, dimmed);
        } else if (type == kOutlineSelection && m_layoutManager &&
                   m_layoutManager->dragRange().location != Range::NotFound) {
            // The outline being dragged shows where it goes, not where it was.
        } else {
            if (selection->intersectsRangeWithEdge(shown))
                drawSelection(selection, rect, &state, dimmed);
            if (selection->intersectsRangeWithEdge(m_anchoredRange))
                drawAttachmentSelection(selection, rect, &state, KRWPLineFragment::DrawAttachmentHighlights);
        }
    }

    if (decorationLayer && !state.mPrinting && editor && editor->hasMarkedText() && active)
        drawMark(editor->markedRange(), &state);

    if (textLayer && (drawingFlags & DrawText))
        drawTextAndAttachments(rect, nullptr, &state, textFlags);

    if (decorationLayer) {
        if (!state.mPrinting && isDropTarget())
            pDrawDropHighlight(&state);
        if (state.mInteractiveContainer && (state.mShowInvisibles || state.mAnnotationsVisible))
            pDrawFieldStrokesWithDrawingState(&state);
        if (textFlags & KRWPLineFragment::DrawActive)
            pDrawFramedFieldsForCurrentSelectionWithDrawingState(&state);
        if (state.mInteractiveContainer && !state.mPrinting)
            pDrawFramedDropRangeWithDrawingState(&state);
    }

    if (textLayer && storage) {
        bool rules = storage->paragraphCount() > 1;
        if (!rules) {
            const KRSStyle* first = storage->paragraphCount() > 0 ? storage->paragraphStyleAtParIndex(0) : nullptr;
            const Ref<Object> border = first ? first->valueForProperty(KRWPParagraphBordersProperty()) : nullptr;
            const auto* type = objectCast<const Number>(border.get());
            rules = type && type->intValue() != 0;
        }
        if (rules) {
            drawParagraphSeparators(rect, &state);
            drawParagraphBorders(rect, &state);
        }
    }

    if (decorationLayer && state.mDrawSelection && selection) {
        bool handles = selection->intersectsRangeWithEdge(shown);
        if (!handles && m_anchoredRange.length > 0 &&
            !(m_anchoredRange.location >= shown.location && m_anchoredRange.max() <= shown.max()))
            handles = selection->intersectsRangeWithEdge(m_anchoredRange);
        if (handles)
            drawAttachmentSelection(selection, rect, &state, KRWPLineFragment::DrawAttachmentHandles);
    }
    if (decorationLayer && state.mShowCaret && !m_lines.empty())
        drawCaret(active, selection, &state);

    if (state.mNotToScreen)
        pDrawPDFLinksWithDrawingState(&state);
    m_inDraw = false;
}

void KRWPContainer::pDrawDropHighlight(KRWPDrawingState* state)
{
    KRWPController* editor = state->mController;
    if (auto* frame = dynamic_cast<KRWPFrame*>(m_delegate); frame && frame->shouldSuppressHighlightInContainer(this))
        return;
    if (editor && editor->dragSourceIsCurrentStorage() && editor->selection()) {
        const int type = editor->selection()->selectionType();
        if (type == KRWPSelection::TopicSelection || type == kOutlineSelection)
            return;
    }
    GraphicsContext* context = state->mContext;
    if (!context)
        return;
    context->saveGState();
    context->setStrokeColor(*KRWPDropFeedbackColor());
    // The path is asked for twice and kept alive in between, so that an owner handing out its
    // own path (which the stroke would change) is caught; the stroke always gets a copy.
    const Ref<BezierPath> first = Ref<BezierPath>::retain(interiorWrapPath());
    BezierPath* wrap = first ? interiorWrapPath() : nullptr;
    if (wrap && wrap == first.get())
        KRU_FAIL("-[KRWPContainer drawRect:] - -[KRWPContainer interiorWrapPath] is returning a consistent value, we "
                 "should probably stop mutating it");
    if (const Ref<BezierPath> stroked = wrap ? objectCast<BezierPath>(wrap->copy()) : Ref<BezierPath>()) {
        stroked->setLineWidth(3);
        context->setLineAttributes(*stroked);
        context->strokePath(*stroked);
    } else {
        context->setBlendMode(BlendMode::Normal);
        context->setLineWidth(3);
        context->strokeRect(insetRect(m_frameBounds, -1, -1));
    }
    context->restoreGState();
}

void KRWPContainer::drawTextAndAttachments(const Rect& rect, KRWPBaseSelection* selection, KRWPDrawingState* state,
                                           std::uint32_t lineFlags)
{
    KRWPController* editor = state->mController;
    const bool hasSelection = editor && editor->selection() && !editor->selection()->isEmpty();
    const bool active = editor && editor->isActive();
    const std::uint32_t insertion = editor ? editor->insertionCharIndex() : Range::NotFound;
    const Range dragged = m_layoutManager ? m_layoutManager->dragRange() : Range::notFound();
    GraphicsContext* context = state->mContext;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if (!intersectsRect(line->erasableBounds(), rect))
            continue;
        std::uint32_t flags = lineFlags;
        const Range lineRange = line->range();
        if (!hasSelection && active &&
            (insertion == lineRange.location || insertion - lineRange.location < lineRange.length))
            flags |= KRWPLineFragment::DrawInsertionLine;
        // Text being dragged shows faded; a line only ending in the dragged text does not.
        const bool faded = dragged.location != Range::NotFound && lineRange.location - dragged.location < dragged.length;
        if (faded && context) {
            context->saveGState();
            context->setAlpha(0.25f);
        }
        line->drawInRect(rect, state, flags);
        if (faded && context)
            context->restoreGState();
    }
    if (lineFlags & KRWPLineFragment::DrawText)
        pDrawAnchoredAttachmentsInRect(rect, state, m_anchoredRange, selection);
}

void KRWPContainer::pDrawAnchoredAttachmentsInRect(const Rect& rect, KRWPDrawingState* state, Range range,
                                                   KRWPBaseSelection* selection)
{
    KRWPStorage* storage = state->mStorage;
    if (!storage || storage->attachmentCount() == 0)
        return;
    KRWPController* editor = state->mController;
    const bool outliner = editor && editor->isOutlinerOn();
    GraphicsContext* context = state->mContext;
    bool clipping = false;
    const auto endClipping = [&] {
        if (clipping && context)
            context->restoreGState();
        clipping = false;
    };
    const auto drawRange = [&](Range part) {
        if (part.length == 0)
            return;
        KRWPAttachmentIterator attachments(storage, part);
        std::uint32_t at = 0;
        while (KRWPAttachment* attachment = attachments.nextAttachment(&at)) {
            if (!attachment->isAnchored() || attachment->isHidden())
                continue;
            if (at < storage->length() &&
                (storage->hiddenTextAtCharIndex(at) || (outliner && storage->paragraphHiddenAtCharIndex(at))))
                continue;
            if (!intersectsRect(attachment->erasableBoundsInContainer(this, 0), rect))
                continue;
            const Rect frame = attachment->frameInContainer(this);
            const bool needsClip = !frame.isEmpty() && !containsRect(m_frameBounds, frame);
            if (needsClip && !clipping && context) {
                context->saveGState();
                context->clipToRect(m_frameBounds);
                clipping = true;
            } else if (!needsClip) {
                endClipping();
            }
            attachment->drawInContainer(this, 0, state->mCanvas, rect);
            if (attachment->drawsUnclippedContent()) {
                endClipping();
                attachment->drawUnclippedContentInContainer(this, 0, state->mCanvas, rect);
            }
            if (storage->hasDeletedTextInRange({at, 1}))
                attachment->drawDeletedSymbolInContainer(this, state->mCanvas, context);
        }
    };
    if (selection) {
        for (std::uint32_t i = 0; i < selection->rangeCount(); ++i)
            drawRange(selection->rangeAtIndex(i));
    } else {
        drawRange(range);
    }
    endClipping();
}

bool KRWPContainer::isDropTarget() const
{
    const KRWPController* editor = controller();
    return editor && editor->dropContainer() == this;
}

bool KRWPContainer::shouldDrawFrame(bool showsPageGuides) const
{
    if (m_layoutResultFlags & NeverReopened)
        return false;
    const KRWPController* editor = controller();
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const int kind = storage ? storage->wpKind() : KRWPStorageKindUnclassified;
    const bool dropTarget = isDropTarget();
    if (showsPageGuides || dropTarget) {
        switch (kind) {
        case KRWPStorageKindBody: {
            const KRWPSelection* selection = editor ? editor->selection() : nullptr;
            return !(editor && editor->dragSourceIsCurrentStorage() && selection &&
                     selection->selectionType() == kOutlineSelection);
        }
        case KRWPStorageKindHeader:
            return true;
        case KRWPStorageKindFootnote:
            return dropTarget;
        case KRWPStorageKindTextBox: {
            const KRWPFrame* frame = wpFrame();
            const KRWPLayoutStyle* style = frame ? frame->layoutStyle() : nullptr;
            return style && style->columnCount() > 1;
        }
        default:
            return false;
        }
    }
    const bool active = editor && editor->isActive();
    return active && (kind == KRWPStorageKindHeader || kind == KRWPStorageKindFootnote ||
                      kind == KRWPStorageKindUnclassified);
}

float KRWPContainer::sOnePixelSize(const KRWPDrawingState* state)
{
    if (!state)
        return 1;
    if (state->mCanvas) {
        const float scale = state->mCanvas->viewScaleWithoutUserSpaceScale();
        if (scale != 0)
            return std::fabs(1 / scale);
    }
    const GraphicsContext* context = state->mContext;
    return context ? std::fabs(context->convertSizeToUserSpace(Size::make(1, 1)).width) : 1;
}

Rect KRWPContainer::erasableBounds(std::uint32_t flags) const
{
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage) {
        KRU_FAIL("Can't get erasable bounds with no storage");
        return Rect::zero();
    }
    Size padding = Size::make(0, 0);
    if (flags & 0x1) {
        padding = Size::make(3, 3);
        if (const auto* frame = dynamic_cast<const KRWPFrame*>(m_delegate)) {
            const Size own = frame->calculatePadding(false);
            padding.width += own.width;
            padding.height += own.height;
        }
    }
    Rect bounds = insetRect(m_frameBounds, -padding.width, -padding.height);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Rect line = m_lines[i]->erasableBounds();
        if ((flags & 0x2) && i + 1 == m_lines.size())
            line.size.height = std::max(0.0f, line.size.height - m_lines[i]->heightInfo().mSpaceAfter);
        bounds = unionRect(bounds, line);
    }
    if (m_anchoredRange.length > 0 && storage->attachmentCount() > 0) {
        KRWPAttachmentIterator attachments(const_cast<KRWPStorage*>(storage), m_anchoredRange);
        while (KRWPAttachment* attachment = attachments.nextAttachment()) {
            if (attachment->isAnchored())
                bounds = unionRect(bounds, attachment->erasableBoundsInContainer(const_cast<KRWPContainer*>(this), 0));
        }
    }
    return bounds;
}

Rect KRWPContainer::shadowBounds() const
{
    Rect bounds = m_frameBounds;
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage)
        return bounds;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if (!(line->flags() & KRWPLineFragment::TextShadow))
            continue;
        const Range lineRange = line->range();
        for (std::uint32_t at = lineRange.location; at < lineRange.max();) {
            Range run{at, 0};
            const auto* style = dynamic_cast<const KRSStyle*>(storage->characterStyleAtCharIndex(at, &run));
            at = std::max(run.max(), at + 1);
            const KRSStyle* paragraphStyle = m_layoutManager->getParagraphStyleAtCharIndex(run.location);
            const Ref<Object> value = KRWPResolvePropertyForStyle(style, paragraphStyle, KRWPShadowProperty());
            if (const auto* shadow = objectCast<const KRRShadow>(value.get()); shadow && shadow->enabled())
                bounds = unionRect(bounds, shadow->shadowBoundsForRect(line->boundsRect()));
        }
    }
    return bounds;
}

void KRWPContainer::pInvalidate(const Rect& rect, bool fullContainerWidth, float verticalSlop)
{
    Rect changed = rect;
    changed.origin.y -= verticalSlop;
    changed.size.height += 2 * verticalSlop;
    if (fullContainerWidth) {
        changed.origin.x = 0;
        changed.size.width = m_frameBounds.size.width;
    }
    if (m_layoutManager)
        m_layoutManager->invalidateRect(changed, this, false, false);
    else if (m_delegate)
        m_delegate->didInvalidateContainer(this, changed);
}

void KRWPContainer::setNeedsDisplay()
{
    if (m_layoutManager && m_layoutManager->storage())
        pInvalidate(erasableBounds(0x1), false, 0);
    else
        pInvalidate(Rect::make({0, 0}, m_frameBounds.size), false, 0);
}

void KRWPContainer::setNeedsDisplayInBorder()
{
    if (m_delegate && m_delegate->respondsToContainerNeedsDisplayInBorder())
        m_delegate->containerNeedsDisplayInBorder(this);
    else
        setNeedsDisplay();
}

void KRWPContainer::setNeedsDisplayForRange(Range range, bool fullContainerWidth, float verticalSlop)
{
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range lineRange = line->range();
        bool meets;
        if (range.isEmpty())
            meets = lineRange.isEmpty() ? lineRange.location == range.location
                                        : lineRange.contains(range.location) || range.location == lineRange.max();
        else if (lineRange.isEmpty())
            meets = lineRange.location >= range.location && lineRange.location <= range.max();
        else
            meets = intersectionRange(range, lineRange).length > 0;
        if (!meets)
            continue;
        const Rect& bounds = line->erasableBounds().isEmpty() ? line->boundsRect() : line->erasableBounds();
        pInvalidate(bounds, fullContainerWidth, verticalSlop);
    }
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage || storage->attachmentCount() == 0)
        return;
    KRWPAttachmentIterator attachments(storage, range);
    while (KRWPAttachment* attachment = attachments.nextAttachment()) {
        if (attachment->isAnchored())
            pInvalidate(attachment->erasableBoundsInContainer(this, 0), false, verticalSlop);
    }
}

void KRWPContainer::setNeedsDisplayForLineIndex(std::uint32_t lineIndex)
{
    if (lineIndex < m_lines.size())
        pInvalidate(m_lines[lineIndex]->erasableBounds(), false, 0);
}
