// The text inside a shape: the frame's configuration, growing with the text, the interior wrap
// and what the shape passes on to its text.

#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableAttachment.h"
#include "KRDDrawableStorage.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDPathSource.h"
#include "KRDRepNotificationHandler.h"
#include "KRDShapeRep.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCOWAffineTransform.h"
#include "KRRStroke.h"
#include "KRRUtility.h"
#include "KRRWrapPolygon.h"

#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"

#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "Array.h"
#include "BezierPath.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "UndoManager.h"
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The element kinds of the text that the shape manages.
constexpr unsigned kShapeTextElementKinds = 1 | 2 | 4 | 8;
constexpr unsigned kShapeTextInTextElementKinds = kShapeTextElementKinds | 64;

/// The point of the natural bounds that the alignments keep in place.
Point shapeTextAnchor(const Rect& bounds, int horizontalAlignment, int verticalAlignment)
{
    float x = bounds.origin.x;
    if (horizontalAlignment == 1)
        x = bounds.origin.x + bounds.size.width;
    else if (horizontalAlignment == 2)
        x = bounds.origin.x + bounds.size.width / 2;
    float y = bounds.origin.y;
    if (verticalAlignment == 1)
        y = bounds.origin.y + bounds.size.height / 2;
    else if (verticalAlignment == 2)
        y = bounds.origin.y + bounds.size.height;
    return Point::make(x, y);
}

bool shapeTextIsBareBreak(char16_t c)
{
    return c == 4 || c == 5 || c == 6 || c == 7 || c == 10 || c == 11 || c == 12 || c == 13 || c == 0x2028
        || c == 0x2029;
}

} // namespace

// Text access.

KRWPStorage* KRDShapeInfo::textStorage() const
{
    return m_textFrame ? m_textFrame->storage() : nullptr;
}

KRWPController* KRDShapeInfo::wpController() const
{
    return m_textFrame ? m_textFrame->controller() : nullptr;
}

Ref<Array> KRDShapeInfo::textsToInspect() const
{
    if (!m_textFrame)
        return nullptr;
    if (KRDDrawableAttachment* attachment = owningAttachment()) {
        if (KRWPStorage* parent = attachment->parentStorage(); parent && !parent->allowsMoreNestedText())
            return nullptr;
    }
    return Array::make({m_textFrame});
}

void KRDShapeInfo::addTextStoragesToArray(MutableArray& array) const
{
    if (KRWPStorage* storage = textStorage())
        array.addObject(Ref<Object>::retain(storage));
}

void KRDShapeInfo::setTextServices(KRUTextServices* services)
{
    KRWPController* controller = wpController();
    if (controller && controller->services() != services)
        controller->setServices(services);
    if (!m_textFrame)
        return;
    // Without services the text can be neither laid out nor measured.
    m_textFrame->setDisableLayout(services == nullptr);
    if (services)
        layoutTextForRewrap();
}

void KRDShapeInfo::setDisableLayout(bool disable)
{
    if (m_textFrame)
        m_textFrame->setDisableLayout(disable);
}

void KRDShapeInfo::layoutTextForRewrap()
{
    if (!m_textFrame)
        return;
    KRWPLayoutManager* manager = m_textFrame->layoutManager();
    if (manager && manager->doingLayout())
        return;
    m_textFrame->layoutWithFlags(1);
}

// The frame's size and place.

float KRDShapeInfo::textFrameInset() const
{
    return std::ceil(effectiveStrokeWidth() / 2);
}

Size KRDShapeInfo::textFrameSizeForShapeSize(Size size) const
{
    if (!m_pathSource || !m_pathSource->isRectangular())
        return size;
    const float r = KRRRound(2 * textFrameInset());
    return Size::make(std::max(size.width - r, 0.0f), std::max(size.height - r, 0.0f));
}

Size KRDShapeInfo::shapeSizeForTextFrameSize(Size size) const
{
    if (!m_pathSource || !m_pathSource->isRectangular())
        return size;
    const float r = KRRRound(2 * textFrameInset());
    return Size::make(size.width + r, size.height + r);
}

