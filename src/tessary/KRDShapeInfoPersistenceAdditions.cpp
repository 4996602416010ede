#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDArchiving.h"
#include "KRDBezierPathSource.h"
#include "KRDCallout2PathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDObsoleteLineInfo.h"
#include "KRDPathSource.h"
#include "KRDPointPathSource.h"
#include "KRDScalarPathSource.h"
#include "KRDShapeDowngradeTextFrame.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRRBezierPathAdditions.h"
#include "KRRLineEnd.h"
#include "KRRShape.h"
#include "KRRStroke.h"
#include "KRRTransformGradient.h"
#include "KRRUtility.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUPair.h"
#include "KRUPointerKeyDictionary.h"
#include "KRULog.h"
#include "KRWPFrame.h"
#include "KRWPStorage.h"

#include "BezierPath.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <libxml/tree.h>

#include <cmath>

namespace {

constexpr KRAVersion kKRDPreviousReleaseVersion = 52004102100ULL;
constexpr KRAVersion kKRDEditableBezierPathSourceVersion = 62005032500ULL;
constexpr KRAVersion kKRDAffineGeometryShearingVersion = 62005042600ULL;
constexpr KRAVersion sKRDShapeInfoDocumentVersionLockSizesInGeometry = 62005050500ULL;
constexpr KRAVersion kKRDStarPointPathSourceVersion = 62005060600ULL;
constexpr KRAVersion kKRDArrowsInsidePathSourceVersion = 92008052800ULL;
constexpr KRAVersion kKRDCallout2PathSourceVersion = 92008080400ULL;
constexpr KRAVersion kKRDZeroDimensionVersion = 92008090300ULL;

/// The point path source's star and the scalar one's polygon, which older readers lack.
constexpr std::int32_t kKRDStarPointPathType = 100;
constexpr std::int32_t kKRDPolygonScalarPathType = 1;

const QString kDowngradeCacheKey = QStringLiteral("KRDShapeInfoDowngradeBezierPathSourceAndRelativeGeometryMap");

[[noreturn]] void raiseUnexpectedVersion()
{
    raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
}

/// The first child element that is not text.
xmlNodePtr firstNonTextChild(xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        if (child->type != XML_TEXT_NODE)
            return child;
    return nullptr;
}

/// A direction to extend the path along: none when it has no length or is not a number.
bool hasDirection(Point direction)
{
    if (std::isnan(direction.x) || std::isnan(direction.y))
        return false;
    return direction.x != 0 || direction.y != 0;
}

/// A copy of the path (of its class, with its line settings) whose element at the index ends at
/// the point instead; a curve keeps its control points.
Ref<BezierPath> pathMovingEndPoint(const BezierPath& path, std::size_t index, Point point)
{
    Ref<BezierPath> moved = objectCast<BezierPath>(path.copy());
    moved->removeAllPoints();
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        BezierPath::Element element = path.elementAtIndex(i);
        if (i == index && element.type == BezierPath::ElementType::CurveTo)
            element.points[2] = point;
        else if (i == index && element.type != BezierPath::ElementType::ClosePath)
            element.points[0] = point;
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            moved->moveToPoint(element.points[0]);
            break;
        case BezierPath::ElementType::LineTo:
            moved->lineToPoint(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            moved->curveToPoint(element.points[2], element.points[0], element.points[1]);
            break;
        case BezierPath::ElementType::ClosePath:
            moved->closePath();
            break;
        }
    }
    return moved;
}

/// How far a line end reaches beyond the end of the path it is drawn on.
float lineEndInset(const KRRLineEnd& lineEnd, float strokeWidth)
{
    const Rect bounds = lineEnd.path() ? lineEnd.path()->bounds() : Rect{};
    float reach = bounds.origin.y + bounds.size.height - lineEnd.endPoint().y;
    if (!lineEnd.isFilled())
        reach += 0.75f;
    return KRDLineEndScale(strokeWidth) * reach;
}

