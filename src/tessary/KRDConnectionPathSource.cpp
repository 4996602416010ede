#include "KRDConnectionPathSource.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathController.h"
#include "KRDDrawableInfo.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRBezierSegment.h"
#include "KRRCOWAffineTransform.h"
#include "KRRUtility.h"
#include "KRRWrapPolygon.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUPair.h"
#include "KRUPointerKeyDictionary.h"

#include "BezierPath.h"
#include "Format.h"
#include "Number.h"
#include "Value.h"

#include <cmath>

TV_DEFINE_CLASS(KRDConnectionPathSource, KRDPathSource)

const QString kKRDConnectionOffsetsByPathSource = QStringLiteral("KRDConnectionOffsetsByPathSource");

namespace {

[[maybe_unused]] const bool gConnectionPathSourceInstalled = [] {
    const Class& cls = KRDConnectionPathSource::staticClass();
    cls.setFactory([] { return Ref<Object>(KRDConnectionPathSource::make()); });
    cls.addMethod(Selector("setPointValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDConnectionPathSource&>(self).setPointValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    return true;
}();

Point scaledPoint(Point p, float factor)
{
    return Point{p.x * factor, p.y * factor};
}

Point addedPoints(Point a, Point b)
{
    return Point{a.x + b.x, a.y + b.y};
}

} // namespace

Ref<KRDConnectionPathSource> KRDConnectionPathSource::make()
{
    return Ref<KRDConnectionPathSource>::adopt(new KRDConnectionPathSource);
}

Ref<KRDConnectionPathSource> KRDConnectionPathSource::connectionPathSourceWithPoint(Point point, Size naturalSize)
{
    Ref<KRDConnectionPathSource> source = make();
    source->m_point = point;
    source->m_naturalSize = naturalSize;
    return source;
}

Ref<KRDPathSource> KRDConnectionPathSource::makeEmptyCopy() const
{
    Ref<KRDConnectionPathSource> copy = make();
    copy->copyFlipsFrom(*this);
    copy->m_point = m_point;
    copy->m_naturalSize = m_naturalSize;
    return copy;
}

void KRDConnectionPathSource::setPoint(Point point)
{
    if (point == m_point)
        return;
    m_point = point;
    invalidatePath();
}

void KRDConnectionPathSource::setPointValue(const Object* value)
{
    if (const auto* boxed = objectCast<const Value>(value))
        setPoint(boxed->pointValue());
}

Ref<Object> KRDConnectionPathSource::valueForSetSelector(Selector selector) const
{
    if (selector == Selector("setPointValue:"))
        return Value::fromPoint(m_point);
    return KRDPathSource::valueForSetSelector(selector);
}

void KRDConnectionPathSource::setNaturalSize(Size size)
{
    if (size == m_naturalSize)
        return;
    float y = m_point.y;
    const float oldHeight = std::fabs(m_naturalSize.height);
    const float newHeight = std::fabs(size.height);
    if (oldHeight >= 1 && newHeight >= 1 && y >= 0 && y <= oldHeight)
        y *= newHeight / oldHeight;
    m_naturalSize = size;
    setPoint(Point{m_point.x, y});
}

Ref<BezierPath> KRDConnectionPathSource::path() const
{
    const BezierPath* routed = p_routedPath();
    return routed ? objectCast<BezierPath>(routed->copy()) : nullptr;
}

const BezierPath* KRDConnectionPathSource::p_routedPath() const
{
    if (!m_path)
        m_path = p_buildPathIncludingOffsets(true);
    return m_path.get();
}

void KRDConnectionPathSource::invalidatePath()
{
    m_path = nullptr;
}

Point KRDConnectionPathSource::headPoint() const
{
    const BezierPath* routed = p_routedPath();
    return routed ? p_headOfPath(*routed) : Point{};
}

Point KRDConnectionPathSource::tailPoint() const
{
    const BezierPath* routed = p_routedPath();
    return routed ? p_tailOfPath(*routed) : Point{};
}

Point KRDConnectionPathSource::pointForDisplay() const
{
    const BezierPath* routed = p_routedPath();
    const Ref<KRRBezierSegment> segment = routed ? p_segmentForPath(*routed) : nullptr;
    return segment ? segment->closestPointToPoint(m_point) : m_point;
}

float KRDConnectionPathSource::computeOffsetAtIndex(int index, Point point) const
{
    const Ref<BezierPath> bare = p_buildPathIncludingOffsets(false);
    const Ref<KRRBezierSegment> segment = bare ? p_segmentForPath(*bare) : nullptr;
    if (!segment)
        return 0;
    const Point onCurve = segment->closestPointToPoint(point);
    const Point end = index == 0 ? p_headOfPath(*bare) : p_tailOfPath(*bare);
    return KRRClamp(KRRDistance(end, onCurve), 0, 100);
}

const Class* KRDConnectionPathSource::preferredControllerClass() const
{
    return &KRDConnectionPathController::staticClass();
}

bool KRDConnectionPathSource::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* source = objectCast<const KRDConnectionPathSource>(other);
    return source && KRDPathSource::isEqual(other) && source->m_point == m_point && source->m_naturalSize == m_naturalSize;
}

QString KRDConnectionPathSource::description() const
{
    QString text = KRDPathSource::description();
    const QString inserted = formatted(" point={%g, %g} natural size={%g, %g}", double(m_point.x), double(m_point.y),
                                       double(m_naturalSize.width), double(m_naturalSize.height));
    if (text.isEmpty())
        return inserted;
    text.insert(text.size() - 1, inserted);
    return text;
}

// Routing.

Ref<BezierPath> KRDConnectionPathSource::p_pathThroughPoints() const
{
    const Point a{0, 0};
    const Point b{m_naturalSize.width, m_naturalSize.height};
    const Point q{2 * (m_point.x - a.x / 4 - b.x / 4), 2 * (m_point.y - a.y / 4 - b.y / 4)};
    const float third = 0.33333334f;
    const float twoThirds = 0.6666667f;
    const Point c1 = addedPoints(scaledPoint(a, third), scaledPoint(q, twoThirds));
    const Point c2 = addedPoints(scaledPoint(b, third), scaledPoint(q, twoThirds));
    Ref<BezierPath> curve = BezierPath::make();
    curve->moveToPoint(a);
    curve->curveToPoint(b, c1, c2);
    return curve;
}

Ref<BezierPath> KRDConnectionPathSource::p_buildPathIncludingOffsets(bool includeOffsets) const
{
    if (!m_connectionInfo) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "mConnectionInfo");
        return nullptr;
    }
    KRDConnectionLineInfo* line = m_connectionInfo->lineInfo();
    Ref<BezierPath> untrimmed = p_pathThroughPoints();
    AffineTransform toPage = AffineTransform::identity();
    if (line) {
        const Ref<KRDAffineGeometry> geometry = line->relativeGeometry();
        if (KRRCOWAffineTransform* transform = geometry ? geometry->transform() : nullptr)
            toPage = transform->transformStruct();
    }
    untrimmed->transformUsingAffineTransform(toPage);
    const AffineTransform toNatural = invert(toPage).value_or(AffineTransform::identity());

    Ref<BezierPath> answer;
    if (!includeOffsets || !line) {
        answer = p_chopPath(untrimmed.get(), 0, 0, nullptr);
    } else {
        const float head = line->offsetForProperty(KRDHeadOffsetProperty);
        const float tail = line->offsetForProperty(KRDTailOffsetProperty);
        bool did = false;
        Ref<BezierPath> routed = p_chopPath(untrimmed.get(), head, tail, &did);
        if ((head <= 0 && tail <= 0) || (did && routed && p_isPathBigEnough(*routed))) {
            answer = routed;
            m_fellBackToCenters = !did;
        } else {
            // The offsets leave too little line: shrink both by the largest whole percentage that
            // still leaves a line long enough to see and grab. 100 % already failed above.
            int lo = 0;
            int hi = 99;
            int bestPercentage = -1;
            Ref<BezierPath> best;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const float factor = float(mid) / 100;
                bool chopped = false;
                Ref<BezierPath> candidate = p_chopPath(untrimmed.get(), head * factor, tail * factor, &chopped);
                if (chopped && candidate && p_isPathBigEnough(*candidate)) {
                    if (mid > bestPercentage) {
                        bestPercentage = mid;
                        best = candidate;
                    }
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            if (best) {
                answer = best;
                m_fellBackToCenters = false;
            } else {
                answer = untrimmed;
                m_fellBackToCenters = true;
            }
        }
    }
    if (answer) {
        // The chop may answer its input; the untrimmed path is not shared, so it may be changed.
        answer = objectCast<BezierPath>(answer->copy());
        answer->transformUsingAffineTransform(toNatural);
    }
    return answer;
}