void KRDShapeInfo::updateTextFrameSizeAndTransform()
{
    if (!m_textFrame)
        return;
    const Size frameSize = textFrameSizeForShapeSize(size());
    if (!(m_textFrame->size() == frameSize))
        m_textFrame->setSize(frameSize);
    if (m_pathSource && m_pathSource->isRectangular()) {
        const float c = textFrameInset();
        const AffineTransform& current = m_textFrame->transform();
        if (current.tX != c || current.tY != c)
            m_textFrame->setTransform(AffineTransform::translation(c, c));
    }
    layoutTextForRewrap();
}

void KRDShapeInfo::p_configureTextFrame()
{
    if (!m_textFrame)
        return;
    m_textFrame->setDisableLayout(true);
    m_textFrame->setDrawsEditingFrame(false);
    m_textFrame->setAutoSizeFlags(0);
    m_textFrame->setTransform(AffineTransform::identity());
    m_textFrame->setSize(Size::zero());
    m_textFrame->setDelegate(this);
    m_textFrame->setOwner(this);
    updateElementKindsAllowedFlags();
    p_updateTextFrameAutoSizeFlags();
    updateTextFrameSizeAndTransform();
}

void KRDShapeInfo::p_setTextFrame(Ref<KRWPFrame> textFrame)
{
    if (m_textFrame && m_textFrame->delegate() == this)
        m_textFrame->setDelegate(nullptr);
    m_textFrame = std::move(textFrame);
    if (m_textFrame)
        p_configureTextFrame();
}

void KRDShapeInfo::p_updateTextFrameAutoSizeFlags()
{
    if (m_textFrame)
        m_textFrame->setAutoSizeFlags((m_canAutoSizeVertically ? 3u : 0u) + (m_canAutoSizeHorizontally ? 12u : 0u));
}

void KRDShapeInfo::updateElementKindsAllowedFlags()
{
    KRWPStorage* storage = textStorage();
    if (!m_pathSource || !storage)
        return;
    // Only the managed bits change; whatever else the storage refuses stays.
    KRDDrawableAttachment* attachment = owningAttachment();
    KRWPStorage* parent = attachment ? attachment->parentStorage() : nullptr;
    if (parent && parent->wpKind() != KRWPStorageKindBody && parent->wpKind() != KRWPStorageKindHeader
        && parent->wpKind() != KRWPStorageKindFootnote) {
        storage->addShouldDisallowElementKinds(kShapeTextInTextElementKinds);
        return;
    }
    if (objectCast<KRDEditableBezierPathSource>(m_pathSource.get()) || !m_pathSource->isRectangular()) {
        storage->removeShouldDisallowElementKinds(1 | 2 | 8);
        storage->addShouldDisallowElementKinds(4);
        return;
    }
    storage->removeShouldDisallowElementKinds(kShapeTextElementKinds);
}

int KRDShapeInfo::textVerticalAlignment() const
{
    KRWPLayoutStyle* layout = m_textFrame && m_textFrame->layoutManager() ? m_textFrame->getLayoutStyle() : nullptr;
    if (!layout && m_textFrame)
        layout = m_textFrame->layoutStyle();
    Ref<Number> alignment = layout ? objectCast<Number>(layout->valueForProperty(KRWPVerticalAlignmentProperty())) : nullptr;
    const int value = alignment ? alignment->intValue() : 0;
    return value == 1 || value == 2 ? value : 0;
}

// Auto-size.

void KRDShapeInfo::setCanAutoSizeHorizontally(bool canAutoSize)
{
    if (m_canAutoSizeHorizontally == canAutoSize)
        return;
    p_registerUndo("setCanAutoSizeHorizontally:", {Number::fromBool(m_canAutoSizeHorizontally)});
    m_canAutoSizeHorizontally = canAutoSize;
    p_updateTextFrameAutoSizeFlags();
    sendChangeNotificationForProperty(KRDAutoSizeFlagsProperty);
}

void KRDShapeInfo::setCanAutoSizeVertically(bool canAutoSize)
{
    if (m_canAutoSizeVertically == canAutoSize)
        return;
    p_registerUndo("setCanAutoSizeVertically:", {Number::fromBool(m_canAutoSizeVertically)});
    m_canAutoSizeVertically = canAutoSize;
    p_updateTextFrameAutoSizeFlags();
    sendChangeNotificationForProperty(KRDAutoSizeFlagsProperty);
}

