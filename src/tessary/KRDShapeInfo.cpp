#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDDrawableStorage.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDPathSource.h"
#include "KRDPointPathSource.h"
#include "KRDRealignablePathSource.h"
#include "KRDScalarPathSource.h"
#include "KRDShapeRep.h"
#include "KRDStarController.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCOWAffineTransform.h"
#include "KRRFilteredImage.h"
#include "KRRFrame.h"
#include "KRRLineEnd.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRRUtility.h"
#include "KRRWrapPolygon.h"
#include "KRSStyleChangeInfo.h"
#include "KRSStylesheet.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPFrame.h"
#include "KRWPFrameDelegate.h"
#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRUPointerKeyDictionary.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRUAssert.h"

#include "Array.h"
#include "BezierPath.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"
#include "Value.h"

#include <cmath>

TV_DEFINE_CLASS(KRDShapeInfo, KRDDrawableInfo)

const QString KRDShapePathSourceProperty = QStringLiteral("pathSource");
const QString KRDAutoSizeFlagsProperty = QStringLiteral("autoSizeFlags");
const QString KRDStarPointsProperty = QStringLiteral("starPoints");
const QString KRDPolygonSidesProperty = QStringLiteral("polygonSides");
const QString KRDHeadXProperty = QStringLiteral("headX");
const QString KRDHeadYProperty = QStringLiteral("headY");
const QString KRDTailXProperty = QStringLiteral("tailX");
const QString KRDTailYProperty = QStringLiteral("tailY");
const QString KRDTextProperty = QStringLiteral("text");
const QString KRDCoreImageFiltersProperty = QStringLiteral("imageFilters");

const QString KRDTextNeedsDisplayNotification = QStringLiteral("KRDTextNeedsDisplayNotification");
const QString KRDTextNeedsDisplayTextFrameKey = QStringLiteral("textframe");
const QString KRDTextNeedsDisplayRectKey = QStringLiteral("rect");
const QString KRDTextNeedsDisplayContainerKey = QStringLiteral("container");

const QString KRD_FBShapeMode = QStringLiteral("shape");
const QString KRD_FBLineMode = QStringLiteral("line");

namespace {

KRDShapeInfo& shapeOf(Object& self)
{
    return static_cast<KRDShapeInfo&>(self);
}

// The messages undo replays.
[[maybe_unused]] const bool gShapeInfoMethodsInstalled = [] {
    const Class& cls = KRDShapeInfo::staticClass();
    cls.addMethod(Selector("setPathSource:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (auto* source = a.empty() ? nullptr : objectCast<KRDPathSource>(a[0].get()))
            shapeOf(self).setPathSource(source);
        return nullptr;
    });
    cls.addMethod(Selector("setPathSourceValue:withSelector:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* name = a.size() < 2 ? nullptr : objectCast<String>(a[1].get());
        if (name)
            shapeOf(self).setPathSourceValue(a[0], Selector(name->string()));
        return nullptr;
    });
    cls.addMethod(Selector("setHasHorizontalFlip:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        shapeOf(self).setHasHorizontalFlip(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setHasVerticalFlip:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        shapeOf(self).setHasVerticalFlip(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("p_undoableDisablePathSourceNaturalSizeSync"), [](Object& self, const Arguments&) -> Ref<Object> {
        shapeOf(self).p_undoableDisablePathSourceNaturalSizeSync();
        return nullptr;
    });
    cls.addMethod(Selector("p_undoableEnablePathSourceNaturalSizeSync"), [](Object& self, const Arguments&) -> Ref<Object> {
        shapeOf(self).p_undoableEnablePathSourceNaturalSizeSync();
        return nullptr;
    });
    cls.addMethod(Selector("setCanAutoSizeHorizontally:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        shapeOf(self).setCanAutoSizeHorizontally(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setCanAutoSizeVertically:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        shapeOf(self).setCanAutoSizeVertically(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setMinimumTextBoxHeight:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* number = a.empty() ? nullptr : objectCast<Number>(a[0].get());
        shapeOf(self).setMinimumTextBoxHeight(number ? number->unsignedIntValue() : 0);
        return nullptr;
    });
    return true;
}();

bool shapeSetHas(const Set& set, const QString& key)
{
    return set.containsObject(str(key).get());
}

const Set& shapeHeadTailKeys()
{
    static const Ref<Set> keys = KRDKeySet({KRDHeadXProperty, KRDHeadYProperty, KRDTailXProperty, KRDTailYProperty});
    return *keys;
}

const Set& shapeLineEndKeys()
{
    static const Ref<Set> keys = KRDKeySet({KRDHeadLineEndProperty, KRDTailLineEndProperty});
    return *keys;
}

/// The reach of a line end beyond its end point along the line, in line-end units: the top of its
/// path's bounds above the end point, and half the unit stroke more for an open end.
float lineEndReach(const KRRLineEnd& lineEnd)
{
    const Rect bounds = lineEnd.path() ? lineEnd.path()->bounds() : Rect();
    float reach = (bounds.origin.y + bounds.size.height) - lineEnd.endPoint().y;
    if (!lineEnd.isFilled())
        reach += 0.75f;
    return reach;
}

/// The image-filter class of the platform, looked up once; none where the platform has none.
const Class* imageFilterClass()
{
    static const Class* const cls = Class::named(QStringLiteral("CIFilter"));
    return cls;
}

} // namespace

