#include "KRDEditableBezierPathSource.h"

#include "KRDBezierNode.h"

#include "KRRBezierPathAdditions.h"
#include "KRRUtility.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Format.h"
#include "MutableArray.h"

#include <libxml/tree.h>

#include <cmath>

TV_DEFINE_CLASS(KRDEditableBezierPathSource, KRDPathSource)

namespace {

/// Documents from this version store the outline as one bezier path rather than node elements.
constexpr KRAVersion kEditableBezierPathAsPathVersion = 62005082300ULL;

Point editableUnit(Point v)
{
    const float length = KRRPointLength(v);
    return length > 0 ? Point::make(v.x / length, v.y / length) : Point();
}

} // namespace

Ref<KRDEditableBezierPathSource> KRDEditableBezierPathSource::editableBezierPathSource()
{
    Ref<KRDEditableBezierPathSource> source = Ref<KRDEditableBezierPathSource>::adopt(new KRDEditableBezierPathSource);
    source->m_subpaths.emplace_back();
    return source;
}

Ref<KRDEditableBezierPathSource> KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(Ref<BezierPath> path)
{
    Ref<KRDEditableBezierPathSource> source = editableBezierPathSource();
    if (path)
        source->setPath(*path);
    return source;
}

void KRDEditableBezierPathSource::setPath(const BezierPath& path)
{
    m_subpaths.clear();
    Ref<KRDBezierNode> pending;
    std::ptrdiff_t current = -1;
    for (const BezierPath::Element& element : path.elements()) {
        if (pending) {
            if (current < 0) {
                m_subpaths.emplace_back();
                current = std::ptrdiff_t(m_subpaths.size()) - 1;
            }
            m_subpaths[std::size_t(current)].nodes.push_back(pending);
            pending = nullptr;
        }
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            pending = KRDBezierNode::bezierNodeWithPoint(element.points[0]);
            current = -1;
            break;
        case BezierPath::ElementType::LineTo:
            if (current >= 0)
                m_subpaths[std::size_t(current)].nodes.push_back(KRDBezierNode::bezierNodeWithPoint(element.points[0]));
            break;
        case BezierPath::ElementType::CurveTo:
            if (current >= 0) {
                Subpath& subpath = m_subpaths[std::size_t(current)];
                if (!subpath.nodes.empty())
                    subpath.nodes.back()->setOutControlPoint(element.points[0]);
                subpath.nodes.push_back(
                    KRDBezierNode::bezierNodeWithPoint(element.points[2], element.points[1], element.points[2]));
            }
            break;
        case BezierPath::ElementType::ClosePath:
            if (current >= 0) {
                Subpath& subpath = m_subpaths[std::size_t(current)];
                if (subpath.nodes.size() > 1 && subpath.nodes.front()->nodePoint() == subpath.nodes.back()->nodePoint()) {
                    subpath.nodes.front()->setInControlPoint(subpath.nodes.back()->inControlPoint());
                    subpath.nodes.pop_back();
                }
                subpath.closed = true;
            }
            break;
        }
    }
    for (Subpath& subpath : m_subpaths) {
        for (const Ref<KRDBezierNode>& node : subpath.nodes)
            node->updateReflectedState();
    }
}

void KRDEditableBezierPathSource::appendSubpath(const Subpath& subpath, BezierPath& path) const
{
    if (subpath.nodes.empty())
        return;
    path.moveToPoint(subpath.nodes.front()->nodePoint());
    auto segment = [&](const KRDBezierNode& from, const KRDBezierNode& to) {
        if (from.outControlPoint() == from.nodePoint() && to.inControlPoint() == to.nodePoint())
            path.lineToPoint(to.nodePoint());
        else
            path.curveToPoint(to.nodePoint(), from.outControlPoint(), to.inControlPoint());
    };
    for (std::size_t i = 1; i < subpath.nodes.size(); ++i)
        segment(*subpath.nodes[i - 1], *subpath.nodes[i]);
    if (subpath.closed) {
        segment(*subpath.nodes.back(), *subpath.nodes.front());
        path.closePath();
    }
}

Ref<BezierPath> KRDEditableBezierPathSource::pathWithoutFlips() const
{
    Ref<BezierPath> outline = BezierPath::make();
    for (const Subpath& subpath : m_subpaths)
        appendSubpath(subpath, *outline);
    return outline;
}

Ref<BezierPath> KRDEditableBezierPathSource::path() const
{
    return pathWithFlips(*pathWithoutFlips());
}

Size KRDEditableBezierPathSource::naturalSize() const
{
    Ref<BezierPath> outline = pathWithoutFlips();
    Size size = outline->bounds().size;
    if (!isLineSegment(*outline)) {
        size.width = std::max(size.width, 1.0f);
        size.height = std::max(size.height, 1.0f);
    }
    return size;
}