void KRDShapeInfo::setCanAutoSize(bool canAutoSize)
{
    setCanAutoSizeHorizontally(canAutoSize);
    setCanAutoSizeVertically(canAutoSize);
}

void KRDShapeInfo::setCanAutoSizeVerticallyWhileEditing(bool canAutoSize)
{
    m_canAutoSizeVerticallyWhileEditing = canAutoSize;
    if (canAutoSize && m_textFrame)
        m_textFrame->setAutoSizeFlags(1);
}

Ref<KRDAffineGeometry> KRDShapeInfo::geometryFixingPointFromGeometry(const KRDAffineGeometry& geometry, Size size,
                                                                     int horizontalAlignment, int verticalAlignment) const
{
    Ref<KRDAffineGeometry> fixed = objectCast<KRDAffineGeometry>(geometry.copy());
    const Point anchor = shapeTextAnchor(fixed->naturalBounds(), horizontalAlignment, verticalAlignment);
    const Point fixedPoint = transformPoint(fixed->transform()->transformStruct(), anchor);
    fixed->setSize(size);
    const Point moved = shapeTextAnchor(fixed->naturalBounds(), horizontalAlignment, verticalAlignment);
    fixed->translateNaturalPointToPoint(moved, fixedPoint);
    return fixed;
}

Size KRDShapeInfo::frameWillResize(KRWPFrame& frame, Size size, int alignment)
{
    UndoManager* manager = undoManager();
    if ((manager && (manager->isUndoing() || manager->isRedoing())) || !m_canAutoSizeHorizontally)
        return size;
    const Rect limit = horizontalAutoSizeLimitBounds();
    Ref<KRDAffineGeometry> current = relativeGeometry();
    if (!current || limit.size.width <= 0 || limit.size.height <= 0 || !containsRect(limit, current->bounds()))
        return size;
    const Rect grown
        = geometryFixingPointFromGeometry(*current, shapeSizeForTextFrameSize(size), alignment, textVerticalAlignment())->bounds();
    const float limitMaxX = limit.origin.x + limit.size.width;
    const float grownMaxX = grown.origin.x + grown.size.width;
    if (grown.origin.x >= limit.origin.x && grownMaxX <= limitMaxX)
        return size;
    const Rect inside = intersectionRect(grown, limit);
    if (inside.size.width <= 0)
        return size;
    // The text reached the limit: the box takes the width up to it and grows sideways no more.
    setCanAutoSizeHorizontally(false);
    float width;
    if (alignment == 1) {
        width = grown.size.width - std::max(limit.origin.x - grown.origin.x, 0.0f);
    } else if (alignment == 2) {
        const float middle = grown.origin.x + grown.size.width / 2;
        width = 2 * std::min(middle - inside.origin.x, inside.origin.x + inside.size.width - middle);
    } else {
        width = grown.size.width - std::max(grownMaxX - limitMaxX, 0.0f);
    }
    return textFrameSizeForShapeSize(Size::make(width, grown.size.height));
}

void KRDShapeInfo::frameDidResize(KRWPFrame& frame, Size size, int alignment)
{
    const Size shapeSize = shapeSizeForTextFrameSize(size);
    if (shapeSize == this->size())
        return;
    const int vertical = textVerticalAlignment();
    int horizontalAnchor = alignment;
    int verticalAnchor = vertical;
    // Undoing shrinks the box about the anchor the growth used, whatever the alignment is now.
    if (UndoManager* manager = undoManager(); manager && manager->isUndoing()) {
        horizontalAnchor = int(m_horizontalAlignmentOnLastTextFrameResize);
        verticalAnchor = m_verticalAlignmentOnLastTextFrameResize;
    }
    m_isAutoSizing = true;
    if (Ref<KRDAffineGeometry> current = geometry()) {
        Ref<KRDAffineGeometry> grown = geometryFixingPointFromGeometry(*current, shapeSize, horizontalAnchor, verticalAnchor);
        setGeometry(*grown, false);
    }
    m_isAutoSizing = false;
    m_horizontalAlignmentOnLastTextFrameResize = std::uint32_t(alignment);
    m_verticalAlignmentOnLastTextFrameResize = vertical;
    invalidateInteriorWrapPath();
}