Ref<BezierPath> KRDConnectionPathSource::p_chopPath(const BezierPath* path, float offset1, float offset2,
                                                   bool* didChop) const
{
    auto finish = [&](bool did, Ref<BezierPath> result) {
        if (didChop)
            *didChop = did;
        return result;
    };
    if (!path)
        return finish(false, nullptr);
    const Ref<BezierPath> input = Ref<BezierPath>::retain(const_cast<BezierPath*>(path));
    if (!m_connectionInfo)
        return finish(false, input);
    Ref<BezierPath> result = input;
    if (!result->isEmpty()) {
        result = p_chopPath(*result, m_connectionInfo->info1(), offset1, false);
        if (!result)
            return finish(false, input);
    }
    if (!result->isEmpty()) {
        result = p_chopPath(*result, m_connectionInfo->info2(), offset2, true);
        if (!result)
            return finish(false, input);
    }
    const bool did = !result->isEmpty();
    return finish(did, did ? result : input);
}

Ref<BezierPath> KRDConnectionPathSource::p_chopPath(const BezierPath& path, KRDDrawableInfo* info, float offset,
                                                   bool keepingFirst) const
{
    if (!info)
        return nullptr;
    BezierPath* outline = info->exteriorConnectionPath();
    if (!outline)
        return nullptr;
    Ref<BezierPath> grown = Ref<BezierPath>::retain(outline);
    Ref<KRRWrapPolygon> polygon;
    if (offset > 0 || std::isnan(offset)) {
        grown = bezierPathByOffsettingPath(*outline, offset, 1);
        polygon = grown ? KRRWrapPolygon::make(*grown) : nullptr;
    } else {
        polygon = Ref<KRRWrapPolygon>::retain(info->exteriorConnectionPolygon());
    }
    if (!polygon || !grown)
        return nullptr;
    return p_chopOffPolygon(*polygon, *grown, path, keepingFirst);
}