KRDGraphicStyle* KRDDefaultGraphicStyle(KRSStylesheet* stylesheet, int kind)
{
    if (!stylesheet)
        return nullptr;
    const QString identifier = KRDGraphicStyle::defaultGraphicStyleIdentifier(kind);
    if (identifier.isNull())
        return nullptr;
    return objectCast<KRDGraphicStyle>(stylesheet->styleWithIdentifier(identifier));
}

float KRDLineEndScale(float strokeWidth) noexcept
{
    if (strokeWidth <= 1)
        return strokeWidth;
    return 1 + 0.6f * (strokeWidth - 1);
}

// Creation.

KRDShapeInfo::KRDShapeInfo() = default;

KRDShapeInfo::~KRDShapeInfo()
{
    // The frame may outlive the shape in someone else's hands; it must not call back into it.
    if (m_textFrame) {
        if (m_textFrame->owner() == this)
            m_textFrame->setOwner(nullptr);
        if (m_textFrame->delegate() && m_textFrame->delegate() == dynamic_cast<KRWPFrameDelegate*>(this))
            m_textFrame->setDelegate(nullptr);
    }
}

const Class& KRDShapeInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

bool KRDShapeInfo::initWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry, KRSStyle* style,
                                      Ref<KRWPFrame> textFrame)
{
    if (!pathSource) {
        KRU_FAIL("Path source is nil.");
        return false;
    }
    if (!geometry || !KRRNearlyEqualSizes(geometry->size(), pathSource->naturalSize())) {
        KRU_FAIL("Geometry natural size does not match the pathSource natural size.");
        return false;
    }
    if (!geometry->sizesLocked()) {
        KRU_FAIL("Shape geometry must have locked sizes.");
        return false;
    }
    if (!style || !style->isKindOfClass(preferredStyleClass())) {
        KRU_FAIL("Style is not an KRDGraphicStyle.");
        return false;
    }
    if (!textFrame) {
        KRU_FAIL("Text frame is nil.");
        return false;
    }
    initWithGeometry(geometry, style);
    m_textFrame = std::move(textFrame);
    p_setPathSource(pathSource);
    m_canAutoSizeHorizontally = false;
    m_canAutoSizeVertically = false;
    m_interiorWrapPath = nullptr;
    invalidateInteriorWrapPath();
    m_horizontalAlignmentOnLastTextFrameResize = 2;
    m_verticalAlignmentOnLastTextFrameResize = 1;
    p_configureTextFrame();
    postInitConfigurationHook();
    return true;
}

Ref<KRDShapeInfo> KRDShapeInfo::shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                        KRSStyle* style, Ref<KRWPFrame> textFrame)
{
    Ref<KRDShapeInfo> shape = Ref<KRDShapeInfo>::adopt(new KRDShapeInfo);
    if (!shape->initWithPathSource(pathSource, geometry, style, std::move(textFrame)))
        return nullptr;
    return shape;
}

Ref<KRWPFrame> KRDShapeInfo::p_textFrameForStyles(KRSStyle* style, KRSStyle* layoutStyle, KRSStyle* paragraphStyle)
{
    KRSStylesheet* stylesheet = style ? style->stylesheet() : nullptr;
    auto* layout = objectCast<KRWPLayoutStyle>(layoutStyle);
    const bool bothGiven = layout && layout->stylesheet() == stylesheet && objectCast<KRWPParagraphStyle>(paragraphStyle)
        && paragraphStyle->stylesheet() == stylesheet;
    if (bothGiven)
        return KRWPFrame::create(layout, paragraphStyle, KRWPStorageKindTextBox);
    if (!layoutStyle && !paragraphStyle)
        return stylesheet ? KRWPFrame::createWithStylesheet(stylesheet) : KRWPFrame::make();
    KRU_CFAIL("Invalid layout style and/or paragraph style.");
    return nullptr;
}

Ref<KRDShapeInfo> KRDShapeInfo::shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                        KRSStyle* style, KRSStyle* layoutStyle, KRSStyle* paragraphStyle)
{
    // Without a frame the designated creation reports the shape and makes none.
    return shapeInfoWithPathSource(pathSource, geometry, style, p_textFrameForStyles(style, layoutStyle, paragraphStyle));
}

Ref<KRDShapeInfo> KRDShapeInfo::shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                        KRSStyle* style)
{
    return shapeInfoWithPathSource(pathSource, geometry, style, p_textFrameForGraphicStyle(style));
}

Ref<KRWPFrame> KRDShapeInfo::p_textFrameForGraphicStyle(KRSStyle* style)
{
    KRSStylesheet* stylesheet = style ? style->stylesheet() : nullptr;
    Ref<KRSStyle> layoutStyle = style ? objectCast<KRSStyle>(style->valueForProperty(KRDLayoutStyleProperty)) : nullptr;
    auto rehome = [&](Ref<KRSStyle> held) -> Ref<KRSStyle> {
        if (!held || held->stylesheet() == stylesheet)
            return held;
        if (!stylesheet) {
            KRU_CFAIL("invalid nil value for variable/parameter %@", QStringLiteral("stylesheet"));
            return held;
        }
        return stylesheet->variationOfStyle(held.get(), nullptr, false);
    };
    layoutStyle = rehome(layoutStyle);
    Ref<KRSStyle> paragraphStyle
        = layoutStyle ? objectCast<KRSStyle>(layoutStyle->valueForProperty(KRWPLayoutParagraphStyleProperty())) : nullptr;
    paragraphStyle = rehome(paragraphStyle);
    return p_textFrameForStyles(style, layoutStyle.get(), paragraphStyle.get());
}