[[maybe_unused]] const bool gKRDShapeInfoFactorySet = [] {
    KRDShapeInfo::staticClass().setFactory([] { return Ref<Object>(KRDShapeInfo::makeForUnarchiving()); });
    return true;
}();

} // namespace

void KRDShapeInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version <= kKRDPreviousReleaseVersion)
        raiseUnexpectedVersion();
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    xmlNodePtr pathNode = xmlNewChild(node, KeyrackNamespace, BAD_CAST "path", nullptr);
    if (!pathNode)
        raiseException(ExceptionName::Generic, QStringLiteral("couldn't create path node."));
    archiver.encodeObjectAsChildOf(m_pathSource.get(), pathNode, KeyrackNamespace);
    // A frame that cannot write itself leaves the text out: the reader then gives the shape an
    // empty frame, rather than the whole save failing.
    if (m_textFrame && dynamic_cast<KRAXMLCoding*>(m_textFrame.get()))
        archiver.encodeObjectAsChildOf(m_textFrame.get(), node, "text", KeyrackNamespace);
    kraxmlSetBoolNoNsPropDefault(node, "can-autosize-h", m_canAutoSizeHorizontally, false);
    kraxmlSetBoolNoNsPropDefault(node, "can-autosize-v", m_canAutoSizeVertically, false);
    if (m_minimumTextBoxHeight != 0)
        kraxmlSetUnsignedLongNoNsPropDefault(node, "min-text-height", m_minimumTextBoxHeight, 0);
}

Ref<Object> KRDShapeInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (node && xmlStrcmp(node->name, BAD_CAST "line") == 0)
        return lineWithXMLUnarchiver(unarchiver, node, version);
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    Ref<KRDAffineGeometry> geometry = relativeGeometry();

    xmlNodePtr pathNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "path");
    xmlNodePtr sourceNode = firstNonTextChild(pathNode);
    if (!sourceNode) {
        KRULog(1, "initializing shape, could not set path.  Returning nil.");
        return nullptr;
    }
    if (!sourceNode->name) {
        KRULog(1, "Couldn't determine type of path, returning nil.");
        return nullptr;
    }
    const Class* sourceClass = kraxmlClassForName(reinterpret_cast<const char*>(sourceNode->name));
    Ref<KRDPathSource> source
        = sourceClass ? objectCast<KRDPathSource>(unarchiver.createObjectOfClass(sourceClass, sourceNode)) : nullptr;
    if (!source) {
        KRULog(1, "initializing shape, could not set path.  Returning nil.");
        return nullptr;
    }
    p_setPathSource(source.get());
    invalidateInteriorWrapPath();

    if (version < kKRDStarPointPathSourceVersion) {
        if (auto* point = objectCast<KRDPointPathSource>(source.get()); point && point->type() == kKRDStarPointPathType)
            KRULog(1, "Star Point Path invalid for document version.");
        if (auto* scalar = objectCast<KRDScalarPathSource>(source.get());
            scalar && scalar->type() == kKRDPolygonScalarPathType)
            KRULog(1, "Polygon Scalar Path invalid for document version.");
    }

    if (geometry && !geometry->sizesLocked()) {
        if (version >= sKRDShapeInfoDocumentVersionLockSizesInGeometry)
            KRULog(1, "Initializing shape with invalid geometry sizesLocked = NO.  Repairing data.");
        const Size size = geometry->size();
        if (size.width != 0 && size.height != 0)
            source->setNaturalSize(size);
        geometry->setNaturalSize(size);
        geometry->setSizesLocked(true);
        p_setRelativeGeometryWhileReading(*geometry);
    }

    Ref<KRWPFrame> frame;
    const bool createsFrames = createNewTextFrameOnUnarchive();
    if (xmlNodePtr textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "text")) {
        frame = objectCast<KRWPFrame>(unarchiver.createObjectOfClass(&KRWPFrame::staticClass(), textNode));
        if (!frame)
            KRULog(1, "No text frame created from node %p, using default.", static_cast<const void*>(textNode));
    }
    if (!frame && createsFrames) {
        // A shape read without a style (inside a group) has no stylesheet to make text styles of;
        // it gets a frame without text rather than a text without styles.
        KRSStylesheet* sheet = style() ? style()->stylesheet() : nullptr;
        frame = sheet ? KRWPFrame::createWithStylesheet(sheet) : KRWPFrame::make();
    }
    m_textFrame = frame;

    m_isLineUpgrade = kraxmlBoolNoNsPropDefault(node, "is-line-upgrade", false);
    m_canAutoSizeHorizontally = kraxmlBoolNoNsPropDefault(node, "can-autosize-h", false);
    m_canAutoSizeVertically = kraxmlBoolNoNsPropDefault(node, "can-autosize-v", false);
    m_minimumTextBoxHeight = kraxmlUnsignedLongNoNsPropDefault(node, "min-text-height", 0);

    if (m_textFrame)
        p_configureTextFrame();
    else if (createsFrames)
        return nullptr;

    if (version < kKRDArrowsInsidePathSourceVersion)
        p_upgradePathForArrows();

    if (style()) {
        if (auto* gradient = objectCast<KRRTransformGradient>(style()->valueForProperty(KRDFillProperty).get()))
            gradient->upgradeIfNecessaryWithBaseNaturalSize(naturalSize());
    }
    postInitConfigurationHook();
    return Ref<Object>::retain(this);
}