void KRDShapeInfo::frameNeedsDisplayInRect(KRWPFrame& frame, Rect rect, KRWPContainer* container)
{
    KRDDrawableStorage* owner = storage();
    NotificationCenter* center = owner ? owner->notificationCenter() : nullptr;
    if (!center)
        return;
    Ref<MutableDictionary> info = MutableDictionary::make();
    info->setObject(Ref<Object>::retain(&frame), KRDTextNeedsDisplayTextFrameKey);
    info->setObject(Value::fromRect(rect), KRDTextNeedsDisplayRectKey);
    if (container)
        info->setObject(Ref<Object>::retain(container), KRDTextNeedsDisplayContainerKey);
    center->postNotificationName(KRDTextNeedsDisplayNotification, this, info);
}

void KRDShapeInfo::frameWillLayoutText(KRWPFrame& frame)
{
    KRWPLayoutStyle* layout = frame.layoutManager() ? frame.getLayoutStyle() : frame.layoutStyle();
    Ref<KRWPColumns> columns = layout ? objectCast<KRWPColumns>(layout->valueForProperty(KRWPColumnsProperty())) : nullptr;
    if (columns && columns->columnCount() > 1)
        setCanAutoSize(false);
}

void KRDShapeInfo::frameDidLayoutText(KRWPFrame& frame)
{
    sendChangeNotificationForProperty(KRDTextProperty);
}

bool KRDShapeInfo::frameSupportsMultipleColumns(KRWPFrame& frame)
{
    return m_pathSource && m_pathSource->isRectangular();
}

void KRDShapeInfo::frameDidActivate()
{
    std::vector<KRDDrawableRep*> reps = KRDShapeRep::notificationHandler().repsForInfo(this);
    std::stable_sort(reps.begin(), reps.end(),
                     [](const KRDDrawableRep* a, const KRDDrawableRep* b) { return SortRepsByPosition(a, b, nullptr) < 0; });
    for (KRDDrawableRep* rep : reps) {
        if (auto* shapeRep = dynamic_cast<KRDShapeRep*>(rep))
            shapeRep->beginEditingTextFrame();
    }
}

void KRDShapeInfo::frameDidDeactivate()
{
    for (KRDDrawableRep* rep : KRDShapeRep::notificationHandler().repsForInfo(this)) {
        if (auto* shapeRep = dynamic_cast<KRDShapeRep*>(rep))
            shapeRep->endEditingTextFrame();
    }
}

// Growing while editing.

std::uint32_t KRDShapeInfo::computedMinimumTextBoxHeight() const
{
    const double height = std::max(double(textFrameSizeForShapeSize(size()).height), 0.0);
    if (!(height < 4294967296.0))
        return 4294967295u;
    return std::uint32_t(height);
}

void KRDShapeInfo::frameRepDidBeginEditingOnFrame(KRWPFrame& frame)
{
    m_editing = true;
    if (!m_canAutoSizeVerticallyWhileEditing)
        return;
    const std::uint32_t computed = computedMinimumTextBoxHeight();
    if (computed < minimumTextBoxHeight())
        setMinimumTextBoxHeight(computed);
    frame.setMinimumSize(Size::make(36, float(m_minimumTextBoxHeight)));
    frame.setAutoSizeFlags(3);
}

void KRDShapeInfo::frameRepDidEndEditingOnFrame(KRWPFrame& frame)
{
    m_editing = false;
    if (!m_canAutoSizeVerticallyWhileEditing)
        return;
    const float textHeight = frame.boundingTextSize(1).height;
    frame.setMinimumSize(Size::make(36, std::max(textHeight, float(minimumTextBoxHeight()))));
    frame.setAutoSizeFlags(1);
}

void KRDShapeInfo::setDynamicallyTransforming(bool transforming)
{
    m_dynamicallyTransforming = transforming;
    if (!transforming && m_canAutoSizeVerticallyWhileEditing) {
        setMinimumTextBoxHeight(computedMinimumTextBoxHeight());
        updateMinimumEditingSize();
    }
}