Ref<KRDShapeInfo> KRDShapeInfo::shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                        const QString& styleParentIdentifier,
                                                        const QString& layoutStyleIdentifier,
                                                        const QString& paragraphStyleIdentifier, KRSStylesheet* stylesheet)
{
    if (!stylesheet)
        return nullptr;
    auto find = [&](const QString& identifier, const Class& cls) -> Ref<KRSStyle> {
        if (KRSStyle* style = stylesheet->styleWithIdentifier(identifier))
            return Ref<KRSStyle>::retain(style);
        return stylesheet->anonymousStyleOfClass(cls, identifier, nullptr, false);
    };
    Ref<KRSStyle> layoutStyle = find(layoutStyleIdentifier, KRWPLayoutStyle::staticClass());
    Ref<KRSStyle> paragraphStyle = find(paragraphStyleIdentifier, KRWPParagraphStyle::staticClass());
    Ref<KRSStyle> style = stylesheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(),
        styleParentIdentifier, nullptr, false);
    return shapeInfoWithPathSource(pathSource, geometry, style.get(), layoutStyle.get(), paragraphStyle.get());
}

Ref<KRDShapeInfo> KRDShapeInfo::shapeInfoWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    if (!geometry)
        return nullptr;
    const Size size = geometry->naturalSize();
    Ref<KRDBezierPathSource> source
        = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::make(Point(), size)));
    return shapeInfoWithPathSource(source.get(), geometry, style);
}

// Path source.

Ref<BezierPath> KRDShapeInfo::path() const
{
    return m_pathSource ? m_pathSource->path() : nullptr;
}

void KRDShapeInfo::p_setPathSource(KRDPathSource* pathSource)
{
    m_pathSource = Ref<KRDPathSource>::retain(pathSource);
    m_pathIsOpen = m_pathSource && m_pathSource->isOpen();
    updateElementKindsAllowedFlags();
}

void KRDShapeInfo::setPathSource(KRDPathSource* pathSource)
{
    if (!pathSource)
        return;
    Ref<KRDPathSource> old = m_pathSource;
    UndoManager* manager = undoManager();
    const bool replaying = manager && (manager->isUndoing() || manager->isRedoing());
    if (auto* realignable = dynamic_cast<KRDRealignablePathSource*>(pathSource); realignable && !replaying) {
        Ref<KRDAffineGeometry> placed = geometry();
        realignable->adjustGeometryForAlignToOrigin(*placed);
        realignable->alignToOrigin();
        p_undoableDisablePathSourceNaturalSizeSync();
        setGeometry(*placed);
        p_undoableEnablePathSourceNaturalSizeSync();
    }
    // Only rectangular shapes carry several text columns.
    if (old && old->isRectangular() && !pathSource->isRectangular())
        resetTextColumns();
    if (old)
        p_registerUndo("setPathSource:", {old});
    const int strokeTypes = supportedStrokeTypes();
    p_setPathSource(pathSource);
    if (strokeTypes == supportedStrokeTypes())
        sendChangeNotificationForProperty(KRDShapePathSourceProperty);
    else
        sendChangeNotificationForProperties(*KRDKeySet({KRDShapePathSourceProperty, KRDStrokeProperty}));
    if (!replaying)
        enforceStrokeType();
}

void KRDShapeInfo::resetTextColumns()
{
    if (!m_textFrame)
        return;
    // A frame that is not laid out yet has only its own layout style.
    KRWPLayoutStyle* layoutStyle = m_textFrame->layoutManager() ? m_textFrame->getLayoutStyle() : m_textFrame->layoutStyle();
    if (!layoutStyle || !layoutStyle->stylesheet())
        return;
    Ref<KRWPColumns> columns = objectCast<KRWPColumns>(layoutStyle->valueForProperty(KRWPColumnsProperty()));
    if (!columns || columns->columnCount() <= 1)
        return;
    Ref<KRSStyle> single = layoutStyle->stylesheet()->variationOfStyle(layoutStyle,
        Dictionary::make({{str(KRWPColumnsProperty()), KRWPColumns::columns()}}).get(), false);
    if (auto* variation = objectCast<KRWPLayoutStyle>(single.get()))
        m_textFrame->setLayoutStyle(variation);
}

void KRDShapeInfo::setPathSourceValue(Ref<Object> value, Selector selector)
{
    if (!m_pathSource || !m_pathSource->respondsToSelector(selector))
        raiseException(ExceptionName::InternalInconsistency,
            formatted("[KRDShapeInfo %@] -- incompatible path source type", selector.name()));
    Ref<Object> old = m_pathSource->valueForSetSelector(selector);
    if (old == value || (old && old->isEqual(value.get())))
        return;
    p_registerUndo("setPathSourceValue:withSelector:", {old, str(selector.name())});
    m_pathSource->perform(selector, {value});
    sendChangeNotificationForProperty(KRDShapePathSourceProperty);
}

bool KRDShapeInfo::hasHorizontalFlip() const
{
    return m_pathSource && m_pathSource->hasHorizontalFlip();
}

bool KRDShapeInfo::hasVerticalFlip() const
{
    return m_pathSource && m_pathSource->hasVerticalFlip();
}

void KRDShapeInfo::setHasHorizontalFlip(bool flip)
{
    if (!m_pathSource || m_pathSource->hasHorizontalFlip() == flip)
        return;
    p_registerUndo("setHasHorizontalFlip:", {Number::fromBool(!flip)});
    m_pathSource->setHasHorizontalFlip(flip);
    sendChangeNotificationForProperty(KRDShapePathSourceProperty);
}

