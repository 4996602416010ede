#include "Value.h"

#include "NumberText.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(Value, Object)

Ref<Value> Value::fromPoint(Point point)
{
    Ref<Value> value = Ref<Value>::adopt(new Value(Kind::Point));
    value->m_point = point;
    return value;
}

Ref<Value> Value::fromSize(Size size)
{
    Ref<Value> value = Ref<Value>::adopt(new Value(Kind::Size));
    value->m_size = size;
    return value;
}

Ref<Value> Value::fromRect(Rect rect)
{
    Ref<Value> value = Ref<Value>::adopt(new Value(Kind::Rect));
    value->m_rect = rect;
    return value;
}

Ref<Value> Value::fromRange(Range range)
{
    Ref<Value> value = Ref<Value>::adopt(new Value(Kind::Range));
    value->m_range = range;
    return value;
}

Ref<Value> Value::fromAffineTransform(AffineTransform transform)
{
    Ref<Value> value = Ref<Value>::adopt(new Value(Kind::AffineTransform));
    value->m_transform = transform;
    return value;
}

const char* Value::objCType() const noexcept
{
    switch (m_kind) {
    case Kind::Point:
        return "{_NSPoint=ff}";
    case Kind::Size:
        return "{_NSSize=ff}";
    case Kind::Rect:
        return "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
    case Kind::Range:
        return "{_NSRange=II}";
    case Kind::AffineTransform:
        return "{_NSAffineTransformStruct=ffffff}";
    }
    return "";
}

Point Value::pointValue() const noexcept
{
    return m_kind == Kind::Point ? m_point : Point{};
}

Size Value::sizeValue() const noexcept
{
    return m_kind == Kind::Size ? m_size : Size{};
}

Rect Value::rectValue() const noexcept
{
    return m_kind == Kind::Rect ? m_rect : Rect{};
}

Range Value::rangeValue() const noexcept
{
    return m_kind == Kind::Range ? m_range : Range{};
}

AffineTransform Value::affineTransformValue() const noexcept
{
    return m_kind == Kind::AffineTransform ? m_transform : AffineTransform{};
}

bool Value::isEqual(const Object* other) const
{
    const auto* value = dynamic_cast<const Value*>(other);
    if (!value || value->m_kind != m_kind)
        return false;
    switch (m_kind) {
    case Kind::Point:
        return m_point == value->m_point;
    case Kind::Size:
        return m_size == value->m_size;
    case Kind::Rect:
        return m_rect == value->m_rect;
    case Kind::Range:
        return m_range == value->m_range;
    case Kind::AffineTransform:
        return m_transform == value->m_transform;
    }
    return false;
}

namespace {
// -0 equals 0, so both hash as 0.
std::size_t hashFloat(float value)
{
    return value == 0 ? 0 : qHash(value);
}
} // namespace

std::size_t Value::hash() const
{
    switch (m_kind) {
    case Kind::Point:
        return qHashMulti(1, hashFloat(m_point.x), hashFloat(m_point.y));
    case Kind::Size:
        return qHashMulti(2, hashFloat(m_size.width), hashFloat(m_size.height));
    case Kind::Rect:
        return qHashMulti(3, hashFloat(m_rect.origin.x), hashFloat(m_rect.origin.y), hashFloat(m_rect.size.width),
            hashFloat(m_rect.size.height));
    case Kind::Range:
        return qHashMulti(4, m_range.location, m_range.length);
    case Kind::AffineTransform:
        return qHashMulti(5, hashFloat(m_transform.m11), hashFloat(m_transform.m12), hashFloat(m_transform.m21),
            hashFloat(m_transform.m22), hashFloat(m_transform.tX), hashFloat(m_transform.tY));
    }
    return 0;
}

QString Value::description() const
{
    auto f = [](float value) { return shortestFloatText(value); };
    switch (m_kind) {
    case Kind::Point:
        return QStringLiteral("{%1, %2}").arg(f(m_point.x), f(m_point.y));
    case Kind::Size:
        return QStringLiteral("{%1, %2}").arg(f(m_size.width), f(m_size.height));
    case Kind::Rect:
        return QStringLiteral("{{%1, %2}, {%3, %4}}")
            .arg(f(m_rect.origin.x), f(m_rect.origin.y), f(m_rect.size.width), f(m_rect.size.height));
    case Kind::Range:
        return QStringLiteral("{%1, %2}").arg(m_range.location).arg(m_range.length);
    case Kind::AffineTransform:
        return QStringLiteral("[%1 %2 %3 %4 %5 %6]")
            .arg(f(m_transform.m11), f(m_transform.m12), f(m_transform.m21), f(m_transform.m22), f(m_transform.tX),
                f(m_transform.tY));
    }
    return {};
}