Ref<BezierPath> KRDConnectionPathSource::p_chopOffPolygon(const KRRWrapPolygon& polygon, const BezierPath& outline,
                                                         const BezierPath& path, bool keepingFirst)
{
    // Walk from the drawable's own end of the line, so that the first crossing met is where the
    // line leaves this drawable.
    const Ref<BezierPath> walked = keepingFirst ? bezierPathByReversingPath(path) : Ref<BezierPath>::retain(const_cast<BezierPath*>(&path));
    const Ref<BezierPath> flat = walked->bezierPathByFlatteningPath();

    Point previous{0, 0};
    int crossings = 0;
    Point lastCrossing;
    Point lastEnd;
    bool sawMove = false;
    bool startInside = false;
    bool hadSegment = false;
    for (const BezierPath::Element& element : flat->elements()) {
        if (element.type == BezierPath::ElementType::MoveTo) {
            previous = element.points[0];
            if (!sawMove) {
                sawMove = true;
                startInside = outline.containsPoint(previous);
            }
            continue;
        }
        if (element.type != BezierPath::ElementType::LineTo)
            continue;
        const Point end = element.points[0];
        hadSegment = true;
        lastEnd = end;
        bool done = false;
        // A straight line flattens to one segment that may enter and leave the outline: after a
        // crossing that does not end the walk, the rest of the same segment is searched too.
        Point from = previous;
        while (true) {
            const Point crossing = polygon.intersectionPointBetween(from, end);
            if (crossing == from)
                break;
            ++crossings;
            lastCrossing = crossing;
            // Starting inside, the first crossing leaves the drawable; starting outside (an anchor
            // outside its own outline), the second does, after the line entered it.
            if (startInside || crossings == 2) {
                done = true;
                break;
            }
            const float dx = end.x - crossing.x;
            const float dy = end.y - crossing.y;
            const float remaining = std::hypot(dx, dy);
            constexpr float kStep = 1e-3f;
            if (remaining <= kStep)
                break;
            from = Point{crossing.x + dx / remaining * kStep, crossing.y + dy / remaining * kStep};
        }
        if (done)
            break;
        previous = end;
    }

    if (crossings > 0) {
        const Ref<KRRBezierSegment> segment = p_segmentForPath(path);
        if (!segment)
            return nullptr;
        const float s = segment->parametricValueForPoint(lastCrossing);
        return keepingFirst ? copyFromSegment(path, 1, 0, 1, s) : copyFromSegment(path, 1, s, 1, 1);
    }
    if (sawMove && hadSegment && (!startInside || !outline.containsPoint(lastEnd)))
        return Ref<BezierPath>::retain(const_cast<BezierPath*>(&path));
    return nullptr;
}