void KRDShapeInfo::setHasVerticalFlip(bool flip)
{
    if (!m_pathSource || m_pathSource->hasVerticalFlip() == flip)
        return;
    p_registerUndo("setHasVerticalFlip:", {Number::fromBool(!flip)});
    m_pathSource->setHasVerticalFlip(flip);
    sendChangeNotificationForProperty(KRDShapePathSourceProperty);
}

bool KRDShapeInfo::isPathEditable() const
{
    return objectCast<KRDEditableBezierPathSource>(m_pathSource.get()) != nullptr;
}

bool KRDShapeInfo::canMakePathEditable() const
{
    return isEditable() && !canAutoSize();
}

void KRDShapeInfo::makePathEditable()
{
    if (!canMakePathEditable())
        KRU_FAIL("[KRDShapeInfo makePathEditable] -- path cannot be made editable.");
    if (isPathEditable() || !m_pathSource)
        return;
    Ref<KRDEditableBezierPathSource> editable = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(path());
    editable->closeIfEndpointsAreEqual();
    setPathSource(editable.get());
}

bool KRDShapeInfo::canSmoothAllNodes() const
{
    return isEditable() && isPathEditable();
}

bool KRDShapeInfo::canSharpenAllNodes() const
{
    return isEditable() && isPathEditable();
}

void KRDShapeInfo::smoothAllNodes()
{
    if (!canSmoothAllNodes())
        KRU_FAIL("[KRDShapeInfo smoothAllNodes] -- anchors cannot be smoothed.");
    Ref<KRDEditableBezierPathSource> copy = objectCast<KRDEditableBezierPathSource>(m_pathSource ? m_pathSource->copy() : nullptr);
    if (!copy)
        return;
    copy->smoothAllNodes();
    setPathSource(copy.get());
}

void KRDShapeInfo::sharpenAllNodes()
{
    if (!canSharpenAllNodes())
        KRU_FAIL("[KRDShapeInfo sharpenAllNodes] -- anchors cannot be sharpened.");
    Ref<KRDEditableBezierPathSource> copy = objectCast<KRDEditableBezierPathSource>(m_pathSource ? m_pathSource->copy() : nullptr);
    if (!copy)
        return;
    copy->sharpenAllNodes();
    setPathSource(copy.get());
}

bool KRDShapeInfo::canResetBoundingBox() const
{
    return isEditable() && !canAutoSize();
}

void KRDShapeInfo::resetBoundingBox()
{
    if (!canResetBoundingBox())
        KRU_FAIL("[KRDShapeInfo resetBoundingBox] -- shape cannot reset bounding box.");
    if (!m_pathSource || !transform())
        return;
    AffineTransform toParent = transform()->transformStruct();
    Ref<KRDAffineGeometry> placed = geometry();
    const bool aspectLocked = placed->aspectRatioLocked();
    Ref<KRDPathSource> baked;
    Point origin;
    Size size;
    if (auto* editable = objectCast<KRDEditableBezierPathSource>(m_pathSource.get())) {
        Ref<KRDEditableBezierPathSource> copy = objectCast<KRDEditableBezierPathSource>(editable->copy());
        toParent = concat(copy->pathFlipTransform(), toParent);
        copy->transformNodes(toParent);
        copy->setHasHorizontalFlip(false);
        copy->setHasVerticalFlip(false);
        const Rect bounds = copy->pathWithoutFlips()->bounds();
        origin = bounds.origin;
        size = bounds.size;
        copy->alignToOrigin();
        baked = copy;
    } else {
        Ref<BezierPath> outline = path();
        outline->transformUsingAffineTransform(toParent);
        const Rect bounds = outline->bounds();
        origin = bounds.origin;
        size = bounds.size;
        outline->transformUsingAffineTransform(AffineTransform::translation(-origin.x, -origin.y));
        baked = KRDBezierPathSource::pathSourceWithBezierPath(outline);
    }
    placed->setAspectRatioLocked(false);
    placed->setAngleInDegrees(0);
    placed->setShearXAngle(0);
    placed->setShearYAngle(0);
    placed->setSize(size);
    placed->setHorizontalFlip(false);
    placed->setVerticalFlip(false);
    placed->setPosition(origin);
    placed->setAspectRatioLocked(aspectLocked);
    setGeometry(*placed);
    setPathSource(baked.get());
}

bool KRDShapeInfo::canMask() const
{
    return !canAutoSize() && !isLineShape();
}

void KRDShapeInfo::p_undoableDisablePathSourceNaturalSizeSync()
{
    m_disablePathSourceNaturalSizeSync = true;
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("p_undoableEnablePathSourceNaturalSizeSync"), {});
}

void KRDShapeInfo::p_undoableEnablePathSourceNaturalSizeSync()
{
    m_disablePathSourceNaturalSizeSync = false;
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("p_undoableDisablePathSourceNaturalSizeSync"), {});
}

// Properties.

Ref<Set> KRDShapeInfo::styleProperties() const
{
    static const Ref<Set> closed = KRDKeySet({KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDReflectionProperty,
        KRDOpacityProperty, KRDBlendModeProperty, KRDFiltersProperty, KRWPExternalTextWrapProperty(), KRDLayoutStyleProperty});
    if (!m_pathIsOpen)
        return closed;
    Ref<MutableSet> open = objectCast<MutableSet>(closed->mutableCopy());
    open->unionSet(shapeLineEndKeys());
    return open;
}