bool KRDShapeInfo::isDegenerate() const
{
    return KRDDrawableInfo::isDegenerate() || (m_pathSource && m_pathSource->isDegenerate());
}

void KRDShapeInfo::addNonWPStorageLocalizableStringsToDictionary(Object& dictionary) const
{
    auto* strings = objectCast<MutableDictionary>(&dictionary);
    if (KRWPStorage* text = textStorage(); text && strings)
        text->addNonWPStorageLocalizableStringsToDictionary(*strings);
}

void KRDShapeInfo::p_upgradePathForArrows()
{
    if (!m_pathSource || !style())
        return;
    Ref<BezierPath> path = m_pathSource->path();
    if (!path || path->elementCount() < 2)
        return;
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty));
    const float width = stroke ? stroke->width() : 0;
    Ref<KRRLineEnd> tailEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDTailLineEndProperty));
    Ref<KRRLineEnd> headEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDHeadLineEndProperty));
    if (!tailEnd && !headEnd)
        return;

    if (tailEnd) {
        const float inset = lineEndInset(*tailEnd, width);
        const Point start = path->elementAtIndex(0).points[0];
        const Point direction = gradientAt(*path, 0, 1);
        if (hasDirection(direction)) {
            Ref<BezierPath> longer = objectCast<BezierPath>(path->copy());
            longer->removeAllPoints();
            longer->moveToPoint(Point{start.x - inset * direction.x, start.y - inset * direction.y});
            if (path->elementAtIndex(1).type != BezierPath::ElementType::LineTo)
                longer->lineToPoint(start);
            appendBezierPath(*longer, *path, 1, 0, -1, 0, true);
            path = longer;
        }
    }
    if (headEnd) {
        const float inset = lineEndInset(*headEnd, width);
        const int last = int(path->elementCount()) - 1;
        const Point direction = gradientAt(*path, 1, last);
        if (hasDirection(direction)) {
            const Point current = path->currentPoint();
            const Point tip{current.x + inset * direction.x, current.y + inset * direction.y};
            if (path->elementAtIndex(std::size_t(last)).type == BezierPath::ElementType::LineTo)
                path = pathMovingEndPoint(*path, std::size_t(last), tip);
            else
                path->lineToPoint(tip);
        }
    }

    const Rect bounds = path->bounds();
    if (!KRRNearlyEqualPoints(bounds.origin, Point{0, 0})) {
        path->transformUsingAffineTransform(AffineTransform::translation(-bounds.origin.x, -bounds.origin.y));
        Ref<KRDAffineGeometry> geometry = relativeGeometry();
        const Point position = geometry->position();
        geometry->setPosition(Point{position.x + bounds.origin.x, position.y + bounds.origin.y});
        const Size size{std::max(bounds.size.width, 1.0f), std::max(bounds.size.height, 1.0f)};
        geometry->setNaturalSize(size);
        geometry->setSize(size);
        setGeometry(*geometry);
    }
    if (auto* bezier = objectCast<KRDBezierPathSource>(m_pathSource.get()))
        bezier->setPath(path);
    else if (auto* editable = objectCast<KRDEditableBezierPathSource>(m_pathSource.get()))
        editable->setPath(*path);
    // The path already starts at the origin and the geometry above is the one the old document
    // meant (at least 1 in each direction); realigning it again would take that extent away.
    p_setPathSource(m_pathSource.get());
    sendChangeNotificationForProperty(KRDShapePathSourceProperty);
}