std::uint32_t KRDShapeInfo::minimumTextBoxHeight()
{
    if (m_minimumTextBoxHeight == 0 || m_minimumTextBoxHeight == 2147483647u)
        m_minimumTextBoxHeight = computedMinimumTextBoxHeight();
    return m_minimumTextBoxHeight;
}

void KRDShapeInfo::setMinimumTextBoxHeight(std::uint32_t height)
{
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("setMinimumTextBoxHeight:"),
            {Number::fromUnsignedInt(m_minimumTextBoxHeight)});
    m_minimumTextBoxHeight = height;
}

void KRDShapeInfo::updateMinimumEditingSize()
{
    if (!m_textFrame || m_textFrame->minimumSize() == Size::make(36, 0))
        return;
    UndoManager* manager = undoManager();
    if (manager)
        manager->disableUndoRegistration();
    m_textFrame->setMinimumSize(Size::make(36, 0));
    if (manager)
        manager->enableUndoRegistration();
}

// Interior wrap.

BezierPath* KRDShapeInfo::interiorWrapPath() const
{
    if (m_interiorWrapInvalid) {
        m_interiorWrapInvalid = false;
        m_interiorWrapPath = nullptr;
        m_interiorWrapPolygon = nullptr;
        if (m_pathSource && !m_pathSource->isRectangular()) {
            Ref<BezierPath> outline = p_basePathForInteriorWrap();
            const float width = effectiveStrokeWidth();
            Ref<KRRStroke> stroke = style() ? objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty)) : nullptr;
            if (outline && stroke && width > 0)
                outline = bezierPathByOffsettingPath(*outline, -width / 2, int(stroke->join()));
            // Only the top inset of the padding counts, as a uniform inset.
            KRWPLayoutStyle* layout = m_textFrame ? m_textFrame->layoutStyle() : nullptr;
            if (m_textFrame && m_textFrame->layoutManager())
                layout = m_textFrame->getLayoutStyle();
            Ref<KRWPPadding> padding = layout ? objectCast<KRWPPadding>(layout->valueForProperty(KRWPPaddingProperty())) : nullptr;
            if (outline && padding && padding->topInset() > 0)
                outline = bezierPathByOffsettingPath(*outline, -padding->topInset(), 1);
            m_interiorWrapPath = outline;
            if (outline)
                m_interiorWrapPolygon = KRRWrapPolygon::make(*outline);
        }
    }
    return m_interiorWrapPath.get();
}

KRRWrapPolygon* KRDShapeInfo::interiorWrapPolygon() const
{
    BezierPath* path = interiorWrapPath();
    if (path && !m_interiorWrapPolygon)
        m_interiorWrapPolygon = KRRWrapPolygon::make(*path);
    return path ? m_interiorWrapPolygon.get() : nullptr;
}

void KRDShapeInfo::invalidateInteriorWrapPath()
{
    if ((m_pathSource && !m_pathSource->isRectangular()) || m_interiorWrapPath)
        m_interiorWrapInvalid = true;
}

Ref<BezierPath> KRDShapeInfo::p_basePathForInteriorWrap() const
{
    return path();
}

// Search, change tracking and fields.

bool KRDShapeInfo::hasSearchPosition() const
{
    return textStorage() != nullptr;
}

Ref<Object> KRDShapeInfo::searchPosition() const
{
    if (!textStorage())
        return nullptr;
    return KRUSearchPosition::searchPositionWithSearchServices(dynamic_cast<KRUSearchServices*>(wpController()), Range{0, 0});
}

void KRDShapeInfo::addSearchPositionsToArray(MutableArray& array) const
{
    if (Ref<Object> position = searchPosition())
        array.addObject(position);
}

bool KRDShapeInfo::changeTrackingHasChanges() const
{
    KRWPStorage* storage = textStorage();
    return storage && storage->changeTrackingHasChanges();
}