Ref<Set> KRDShapeInfo::inspectableProperties() const
{
    static const Ref<Set> common = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty,
        KRDPositionYProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDShearXAngleProperty,
        KRDShearYAngleProperty, KRDAspectRatioLockedProperty, KRDShapePathSourceProperty, KRWPHyperlinkURLProperty(),
        KRDAutoSizeFlagsProperty});
    Ref<MutableSet> keys = objectCast<MutableSet>(common->mutableCopy());
    keys->unionSet(*styleProperties());
    if (m_pathIsOpen)
        keys->unionSet(shapeHeadTailKeys());
    if (m_pathSource && m_pathSource->preferredControllerClass() == &KRDStarController::staticClass()) {
        keys->addObject(str(KRDStarPointsProperty));
    } else if (auto* scalar = objectCast<KRDScalarPathSource>(m_pathSource.get()); scalar && scalar->type() == 1) {
        keys->addObject(str(KRDPolygonSidesProperty));
    }
    return keys;
}

Ref<Set> KRDShapeInfo::mutableProperties() const
{
    if (!isEditable())
        return nullptr;
    Ref<MutableSet> keys = objectCast<MutableSet>(inspectableProperties()->mutableCopy());
    keys->removeObject(str(KRDShapePathSourceProperty).get());
    if (m_canAutoSizeVertically) {
        keys->removeObject(str(KRDHeightProperty).get());
        keys->removeObject(str(KRDAspectRatioLockedProperty).get());
    }
    // A horizontal or vertical line has no extent to change across it.
    const Size placed = size();
    if (placed.width == 0)
        keys->removeObject(str(KRDWidthProperty).get());
    if (placed.height == 0)
        keys->removeObject(str(KRDHeightProperty).get());
    return keys;
}

Ref<Object> KRDShapeInfo::valueForProperty(const QString& key) const
{
    if (!canInspectProperty(key))
        return nullptr;
    if (style() && style()->canInspectProperty(key))
        return style()->valueForProperty(key);
    if (key == KRDAutoSizeFlagsProperty)
        return Number::fromBool(canAutoSize());
    if (key == KRDShapePathSourceProperty)
        return m_pathSource;
    if (key == KRDStarPointsProperty) {
        const auto* star = objectCast<KRDPointPathSource>(m_pathSource.get());
        return Number::fromInt(star ? KRDTruncatedInt(star->point().x) : 0);
    }
    if (key == KRDPolygonSidesProperty) {
        const auto* polygon = objectCast<KRDScalarPathSource>(m_pathSource.get());
        return Number::fromInt(polygon ? KRDTruncatedInt(polygon->scalar()) : 0);
    }
    if (key == KRDHeadXProperty)
        return Number::fromFloat(head().x);
    if (key == KRDHeadYProperty)
        return Number::fromFloat(head().y);
    if (key == KRDTailXProperty)
        return Number::fromFloat(tail().x);
    if (key == KRDTailYProperty)
        return Number::fromFloat(tail().y);
    if (key == KRDAngleProperty && isLineShape())
        return Number::fromFloat(angleInDegrees() + lineUntransformedAngle());
    return KRDDrawableInfo::valueForProperty(key);
}

bool KRDShapeInfo::validateValue(const Object* value, const QString& key) const
{
    if (key == KRDAutoSizeFlagsProperty || key == KRDStarPointsProperty || key == KRDPolygonSidesProperty)
        return objectCast<const Number>(value) != nullptr;
    if (key == KRDCoreImageFiltersProperty) {
        const auto* filters = objectCast<const Array>(value);
        if (!filters)
            return false;
        const Class* filterClass = imageFilterClass();
        for (const Ref<Object>& filter : *filters) {
            if (!filterClass || !filter || !filter->isKindOfClass(*filterClass))
                return false;
        }
        return true;
    }
    if (key == KRDHeadXProperty || key == KRDTailXProperty || key == KRDHeadYProperty || key == KRDTailYProperty)
        return objectCast<const Number>(value) || objectCast<const Value>(value);
    return KRDDrawableInfo::validateValue(value, key);
}

void KRDShapeInfo::setValue(Ref<Object> value, const QString& key)
{
    if (!canMutateProperty(key))
        KRU_FAIL("Attempt to set value for immutable property %@.", key);
    if (!validateValue(value.get(), key))
        KRU_FAIL("Attempt to set invalid value %@ for property %@.", value.get(), key);
    if (KRRFilteredImage::filteredImageProperties()->containsObject(str(key).get()))
        raiseException(ExceptionName::Generic,
            QStringLiteral("Attempted to set an image filter property on a shape without an image fill."));
    const auto* number = objectCast<Number>(value.get());
    if (key == KRDWidthProperty) {
        if (m_canAutoSizeHorizontally)
            setCanAutoSizeHorizontally(false);
        p_setValueUnchecked(value, key);
        return;
    }
    if (key == KRDAutoSizeFlagsProperty) {
        setCanAutoSize(number && number->boolValue());
        return;
    }
    if (key == KRDStarPointsProperty) {
        const auto* star = objectCast<KRDPointPathSource>(m_pathSource.get());
        const float y = star ? star->point().y : 0;
        setPathSourceValue(Value::fromPoint(Point::make(number ? number->floatValue() : 0, y)), Selector("setPointValue:"));
        return;
    }
    if (key == KRDPolygonSidesProperty) {
        setPathSourceValue(value, Selector("setScalarValue:"));
        return;
    }
    if (key == KRDHeadXProperty || key == KRDHeadYProperty || key == KRDTailXProperty || key == KRDTailYProperty) {
        const float coordinate = number ? number->floatValue() : 0;
        const bool isHead = key == KRDHeadXProperty || key == KRDHeadYProperty;
        const bool isX = key == KRDHeadXProperty || key == KRDTailXProperty;
        Point end = isHead ? head() : tail();
        (isX ? end.x : end.y) = coordinate;
        if (isHead)
            setHead(end);
        else
            setTail(end);
        return;
    }
    if (key == KRDAngleProperty && isLineShape()) {
        const float wanted = (number ? number->floatValue() : 0) - lineUntransformedAngle();
        if (isAttached())
            setAngleInDegrees(wanted);
        else
            setAngleAboutFixedPointInDegrees(wanted);
        return;
    }
    // The checks above report and go on; the base's own checks would raise for the same key.
    p_setValueUnchecked(value, key);
}