Ref<BezierPath> KRDShapeInfo::p_downgradePathForArrows() const
{
    if (!style() || !m_pathSource)
        return nullptr;
    Ref<KRRLineEnd> headEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDHeadLineEndProperty));
    Ref<KRRLineEnd> tailEnd = objectCast<KRRLineEnd>(style()->valueForProperty(KRDTailLineEndProperty));
    if (!headEnd && !tailEnd)
        return nullptr;
    Ref<BezierPath> path = m_pathSource->path();
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(path.get());
    Ref<KRRStroke> stroke = KRRStroke::stroke();
    Ref<KRRStroke> styleStroke = objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty));
    stroke->setWidth(styleStroke ? styleStroke->width() : 0);
    shape->setStroke(stroke.get());
    if (headEnd)
        shape->setHeadLineEnd(headEnd->legacyLineEnd().get());
    if (tailEnd)
        shape->setTailLineEnd(tailEnd->legacyLineEnd().get());
    return shape->legacyClippedStrokedPath();
}

Ref<BezierPath> KRDShapeInfo::p_downgradePathForCallout2() const
{
    auto* callout = objectCast<KRDCallout2PathSource>(m_pathSource.get());
    return callout ? callout->path() : nullptr;
}

Ref<KRUPair> KRDShapeInfo::p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(KRAXMLArchiver& archiver,
                                                                                      KRAVersion version) const
{
    if (version < kKRDAffineGeometryShearingVersion || version < kKRDEditableBezierPathSourceVersion
        || version < kKRDStarPointPathSourceVersion)
        raiseUnexpectedVersion();
    Ref<KRUPointerKeyDictionary> cache = objectCast<KRUPointerKeyDictionary>(archiver.metadataForKey(kDowngradeCacheKey));
    if (cache) {
        if (Ref<KRUPair> pair = objectCast<KRUPair>(cache->objectForKey(static_cast<const Object*>(this))))
            return pair;
    }
    if (version >= kKRDZeroDimensionVersion || !m_pathSource)
        return nullptr;

    Ref<BezierPath> replacement;
    Ref<BezierPath> arrows = version < kKRDArrowsInsidePathSourceVersion ? p_downgradePathForArrows() : nullptr;
    Ref<BezierPath> callout = version < kKRDCallout2PathSourceVersion ? p_downgradePathForCallout2() : nullptr;
    replacement = callout ? callout : arrows;
    Ref<BezierPath> working = replacement ? replacement : m_pathSource->path();
    if (!working || working->isEmpty())
        return nullptr;

    // Older readers cannot place an outline without extent: its first point moves off the line.
    const Rect bounds = working->bounds();
    const Point first = working->elementAtIndex(0).points[0];
    Point moved = first;
    if (bounds.size.width <= 0.01f)
        moved.x -= 0.01f;
    if (bounds.size.height <= 0.01f)
        moved.y -= 0.01f;
    if (moved.x != first.x || moved.y != first.y) {
        working = pathMovingEndPoint(*working, 0, moved);
        replacement = working;
    } else if (replacement) {
        replacement = working;
    }
    if (!replacement)
        return nullptr;

    Ref<KRDEditableBezierPathSource> editable = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(replacement);
    Ref<KRDAffineGeometry> geometry = relativeGeometry();
    editable->adjustGeometryForAlignToOrigin(*geometry);
    editable->alignToOrigin();
    Ref<KRDPathSource> source = editable;
    if (!objectCast<KRDEditableBezierPathSource>(m_pathSource.get()))
        source = KRDBezierPathSource::pathSourceWithBezierPath(editable->path());
    Ref<KRUPair> pair = KRUPair::make(source, geometry);
    if (!cache) {
        cache = KRUPointerKeyDictionary::make();
        archiver.setMetadata(cache, kDowngradeCacheKey);
    }
    cache->setObject(pair, Ref<Object>::retain(const_cast<KRDShapeInfo*>(this)));
    return pair;
}