Ref<Object> KRDShapeInfo::allChangesIncludingAttachments(bool includingAttachments) const
{
    KRWPStorage* storage = textStorage();
    Ref<Array> changes = storage ? storage->changeTrackingChangesIntersectingRange(storage->range(), includingAttachments) : nullptr;
    return changes ? changes->mutableCopy() : nullptr;
}

void KRDShapeInfo::acceptAllContainedChanges()
{
    if (KRWPController* controller = wpController())
        controller->acceptAllChanges();
}

void KRDShapeInfo::rejectAllContainedChanges()
{
    if (KRWPController* controller = wpController())
        controller->rejectAllChanges();
}

void KRDShapeInfo::startTrackingChanges()
{
    if (KRWPController* controller = wpController(); controller && !controller->isTrackingChanges())
        controller->startTrackingChanges();
}

bool KRDShapeInfo::syncChangeTrackingSessionsWithSessionManager(Object* manager)
{
    return KRDDrawableInfo::syncChangeTrackingSessionsWithSessionManager(manager);
}

void KRDShapeInfo::updateSmartFieldsAndChangesWithPageIndex(std::uint32_t pageIndex)
{
    KRWPStorage* storage = textStorage();
    KRWPLayoutManager* manager = m_textFrame ? m_textFrame->layoutManager() : nullptr;
    if (!storage || !manager)
        return;
    const Range range = m_textFrame->rangeIncludingTextPastLastFrame();
    if (storage->hasSmartFieldsInRange(range) || storage->hasTrackedChangesIntersectingRange(range))
        manager->updateSmartFieldsAndChangesForRange(range, pageIndex, 0);
}

void KRDShapeInfo::isOrContainsChart(bool* chart, bool* table) const
{
    if (KRWPStorage* storage = textStorage())
        storage->isOrContainsChart(chart, table);
}

std::uint32_t KRDShapeInfo::numberOfAnimationChunksWithChunkingStyle(std::int32_t chunkingStyle) const
{
    if (chunkingStyle == 0 || !m_textFrame)
        return 1;
    KRWPStorage* storage = textStorage();
    std::uint32_t chunks = 0;
    const std::uint32_t paragraphs = m_textFrame->paragraphCount();
    const std::uint32_t end = storage ? storage->length() : 0;
    for (std::uint32_t i = 0; i < paragraphs; ++i) {
        Range range = m_textFrame->paragraphRangeAtParIndex(i);
        // The storage's terminator ends the last paragraph like a break: it is not content.
        if (range.location >= end)
            continue;
        range.length = std::min<std::uint32_t>(range.length, end - range.location);
        if (range.length == 0)
            continue;
        if (range.length == 1 && storage && shapeTextIsBareBreak(storage->string()[qsizetype(range.location)].unicode()))
            continue;
        ++chunks;
    }
    return std::max(chunks, 1u);
}

// Document membership and editing.

void KRDShapeInfo::willBeAddedToDocument(Object* document, Object* context)
{
    KRDDrawableInfo::willBeAddedToDocument(document, context);
    if (m_textFrame)
        m_textFrame->willBeAddedToDocument(document, context);
}

void KRDShapeInfo::wasAddedToDocument(Object* document, Object* context)
{
    KRDDrawableInfo::wasAddedToDocument(document, context);
    if (m_textFrame)
        m_textFrame->wasAddedToDocument(document, context);
}

void KRDShapeInfo::willBeRemovedFromDocument(Object* document)
{
    if (m_textFrame)
        m_textFrame->willBeRemovedFromDocument(document);
    KRDDrawableInfo::willBeRemovedFromDocument(document);
}

void KRDShapeInfo::wasRemovedFromDocument(Object* document)
{
    if (m_textFrame)
        m_textFrame->wasRemovedFromDocument(document);
    KRDDrawableInfo::wasRemovedFromDocument(document);
}

void KRDShapeInfo::beginEditing()
{
    if (!isEditing()) {
        if (KRWPController* controller = wpController())
            controller->beginEditingAndProcessStyleChanges();
    }
    KRDDrawableInfo::beginEditing();
}

void KRDShapeInfo::endEditing()
{
    KRDDrawableInfo::endEditing();
    if (!isEditing()) {
        if (KRWPController* controller = wpController())
            controller->endEditing();
    }
}