Ref<Set> KRDShapeInfo::propertiesAffectingInteriorWrap()
{
    static const Ref<Set> keys = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDAngleProperty,
        KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDShapePathSourceProperty, KRDStrokeProperty});
    return keys;
}

Ref<Set> KRDShapeInfo::propertiesAffectingExteriorWrap()
{
    static const Ref<Set> keys = [] {
        Ref<MutableSet> set = objectCast<MutableSet>(KRDDrawableInfo::propertiesAffectingExteriorWrap()->mutableCopy());
        set->addObject(str(KRDShapePathSourceProperty));
        return objectCast<Set>(set->copy());
    }();
    return keys;
}

Ref<Set> KRDShapeInfo::propertiesAffectingAttachmentLayout()
{
    static const Ref<Set> keys = [] {
        Ref<MutableSet> set = objectCast<MutableSet>(KRDDrawableInfo::propertiesAffectingAttachmentLayout()->mutableCopy());
        set->addObject(str(KRDShapePathSourceProperty));
        return objectCast<Set>(set->copy());
    }();
    return keys;
}

void KRDShapeInfo::sendChangeNotificationForProperties(const Set& properties)
{
    Ref<MutableSet> extended;
    auto extend = [&]() -> MutableSet& {
        if (!extended)
            extended = objectCast<MutableSet>(properties.mutableCopy());
        return *extended;
    };
    if (shapeSetHas(properties, KRDWidthProperty) || shapeSetHas(properties, KRDHeightProperty))
        extend().addObject(str(KRDShapePathSourceProperty));
    const Set& keys = extended ? *extended : properties;
    if (isLineShape()) {
        if (shapeSetHas(keys, KRDShapePathSourceProperty)) {
            extend().unionSet(shapeHeadTailKeys());
            extended->addObject(str(KRDAngleProperty));
        }
        const Set& now = extended ? *extended : properties;
        if (shapeSetHas(now, KRDPositionXProperty) || shapeSetHas(now, KRDPositionYProperty))
            extend().unionSet(shapeHeadTailKeys());
    }
    const Set& final = extended ? *extended : properties;
    // The base only knows its own outline keys; a new outline moves the wrap too.
    if (shapeSetHas(final, KRDShapePathSourceProperty))
        invalidateExteriorWrapPath();
    KRWPLayoutManager* textLayout = m_textFrame ? m_textFrame->layoutManager() : nullptr;
    // A change made by the text's own layout must not start another layout inside it.
    if (final.intersectsSet(*propertiesAffectingInteriorWrap()) && !(textLayout && textLayout->doingLayout())) {
        invalidateInteriorWrapPath();
        updateTextFrameSizeAndTransform();
    }
    KRDDrawableInfo::sendChangeNotificationForProperties(final);
}

// Geometry.

void KRDShapeInfo::setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    Ref<KRDAffineGeometry> current = relativeGeometry();
    Ref<Set> changed = current ? current->compareProperties(&geometry) : KRDAffineGeometry::properties();
    if (!geometry.sizesLocked())
        KRU_FAIL("[KRDShapeInfo setRelativeGeometry:registerUndo:] -- shape geometry must have locked sizes.");
    if (!changed || changed->count() == 0)
        return;
    if (!m_disablePathSourceNaturalSizeSync && m_pathSource
        && (shapeSetHas(*changed, KRDWidthProperty) || shapeSetHas(*changed, KRDHeightProperty)))
        m_pathSource->setNaturalSize(geometry.size());
    KRDDrawableInfo::setRelativeGeometry(geometry, registerUndo);
}

void KRDShapeInfo::setSize(Size size)
{
    KRDDrawableInfo::setSize(size);
    // A text box resized by hand keeps its new height as the least it shrinks to while edited.
    if (m_canAutoSizeVerticallyWhileEditing && !m_dynamicallyTransforming && !m_editing) {
        setMinimumTextBoxHeight(computedMinimumTextBoxHeight());
        updateMinimumEditingSize();
    }
}

Size KRDShapeInfo::minimumSize() const
{
    const Size base = KRDDrawableInfo::minimumSize();
    if (m_pathIsOpen) {
        const Size placed = size();
        if (KRRRound(placed.width) == 0)
            return Size::make(0, base.height);
        if (KRRRound(placed.height) == 0)
            return Size::make(base.width, 0);
        return base;
    }
    if (m_canAutoSizeVerticallyWhileEditing) {
        if (!m_editing) {
            const_cast<KRDShapeInfo*>(this)->updateMinimumEditingSize();
            return Size::make(36, 1);
        }
        const float textHeight = m_textFrame ? m_textFrame->boundingTextSize(1).height : 0;
        const float stored = float(const_cast<KRDShapeInfo*>(this)->minimumTextBoxHeight());
        return Size::make(36, std::max(1.0f, std::max(textHeight, stored)));
    }
    return base;
}