Ref<KRDAffineGeometry> KRDShapeInfo::archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const
{
    if (version < kKRDAffineGeometryShearingVersion)
        raiseUnexpectedVersion();
    if (Ref<KRUPair> pair = p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(archiver, version))
        if (Ref<KRDAffineGeometry> geometry = objectCast<KRDAffineGeometry>(pair->second()))
            return geometry;
    return KRDDrawableInfo::archivedGeometryForArchiver(archiver, version);
}

void KRDShapeInfo::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    if (version < kKRDLinesAsShapesSourceVersion && canDowngradeAsLine()) {
        // The old line runs the other way: its head is the shape's tail.
        KRSStyle* lineStyle = style();
        KRSStylesheet* sheet = lineStyle ? lineStyle->stylesheet() : nullptr;
        auto* downgradeSheet
            = objectCast<KRSDowngradeStylesheet>(sheet ? sheet->overrideDowngradeStylesheetWithArchiver(archiver) : nullptr);
        if (downgradeSheet && downgradeSheet->hasReplacementForStyle(lineStyle))
            lineStyle = downgradeSheet->replacementForStyle(lineStyle);
        if (Ref<KRDObsoleteLineInfo> line = KRDObsoleteLineInfo::lineWithHead(relativeTail(), relativeHead(), lineStyle)) {
            line->setIsLocked(isLocked(), false);
            archiver.setEncoder(line, this);
        }
        return;
    }
    if (m_textFrame)
        m_textFrame->downgradePreprocessForArchiver(archiver, version);
    downgradeGraphicFrameForArchiver(archiver, version);
    if (Ref<KRUPair> pair = p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(archiver, version))
        if (Ref<Object> source = pair->first(); source && m_pathSource)
            archiver.setEncoder(source, m_pathSource.get());
}

Ref<BezierPath> KRDShapeInfo::pathForGraphicFrameDowngrade() const
{
    Ref<BezierPath> outline = path();
    if (outline && transform())
        outline->transformUsingAffineTransform(transform()->transformStruct());
    return outline;
}

void KRDShapeInfo::initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original)
{
    KRDDrawableInfo::initCopyForDowngradeFromOriginal(original);
    const auto* shape = objectCast<const KRDShapeInfo>(&original);
    if (!shape)
        return;
    m_pathSource = shape->m_pathSource ? objectCast<KRDPathSource>(shape->m_pathSource->copy()) : nullptr;
    // The copy is only written, never laid out: it writes the original's text as it stands, and
    // nothing done to the copy reaches the original's frame.
    if (shape->m_textFrame) {
        Ref<KRDShapeDowngradeTextFrame> frame = KRDShapeDowngradeTextFrame::initWithOriginal(shape->m_textFrame.get());
        frame->setDelegate(this);
        frame->setOwner(this);
        m_textFrame = frame;
    }
    m_canAutoSizeHorizontally = shape->m_canAutoSizeHorizontally;
    m_canAutoSizeVertically = shape->m_canAutoSizeVertically;
    m_minimumTextBoxHeight = shape->m_minimumTextBoxHeight;
}