void KRDEditableBezierPathSource::setNaturalSize(Size size)
{
    std::size_t count = 0;
    for (const Subpath& subpath : m_subpaths)
        count += subpath.nodes.size();
    if (count < 2)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const Size current = naturalSize();
        if (pass == 1 && KRRNearlyEqualSizes(current, size))
            return;
        transformNodes(AffineTransform::scale(current.width > 0 ? size.width / current.width : 1,
            current.height > 0 ? size.height / current.height : 1));
    }
}

bool KRDEditableBezierPathSource::isClosed() const
{
    if (isCompound())
        return true;
    return !m_subpaths.empty() && m_subpaths.front().closed;
}

bool KRDEditableBezierPathSource::isRectangular() const
{
    if (m_subpaths.size() != 1)
        return false;
    const Subpath& subpath = m_subpaths.front();
    if (!subpath.closed || subpath.nodes.size() != 4)
        return false;
    for (const Ref<KRDBezierNode>& node : subpath.nodes) {
        if (node->inControlPoint() != node->nodePoint() || node->outControlPoint() != node->nodePoint())
            return false;
    }
    Ref<BezierPath> outline = BezierPath::make();
    appendSubpath(subpath, *outline);
    return ::isRectangular(*outline);
}

bool KRDEditableBezierPathSource::isDegenerate() const
{
    std::size_t count = 0;
    for (const Subpath& subpath : m_subpaths)
        count += subpath.nodes.size();
    return count < 2;
}

void KRDEditableBezierPathSource::adjustGeometryForAlignToOrigin(KRDAffineGeometry& geometry)
{
    KRDAdjustGeometryForAlignPathSourceToOrigin(geometry, *this);
}

void KRDEditableBezierPathSource::alignToOrigin()
{
    const Point origin = pathWithoutFlips()->bounds().origin;
    transformNodes(AffineTransform::translation(-origin.x, -origin.y));
}

Ref<MutableArray> KRDEditableBezierPathSource::nodes() const
{
    Ref<MutableArray> all = MutableArray::make();
    for (const Subpath& subpath : m_subpaths) {
        for (const Ref<KRDBezierNode>& node : subpath.nodes)
            all->addObject(node);
    }
    return all;
}

void KRDEditableBezierPathSource::transformNodes(const AffineTransform& transform)
{
    for (Subpath& subpath : m_subpaths) {
        for (const Ref<KRDBezierNode>& node : subpath.nodes)
            node->transform(transform);
    }
}

bool KRDEditableBezierPathSource::closeIfEndpointsAreEqual()
{
    if (m_subpaths.empty())
        return false;
    Subpath& subpath = m_subpaths.front();
    if (subpath.closed || subpath.nodes.empty())
        return false;
    bool closed = false;
    if (subpath.nodes.size() > 1 && subpath.nodes.front()->nodePoint() == subpath.nodes.back()->nodePoint()) {
        subpath.nodes.front()->setInControlPoint(subpath.nodes.back()->inControlPoint());
        subpath.nodes.pop_back();
        subpath.closed = true;
        closed = true;
    }
    subpath.nodes.front()->updateReflectedState();
    return closed;
}

void KRDEditableBezierPathSource::sharpenAllNodes()
{
    for (Subpath& subpath : m_subpaths) {
        for (const Ref<KRDBezierNode>& node : subpath.nodes)
            node->collapse();
    }
}

void KRDEditableBezierPathSource::smoothAllNodes()
{
    for (Subpath& subpath : m_subpaths) {
        for (std::size_t i = 0; i < subpath.nodes.size(); ++i)
            smoothNode(subpath, i);
    }
}