// Style.

void KRDShapeInfo::stylePropertiesChanged(KRSStyleChangeInfo& changeInfo)
{
    UndoManager* manager = undoManager();
    const bool replaying = manager && (manager->isUndoing() || manager->isRedoing());
    if (changeInfo.style() == style() && !replaying && changeInfo.changedProperties()
        && shapeSetHas(*changeInfo.changedProperties(), KRDStrokeProperty))
        enforceStrokeType();
    KRDDrawableInfo::stylePropertiesChanged(changeInfo);
}

void KRDShapeInfo::adoptStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap)
{
    KRDDrawableInfo::adoptStylesheet(stylesheet, styleMap);
    if (m_textFrame)
        m_textFrame->adoptStylesheet(stylesheet, const_cast<KRUPointerKeyDictionary*>(objectCast<const KRUPointerKeyDictionary>(styleMap)));
}

bool KRDShapeInfo::canClearStyleOverrides() const
{
    if (!isUserModifiable() || (style() && style()->isIdentified()))
        return false;
    return KRDDrawableInfo::canClearStyleOverrides();
}

void KRDShapeInfo::clearStyleOverrides()
{
    if (!canClearStyleOverrides())
        return;
    KRDDrawableInfo::clearStyleOverrides();
}

void KRDShapeInfo::addUsedStylesToSet(MutableSet& styles) const
{
    KRDDrawableInfo::addUsedStylesToSet(styles);
    KRWPStorage* storage = textStorage();
    if (!storage)
        return;
    const Range attachments = storage->attachmentRangeForTextRange(storage->range());
    for (std::uint32_t i = attachments.location; i < attachments.location + attachments.length; ++i) {
        std::uint32_t charIndex = 0;
        if (auto* drawable = dynamic_cast<KRDDrawableInfo*>(storage->attachmentAtAttachmentIndex(i, &charIndex)))
            drawable->addUsedStylesToSet(styles);
    }
}

// Stroke.

int KRDShapeInfo::supportedStrokeTypes() const
{
    return isLineShape() ? 1 : 2;
}

float KRDShapeInfo::effectiveStrokeWidth() const
{
    Ref<KRRStroke> stroke = style() ? objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty)) : nullptr;
    if (!stroke || (stroke->pattern() && stroke->pattern()->patternType() == KRRStrokePattern::emptyPattern()->patternType()))
        return 0;
    return stroke->width();
}

void KRDShapeInfo::enforceStrokeType()
{
    if (!style())
        return;
    Ref<Object> stroke = style()->valueForProperty(KRDStrokeProperty);
    const int types = supportedStrokeTypes();
    if (KRDSupportsStroke(stroke.get(), types))
        return;
    Ref<Object> replacement;
    if (KRDGraphicStyle* lineStyle = KRDDefaultGraphicStyle(style()->stylesheet(), KRDLineGraphicStyleKind))
        replacement = lineStyle->valueForProperty(KRDStrokeProperty);
    if (!replacement || !KRDSupportsStroke(replacement.get(), types))
        replacement = KRRStroke::stroke();
    setValue(replacement, KRDStrokeProperty);
}

// Line ends.

void KRDShapeInfo::lineEndPositions(Point* tailPoint, Point* headPoint) const
{
    Point t = head();
    Point h = tail();
    const float distance = KRRDistance(t, h);
    // Coinciding ends give no direction to move along: without this the offset is 0/0.
    if (distance > 0 && style()) {
        Ref<KRRStroke> stroke = objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty));
        const float scale = KRDLineEndScale(stroke ? stroke->width() : 0);
        const Point u = Point::make((h.x - t.x) * scale / distance, (h.y - t.y) * scale / distance);
        if (Ref<KRRLineEnd> tailEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDTailLineEndProperty))) {
            const float reach = lineEndReach(*tailEnd);
            t = Point::make(t.x + u.x * reach, t.y + u.y * reach);
        }
        if (Ref<KRRLineEnd> headEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDHeadLineEndProperty))) {
            const float reach = lineEndReach(*headEnd);
            h = Point::make(h.x - u.x * reach, h.y - u.y * reach);
        }
    }
    if (tailPoint)
        *tailPoint = t;
    if (headPoint)
        *headPoint = h;
}

Ref<BezierPath> KRDShapeInfo::lineEndPath(const KRRLineEnd* lineEnd, Point point, float angle) const
{
    if (!lineEnd || !lineEnd->path())
        return nullptr;
    Ref<KRRStroke> stroke = style() ? objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty)) : nullptr;
    const float width = stroke ? stroke->width() : 0;
    const float scale = KRDLineEndScale(width);
    const Point e = lineEnd->endPoint();
    const float c = std::cos(angle), s = std::sin(angle);
    // translate(p) · scale · rotate · translate(−e): the end point lands on p.
    AffineTransform placed = AffineTransform::translation(-e.x, -e.y);
    placed = concat(placed, AffineTransform{c, s, -s, c, 0, 0});
    placed = concat(placed, AffineTransform::scale(scale, scale));
    placed = concat(placed, AffineTransform::translation(point.x, point.y));
    Ref<BezierPath> outline = objectCast<BezierPath>(lineEnd->path()->copy());
    outline->transformUsingAffineTransform(placed);
    if (lineEnd->isFilled())
        return outline;
    outline->setLineWidth(width);
    outline->setLineCapStyle(BezierPath::LineCap::Round);
    return outlineStroke(*outline);
}

