#include "KRRBezierPath.h"

#include "KRRBezierPathAdditions.h"
#include "KRRStroke.h"

#include "KRABezierPathAdditions.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"

#include <libxml/tree.h>

#include <mutex>

TV_DEFINE_CLASS(KRRBezierPath, BezierPath)

namespace {

void krrBezierPathCopyInto(KRRBezierPath& target, const BezierPath& source)
{
    target.removeAllPoints();
    target.appendBezierPath(source);
    target.setWindingRule(source.windingRule());
    target.setLineWidth(source.lineWidth());
    target.setLineCapStyle(source.lineCapStyle());
    target.setLineJoinStyle(source.lineJoinStyle());
    target.setMiterLimit(source.miterLimit());
    target.setFlatness(source.flatness());
    target.setLineDash(source.lineDash(), source.lineDashPhase());
}

} // namespace

Ref<KRRBezierPath> KRRBezierPath::bezierPath()
{
    return Ref<KRRBezierPath>::adopt(new KRRBezierPath);
}

Ref<KRRBezierPath> KRRBezierPath::bezierPathWithPath(const BezierPath& path)
{
    Ref<KRRBezierPath> result = bezierPath();
    krrBezierPathCopyInto(*result, path);
    return result;
}

int KRRBezierPath::elementAtIndex(std::size_t index, Point* associatedPoints) const
{
    const Element& element = BezierPath::elementAtIndex(index);
    if (associatedPoints) {
        for (int i = 0; i < 3; ++i)
            associatedPoints[i] = element.points[i];
    }
    return int(element.type);
}

void KRRBezierPath::stroke() const
{
    KRRStrokeBezierPath(*this);
}

void KRRBezierPath::strokeLineFromPoint(Point from, Point to)
{
    Ref<KRRBezierPath> line = bezierPath();
    line->moveToPoint(from);
    line->lineToPoint(to);
    line->stroke();
}

void KRRBezierPath::strokeRect(const Rect& rect)
{
    Ref<KRRBezierPath> outline = bezierPath();
    outline->appendBezierPathWithRect(rect);
    outline->stroke();
}

bool KRRBezierPath::isEqual(const Object* other) const
{
    return ::isEqual(*this, other);
}

Ref<Object> KRRBezierPath::copy() const
{
    return bezierPathWithPath(*this);
}

void KRRBezierPath::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "path", kraPathText(*this));
}

Ref<Object> KRRBezierPath::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    xmlChar* text = xmlGetProp(node, BAD_CAST "path");
    if (!text)
        return Ref<Object>::retain(this);
    Ref<BezierPath> path = kraPathFromText(reinterpret_cast<const char*>(text));
    xmlFree(text);
    if (!path)
        return nullptr;
    krrBezierPathCopyInto(*this, *path);
    return Ref<Object>::retain(this);
}

void KRRBezierPath::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(bezierPath()); });
    });
}