void KRDEditableBezierPathSource::smoothNode(Subpath& subpath, std::size_t index)
{
    const std::size_t count = subpath.nodes.size();
    KRDBezierNode& node = *subpath.nodes[index];
    const KRDBezierNode* prev = index > 0 ? subpath.nodes[index - 1].get() : subpath.closed && count > 1 ? subpath.nodes.back().get() : nullptr;
    const KRDBezierNode* next
        = index + 1 < count ? subpath.nodes[index + 1].get() : subpath.closed && count > 1 ? subpath.nodes.front().get() : nullptr;
    const Point p = node.nodePoint();
    if (!prev && !next)
        return;
    if (!prev) {
        node.setOutControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(KRRSubtractPoints(next->nodePoint(), p), 0.33f)));
        return;
    }
    if (!next) {
        node.setInControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(KRRSubtractPoints(prev->nodePoint(), p), 0.33f)));
        return;
    }
    const Point v = KRRSubtractPoints(prev->nodePoint(), p);
    const Point w = KRRSubtractPoints(next->nodePoint(), p);
    if (KRRNearlyEqualPoints(v, Point()) || KRRNearlyEqualPoints(w, Point()))
        return;
    if (KRRNearlyEqualPoints(node.inControlPoint(), p))
        node.setInControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(v, 0.1f)));
    if (KRRNearlyEqualPoints(node.outControlPoint(), p))
        node.setOutControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(w, 0.1f)));
    const Point a = editableUnit(KRRSubtractPoints(node.inControlPoint(), p));
    const float lengthIn = KRRPointLength(KRRSubtractPoints(node.inControlPoint(), p));
    const Point b = editableUnit(KRRSubtractPoints(p, node.outControlPoint()));
    const float lengthOut = KRRPointLength(KRRSubtractPoints(p, node.outControlPoint()));
    const float targetIn = 0.5f * KRRPointLength(v) + 0.7f * (lengthIn - 0.5f * KRRPointLength(v));
    const float targetOut = 0.5f * KRRPointLength(w) + 0.7f * (lengthOut - 0.5f * KRRPointLength(w));
    const Point m = Point::make((a.x + b.x) / 2, (a.y + b.y) / 2);
    const Point axis = KRRPointLength(m) < 0.5f ? Point::make(b.y, -b.x) : editableUnit(m);
    float sIn = KRRDotPoints(a, axis) * targetIn;
    if (std::fabs(sIn) < 0.5f * targetIn)
        sIn = std::copysign(0.5f * targetIn, sIn);
    node.setInControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(axis, sIn)));
    float sOut = -KRRDotPoints(b, axis) * targetOut;
    if (std::fabs(sOut) < 0.5f * targetOut)
        sOut = std::copysign(0.5f * targetOut, sOut);
    node.setOutControlPoint(KRRAddPoints(p, KRRMultiplyPointScalar(axis, sOut)));
    node.setReflectedState(1);
}

bool KRDEditableBezierPathSource::isEqual(const Object* other) const
{
    if (!KRDPathSource::isEqual(other))
        return false;
    if (other == this)
        return true;
    const auto* source = static_cast<const KRDEditableBezierPathSource*>(other);
    return ::isEqual(*path(), source->path().get());
}

QString KRDEditableBezierPathSource::description() const
{
    return formatted("<%@ %p: subpaths=%p>", className(), static_cast<const void*>(this),
        static_cast<const void*>(&m_subpaths));
}

Ref<Object> KRDEditableBezierPathSource::copy() const
{
    Ref<KRDEditableBezierPathSource> copy = Ref<KRDEditableBezierPathSource>::adopt(new KRDEditableBezierPathSource);
    copy->copyFlipsFrom(*this);
    for (const Subpath& subpath : m_subpaths) {
        Subpath duplicate;
        duplicate.closed = subpath.closed;
        for (const Ref<KRDBezierNode>& node : subpath.nodes)
            duplicate.nodes.push_back(objectCast<KRDBezierNode>(node->copy()));
        copy->m_subpaths.push_back(std::move(duplicate));
    }
    return copy;
}

void KRDEditableBezierPathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    if (version < kEditableBezierPathAsPathVersion)
        KRU_FAIL("Unexpected version.");
    Ref<BezierPath> outline = pathWithoutFlips();
    archiver.encodeObjectAsChildOf(outline.get(), node, "bezier", KeyrackNamespace);
}

Ref<Object> KRDEditableBezierPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                               KRAVersion version)
{
    if (!KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    xmlNodePtr pathNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "bezier");
    if (pathNode) {
        if (Ref<BezierPath> outline = objectCast<BezierPath>(unarchiver.createObjectOfClass(&BezierPath::staticClass(), pathNode)))
            setPath(*outline);
        if (version < kEditableBezierPathAsPathVersion)
            KRULog(1, "Unexpected editable bezier path source child path found.");
        return Ref<Object>::retain(this);
    }
    // The node-list form of older documents: one subpath of "in", "point" and "out" children.
    Subpath subpath;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        Point in, point, out;
        if (!kraxmlPopulatePointFromChild(child, KeyrackNamespace, "in", &in)) {
            KRULog(1, "initializing bezier node, could not get in control point.  Returning nil.");
            continue;
        }
        if (!kraxmlPopulatePointFromChild(child, KeyrackNamespace, "point", &point)) {
            KRULog(1, "initializing bezier node, could not get node point.  Returning nil.");
            continue;
        }
        if (!kraxmlPopulatePointFromChild(child, KeyrackNamespace, "out", &out)) {
            KRULog(1, "initializing bezier node, could not get out control point.  Returning nil.");
            continue;
        }
        Ref<KRDBezierNode> bezierNode = KRDBezierNode::bezierNodeWithPoint(point, in, out);
        bezierNode->setReflectedState(kraxmlBoolNsPropDefault(child, KeyrackNamespace, "reflected", false) ? 1 : 0);
        subpath.nodes.push_back(bezierNode);
    }
    subpath.closed = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "closed", false);
    m_subpaths.clear();
    m_subpaths.push_back(std::move(subpath));
    if (version >= kEditableBezierPathAsPathVersion)
        KRULog(1, "Did not find expected editable bezier path source child path.");
    return Ref<Object>::retain(this);
}