bool KRDConnectionPathSource::p_isPathBigEnough(const BezierPath& path)
{
    const Rect bounds = path.bounds();
    return std::hypot(bounds.size.width, bounds.size.height) >= 2;
}

Point KRDConnectionPathSource::p_headOfPath(const BezierPath& path)
{
    return path.elementCount() > 0 ? path.elementAtIndex(0).points[0] : Point{};
}

Point KRDConnectionPathSource::p_tailOfPath(const BezierPath& path)
{
    if (path.elementCount() < 2)
        return p_headOfPath(path);
    const BezierPath::Element& element = path.elementAtIndex(1);
    return element.type == BezierPath::ElementType::CurveTo ? element.points[2] : element.points[0];
}

Ref<KRRBezierSegment> KRDConnectionPathSource::p_segmentForPath(const BezierPath& path)
{
    if (path.elementCount() < 2 || path.elementAtIndex(1).type != BezierPath::ElementType::CurveTo)
        return nullptr;
    const BezierPath::Element& curve = path.elementAtIndex(1);
    return KRRBezierSegment::segmentFromPoint(path.elementAtIndex(0).points[0], curve.points[0], curve.points[1],
                                              curve.points[2]);
}

// The archive.

void KRDConnectionPathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version < kConnectionLinesUseConnectionPathSourceVersion)
        KRU_FAIL("Unexpected version");
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_naturalSize);
    kraxmlCreatePointChild(node, KeyrackNamespace, "point", m_point);
}

Ref<Object> KRDConnectionPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (version < kConnectionLinesUseConnectionPathSourceVersion)
        KRU_FAIL("Unexpected version");
    KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version);
    Size size;
    Point point;
    if (!readSizeAndPointChildren(node, size, point))
        return nullptr;
    m_naturalSize = size;
    m_point = point;
    if (version < kKRDConnectionLinesUseConnectionLineStyleVersion) {
        const double offsetTo = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "offset-to", 0);
        const double offsetFrom = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "offset-from", 0);
        if (offsetTo != 0 || offsetFrom != 0) {
            Ref<KRUPointerKeyDictionary> offsets
                = objectCast<KRUPointerKeyDictionary>(unarchiver.metadataForKey(kKRDConnectionOffsetsByPathSource));
            if (!offsets) {
                offsets = KRUPointerKeyDictionary::make();
                unarchiver.setMetadata(offsets, kKRDConnectionOffsetsByPathSource);
            }
            offsets->setObject(KRUPair::make(Number::fromFloat(float(offsetTo)), Number::fromFloat(float(offsetFrom))),
                               Ref<Object>::retain(this));
        }
    }
    return Ref<Object>::retain(this);
}