// Exterior wrap.

Ref<BezierPath> KRDShapeInfo::buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects)
{
    Ref<BezierPath> outline = path();
    if (!outline)
        outline = BezierPath::make();
    KRRCOWAffineTransform* placement = transform();
    if (placement)
        outline->transformUsingAffineTransform(placement->transformStruct());
    bool rebuilt = false;
    Ref<Object> strokeValue = style() ? style()->valueForProperty(KRDStrokeProperty) : nullptr;
    auto* frame = objectCast<KRRFrame>(strokeValue.get());
    const Rect natural = Rect::make(Point(), naturalSize());
    if (frame && placement && frame->willRenderForRect(natural, *placement)) {
        if (Ref<BezierPath> framed = frame->bezierPathForFrameRect(natural, *placement))
            outline = framed;
    } else if (auto* stroke = objectCast<KRRStroke>(strokeValue.get()); stroke && effectiveStrokeWidth() > 0) {
        const bool line = isLineShape();
        Point t, h;
        float alpha = 0;
        if (line) {
            lineEndPositions(&t, &h);
            alpha = KRRAngleFromDelta(Point::make(h.x - t.x, h.y - t.y));
        }
        const float width = stroke->width();
        if (stroke->drawsOutsideStrokeBounds()) {
            Ref<BezierPath> stroked = objectCast<BezierPath>(outline->copy());
            stroke->strokedPath(*stroked, false);
            outline = uniteWithBezierPath(*outline, *::outlineStroke(*stroked));
        } else if (line) {
            const float vx = width / 2 * std::cos(alpha), vy = width / 2 * std::sin(alpha);
            Ref<BezierPath> band = BezierPath::make();
            band->moveToPoint(Point::make(t.x - vy, t.y + vx));
            band->lineToPoint(Point::make(t.x + vy, t.y - vx));
            band->lineToPoint(Point::make(h.x + vy, h.y - vx));
            band->lineToPoint(Point::make(h.x - vy, h.y + vx));
            band->closePath();
            outline = band;
        } else {
            outline = bezierPathByOffsettingPath(*outline, width / 2, int(stroke->join()));
        }
        if (line) {
            const float halfPi = float(M_PI / 2);
            if (Ref<KRRLineEnd> headEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDHeadLineEndProperty)))
                if (Ref<BezierPath> end = lineEndPath(headEnd.get(), h, alpha - halfPi))
                    outline = uniteWithBezierPath(*outline, *end);
            if (Ref<KRRLineEnd> tailEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDTailLineEndProperty)))
                if (Ref<BezierPath> end = lineEndPath(tailEnd.get(), t, alpha + halfPi))
                    outline = uniteWithBezierPath(*outline, *end);
        }
        rebuilt = true;
    }
    if (settings && settings->margin() != 0) {
        outline = bezierPathByOffsettingPath(*outline, settings->margin(), 1);
        rebuilt = true;
    }
    if (selfIntersects)
        *selfIntersects = rebuilt ? 0 : 2;
    return outline;
}

// Presentation.

QString KRDShapeInfo::formatBarMode() const
{
    return m_pathSource && m_pathSource->isOpen() ? KRD_FBLineMode : KRD_FBShapeMode;
}

Ref<Set> KRDShapeInfo::krxFilters() const
{
    static const Ref<Set> filters = KRDKeySet(
        {QStringLiteral("krx:standard"), QStringLiteral("krx:byglyph"), QStringLiteral("krx:byword"), QStringLiteral("krx:notmovie")});
    return filters;
}

Ref<Object> KRDShapeInfo::krxLocalizedDeliveryOptionsForFilter(Object*) const
{
    Ref<Bundle> bundle = Bundle::forClass(KRDShapeInfo::staticClass());
    auto localized = [&](const QString& key, const QString& value) {
        return bundle ? bundle->localizedString(key, value) : value;
    };
    Ref<MutableArray> options = MutableArray::make();
    options->addObject(str(localized(QStringLiteral("All at Once *label*"), QStringLiteral("All at Once"))));
    options->addObject(str(localized(QStringLiteral("By Paragraph"), QStringLiteral("By Paragraph"))));
    return options;
}

bool KRDShapeInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* shape = objectCast<const KRDShapeInfo>(other);
    if (!shape || &shape->objectClass() != &objectClass() || !KRDDrawableInfo::isEqual(other))
        return false;
    const bool sameSource = shape->m_pathSource == m_pathSource
        || (m_pathSource && m_pathSource->isEqual(shape->m_pathSource.get()));
    const bool sameFrame = shape->m_textFrame == m_textFrame || (m_textFrame && m_textFrame->isEqual(shape->m_textFrame.get()));
    return sameSource && sameFrame;
}

QString KRDShapeInfo::description() const
{
    QString text = KRDDrawableInfo::description();
    const QString added = formatted("; pathSource=%@; textFrame=%@", m_pathSource.get(), m_textFrame.get());
    if (text.isEmpty())
        return added;
    return text.left(text.size() - 1) + added + text.right(1);
}

const Class& KRDShapeInfo::preferredRepClass() const
{
    return KRDShapeRep::staticClass();
}
