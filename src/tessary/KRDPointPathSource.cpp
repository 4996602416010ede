#include "KRDPointPathSource.h"

#include "KRDStarController.h"

#include "KRRUtility.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Format.h"
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRDPointPathSource, KRDPathSource)

namespace {

/// Documents up to this version stored an arrow's head length as a fraction of the width.
constexpr KRAVersion kPointPathSourceFractionalHeadVersion = 62005060300ULL;

[[maybe_unused]] const bool gPointPathSourceMethodsInstalled = [] {
    KRDPointPathSource::staticClass().addMethod(Selector("setPointValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDPointPathSource&>(self).setPointValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    return true;
}();

struct PointPathTypeName {
    std::int32_t type;
    const char* name;
};

constexpr PointPathTypeName kPointPathTypeNames[] = {
    {KRDPointPathSource::LeftArrow, "left"}, {KRDPointPathSource::RightArrow, "right"},
    {KRDPointPathSource::DoubleArrow, "double"}, {KRDPointPathSource::Star, "star"}, {KRDPointPathSource::Plus, "plus"},
};

void appendPolygon(BezierPath& path, const std::vector<Point>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveToPoint(points[i]);
        else
            path.lineToPoint(points[i]);
    }
}

} // namespace

Ref<KRDPointPathSource> KRDPointPathSource::make()
{
    return Ref<KRDPointPathSource>::adopt(new KRDPointPathSource);
}

Ref<KRDPointPathSource> KRDPointPathSource::pathSourceWithType(std::int32_t type, Point point, Size naturalSize)
{
    Ref<KRDPointPathSource> source = make();
    source->m_type = type;
    source->m_point = point;
    source->m_naturalSize = naturalSize;
    return source;
}

void KRDPointPathSource::setPointValue(const Object* value)
{
    if (const auto* boxed = objectCast<const Value>(value))
        m_point = boxed->pointValue();
}

Ref<Object> KRDPointPathSource::valueForSetSelector(Selector selector) const
{
    if (selector == Selector("setPointValue:"))
        return Value::fromPoint(m_point);
    return KRDPathSource::valueForSetSelector(selector);
}

const Class* KRDPointPathSource::preferredControllerClass() const
{
    switch (m_type) {
    case Star:
        return &KRDStarController::staticClass();
    case LeftArrow:
    case RightArrow:
    case DoubleArrow:
    case Plus:
        return nullptr;
    default:
        KRU_FAIL("No preferred Rep class for type.");
        return nullptr;
    }
}

Ref<BezierPath> KRDPointPathSource::path() const
{
    const float w = m_naturalSize.width, h = m_naturalSize.height;
    Ref<BezierPath> outline = BezierPath::make();
    switch (m_type) {
    case LeftArrow:
    case RightArrow:
    case DoubleArrow: {
        const float t = std::clamp(h * m_point.y, 0.0f, std::max(h / 2, 0.0f));
        const float limit = m_type == DoubleArrow ? w / 2 : w;
        const float headLength = std::clamp(m_point.x, 0.0f, std::max(limit, 0.0f));
        if (m_type == LeftArrow) {
            const float x = headLength;
            appendPolygon(*outline, {{x, h - t}, {x, h}, {0, h / 2}, {x, 0}, {x, t}, {w, t}, {w, h - t}});
        } else if (m_type == RightArrow) {
            const float x = w - headLength;
            appendPolygon(*outline, {{x, h - t}, {x, h}, {w, h / 2}, {x, 0}, {x, t}, {0, t}, {0, h - t}});
        } else {
            const float x = headLength;
            appendPolygon(*outline, {{x, h - t}, {x, h}, {0, h / 2}, {x, 0}, {x, t}, {w - x, t}, {w - x, 0}, {w, h / 2},
                                        {w - x, h}, {w - x, h - t}});
        }
        // A shaft of no thickness leaves the head and a line, open.
        if (std::fabs((h - t) - t) > 0.01f)
            outline->closePath();
        break;
    }
    case Star: {
        const int n = KRDOutlineCount(m_point.x);
        const double outer = w / 2.0;
        const double inner = m_point.y * outer;
        const float step = float(2 * M_PI / (2 * n));
        for (int i = 0; i < 2 * n; ++i) {
            const double radius = i % 2 == 0 ? outer : inner;
            const double angle = double(i * step) - M_PI / 2;
            const Point vertex = Point::make(float(outer + radius * std::cos(angle)), float(outer + radius * std::sin(angle)));
            if (i == 0)
                outline->moveToPoint(vertex);
            else
                outline->lineToPoint(vertex);
        }
        outline->closePath();
        outline->transformUsingAffineTransform(AffineTransform::scale(1, w != 0 ? h / w : 1));
        break;
    }
    case Plus: {
        const float a = std::clamp((w - m_point.x) / 2, 0.0f, std::max(w, 0.0f));
        const float b = std::clamp((h - m_point.y) / 2, 0.0f, std::max(h, 0.0f));
        appendPolygon(*outline, {{a, 0}, {w - a, 0}, {w - a, b}, {w, b}, {w, h - b}, {w - a, h - b}, {w - a, h}, {a, h},
                                    {a, h - b}, {0, h - b}, {0, b}, {a, b}, {a, 0}});
        outline->closePath();
        break;
    }
    default:
        return nullptr;
    }
    return pathWithFlips(*outline);
}

bool KRDPointPathSource::isEqual(const Object* other) const
{
    if (!KRDPathSource::isEqual(other))
        return false;
    const auto* source = static_cast<const KRDPointPathSource*>(other);
    return source->m_type == m_type && source->m_point == m_point && source->m_naturalSize == m_naturalSize;
}

QString KRDPointPathSource::description() const
{
    QString text = KRDPathSource::description();
    text.chop(1);
    return text + formatted("; type=%d; point={%g, %g}; natural size={%g, %g}>", int(m_type), double(m_point.x),
                      double(m_point.y), double(m_naturalSize.width), double(m_naturalSize.height));
}

Ref<Object> KRDPointPathSource::copy() const
{
    Ref<KRDPointPathSource> copy = pathSourceWithType(m_type, m_point, m_naturalSize);
    copy->copyFlipsFrom(*this);
    return copy;
}

void KRDPointPathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    if (version <= kPointPathSourceFractionalHeadVersion)
        KRU_FAIL("Unexpected version");
    const char* name = nullptr;
    for (const PointPathTypeName& entry : kPointPathTypeNames) {
        if (entry.type == m_type)
            name = entry.name;
    }
    if (!name) {
        KRULog(1, "Type %d for KRDPointPathSource %p is unknown", int(m_type), static_cast<const void*>(this));
        name = "left";
    }
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "type", name);
    kraxmlCreatePointChild(node, KeyrackNamespace, "point", m_point);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_naturalSize);
}

Ref<Object> KRDPointPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version);
    Size size;
    Point point;
    if (!readSizeAndPointChildren(node, size, point))
        return nullptr;
    std::int32_t type = LeftArrow;
    const QString name = KRACreateStringValueOfAttribute(node, KeyrackNamespace, "type", QString());
    if (name.isNull()) {
        KRULog(1, "Couldn't get type value for %p on node %p, using single as default", static_cast<const void*>(this),
            static_cast<const void*>(node));
    } else {
        bool known = false;
        for (const PointPathTypeName& entry : kPointPathTypeNames) {
            if (name == QLatin1String(entry.name)) {
                type = entry.type;
                known = true;
            }
        }
        if (!known)
            KRULog(1, "Couldn't decipher type value %@ for %p on node %p, using single as default", name,
                static_cast<const void*>(this), static_cast<const void*>(node));
    }
    if (version <= kPointPathSourceFractionalHeadVersion)
        point.x *= size.width;
    m_type = type;
    m_point = point;
    m_naturalSize = size;
    return Ref<Object>::retain(this);
}
