#include "KRDObsoleteLineInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDShapeInfo.h"

#include "KRRCOWAffineTransform.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRWPTextStyleProperties.h"

#include "Exception.h"
#include "Format.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRDObsoleteLineInfo, KRDDrawableInfo)

namespace {

[[maybe_unused]] const bool gObsoleteLineFactory = [] {
    KRDObsoleteLineInfo::staticClass().setFactory([] { return Ref<Object>(KRDObsoleteLineInfo::makeForUnarchiving()); });
    return true;
}();

bool obsoleteLineIsEndKey(const QString& key)
{
    return key == KRDHeadXProperty || key == KRDHeadYProperty || key == KRDTailXProperty || key == KRDTailYProperty;
}

Point obsoleteLinePoint(const KRDAffineGeometry* geometry, Point point)
{
    return geometry ? geometry->transform()->transformPoint(point) : point;
}

} // namespace

void p_updateGeometryFromHeadAndTail(KRDAffineGeometry& geometry, Point head, Point tail)
{
    const double k = std::tan(double(geometry.shearXAngle()) * 3.141592653589793 / 180);
    const double dx = double(head.x) - double(tail.x);
    const double dy = double(head.y) - double(tail.y);
    const double m = geometry.horizontalFlip() ? -1 : 1;
    const double l = -m;
    const double theta = std::atan2(l * (k * dx + dy), m * (dx - k * dy));
    const double c = std::cos(theta), s = std::sin(theta);
    const double width = std::fabs(c - k * s) > std::fabs(k * c + s) ? m * dx / (c - k * s) : -(m * dy) / (k * c + s);
    geometry.setAngleInRadians(float(theta));
    geometry.setSize(Size::make(float(width), 0));
    geometry.setPosition(Point::make(std::min(head.x, tail.x), std::min(head.y, tail.y)));
}

Ref<KRDObsoleteLineInfo> KRDObsoleteLineInfo::makeForUnarchiving()
{
    return Ref<KRDObsoleteLineInfo>::adopt(new KRDObsoleteLineInfo);
}

Ref<KRDObsoleteLineInfo> KRDObsoleteLineInfo::lineWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<KRDObsoleteLineInfo> line = makeForUnarchiving();
    if (geometry && geometry->size().height != 0) {
        KRU_CFAIL("[Attempt to create a line with a non-zero height.");
        return nullptr;
    }
    line->initWithGeometry(geometry, style);
    return line;
}

Ref<KRDObsoleteLineInfo> KRDObsoleteLineInfo::lineWithHead(Point head, Point tail, KRSStyle* style)
{
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    p_updateGeometryFromHeadAndTail(*geometry, head, tail);
    return lineWithGeometry(geometry.get(), style);
}

const Class& KRDObsoleteLineInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

Point KRDObsoleteLineInfo::head() const
{
    Ref<KRDAffineGeometry> placed = geometry();
    return obsoleteLinePoint(placed.get(), Point::make(size().width, 0));
}

Point KRDObsoleteLineInfo::tail() const
{
    Ref<KRDAffineGeometry> placed = geometry();
    return obsoleteLinePoint(placed.get(), Point());
}

Point KRDObsoleteLineInfo::relativeHead() const
{
    Ref<KRDAffineGeometry> placed = relativeGeometry();
    return obsoleteLinePoint(placed.get(), Point::make(placed ? placed->size().width : 0, 0));
}

Point KRDObsoleteLineInfo::relativeTail() const
{
    Ref<KRDAffineGeometry> placed = relativeGeometry();
    return obsoleteLinePoint(placed.get(), Point());
}

void KRDObsoleteLineInfo::p_updateRelativeGeometryFromHead(Point head, Point tail)
{
    Ref<KRDAffineGeometry> changed = geometry();
    if (!changed)
        return;
    p_updateGeometryFromHeadAndTail(*changed, head, tail);
    setRelativeGeometry(*changed);
}

void KRDObsoleteLineInfo::setRelativeHead(Point head)
{
    if (head == relativeHead())
        return;
    p_updateRelativeGeometryFromHead(head, relativeTail());
}

void KRDObsoleteLineInfo::setRelativeTail(Point tail)
{
    if (tail == relativeTail())
        return;
    p_updateRelativeGeometryFromHead(relativeHead(), tail);
}

void KRDObsoleteLineInfo::setHead(Point head)
{
    if (auto* container = dynamic_cast<KRDGeometric*>(geometricContainer())) {
        if (auto inverse = invert(container->geometry()->transform()->transformStruct()))
            head = transformPoint(*inverse, head);
    }
    setRelativeHead(head);
}

void KRDObsoleteLineInfo::setTail(Point tail)
{
    if (auto* container = dynamic_cast<KRDGeometric*>(geometricContainer())) {
        if (auto inverse = invert(container->geometry()->transform()->transformStruct()))
            tail = transformPoint(*inverse, tail);
    }
    setRelativeTail(tail);
}

void KRDObsoleteLineInfo::setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    if (geometry.size().height != 0)
        KRU_FAIL("Attempt to set non-zero height for an KRDObsoleteLineInfo.");
    Ref<KRDAffineGeometry> current = relativeGeometry();
    if (current && current->isEqual(&geometry))
        return;
    const Point oldHead = relativeHead();
    const Point oldTail = relativeTail();
    KRDDrawableInfo::setRelativeGeometry(geometry, registerUndo);
    const Point newHead = relativeHead();
    const Point newTail = relativeTail();
    Ref<MutableSet> moved = MutableSet::make();
    if (oldHead.x != newHead.x)
        moved->addObject(str(KRDHeadXProperty));
    if (oldHead.y != newHead.y)
        moved->addObject(str(KRDHeadYProperty));
    if (oldTail.x != newTail.x)
        moved->addObject(str(KRDTailXProperty));
    if (oldTail.y != newTail.y)
        moved->addObject(str(KRDTailYProperty));
    sendChangeNotificationForProperties(*moved);
}

Rect KRDObsoleteLineInfo::bounds() const
{
    Rect rect = KRDDrawableInfo::bounds();
    if (rect.size.width == 0)
        rect.size.width = 1;
    if (rect.size.height == 0)
        rect.size.height = 1;
    return rect;
}

Ref<Set> KRDObsoleteLineInfo::styleProperties() const
{
    static const Ref<Set> keys = KRDKeySet({KRDHeadLineEndProperty, KRDTailLineEndProperty, KRDStrokeProperty,
        KRDShadowProperty, KRDOpacityProperty, KRWPExternalTextWrapProperty(), KRDBlendModeProperty, KRDFiltersProperty});
    return keys;
}

Ref<Set> KRDObsoleteLineInfo::propertiesAffectingAttachmentLayout()
{
    static const Ref<Set> keys = [] {
        Ref<MutableSet> set = objectCast<MutableSet>(KRDDrawableInfo::propertiesAffectingAttachmentLayout()->mutableCopy());
        for (const QString& key : {KRDHeadXProperty, KRDHeadYProperty, KRDTailXProperty, KRDTailYProperty,
                 KRDHeadLineEndProperty, KRDTailLineEndProperty})
            set->addObject(str(key));
        return objectCast<Set>(set->copy());
    }();
    return keys;
}

Ref<Set> KRDObsoleteLineInfo::inspectableProperties() const
{
    static const Ref<Set> keys = [this] {
        Ref<MutableSet> set = objectCast<MutableSet>(KRDKeySet({KRDHeadXProperty, KRDHeadYProperty,
            KRDTailXProperty, KRDTailYProperty, KRDPositionXProperty, KRDPositionYProperty, KRDWidthProperty,
            KRDHeightProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty,
            KRDShearXAngleProperty, KRDShearYAngleProperty, KRWPHyperlinkURLProperty()})->mutableCopy());
        set->unionSet(*styleProperties());
        return objectCast<Set>(set->copy());
    }();
    return keys;
}

Ref<Set> KRDObsoleteLineInfo::mutableProperties() const
{
    return isUserModifiable() ? inspectableProperties() : nullptr;
}

Ref<Object> KRDObsoleteLineInfo::valueForProperty(const QString& key) const
{
    if (!canInspectProperty(key))
        return nullptr;
    if (key == KRDHeadXProperty)
        return Number::fromFloat(head().x);
    if (key == KRDHeadYProperty)
        return Number::fromFloat(head().y);
    if (key == KRDTailXProperty)
        return Number::fromFloat(tail().x);
    if (key == KRDTailYProperty)
        return Number::fromFloat(tail().y);
    return KRDDrawableInfo::valueForProperty(key);
}

bool KRDObsoleteLineInfo::validateValue(const Object* value, const QString& key) const
{
    if (obsoleteLineIsEndKey(key))
        return objectCast<const Number>(value) || objectCast<const Value>(value);
    if (key == KRDHeightProperty) {
        const auto* number = objectCast<const Number>(value);
        return number && number->floatValue() == 0;
    }
    return KRDDrawableInfo::validateValue(value, key);
}

void KRDObsoleteLineInfo::setValue(Ref<Object> value, const QString& key)
{
    if (!canMutateProperty(key))
        raiseException(ExceptionName::InvalidArgument, formatted("Attempt to set value for immutable property %@.", key));
    if (!validateValue(value.get(), key)) {
        KRU_FAIL("Attempt to set invalid value %@ for property %@.", value.get(), key);
        return;
    }
    if (obsoleteLineIsEndKey(key)) {
        const auto* number = objectCast<Number>(value.get());
        const float coordinate = number ? number->floatValue() : 0;
        if (key == KRDHeadXProperty)
            setHead(Point::make(coordinate, head().y));
        else if (key == KRDHeadYProperty)
            setHead(Point::make(head().x, coordinate));
        else if (key == KRDTailXProperty)
            setTail(Point::make(coordinate, tail().y));
        else
            setTail(Point::make(tail().x, coordinate));
        return;
    }
    KRDDrawableInfo::setValue(value, key);
}

QString KRDObsoleteLineInfo::description() const
{
    QString text = KRDDrawableInfo::description();
    auto point = [](Point p) { return formatted("{%g, %g}", double(p.x), double(p.y)); };
    const QString added = formatted("; head=%@; tail=%@; relativeHead=%@; relativeTail=%@", point(head()), point(tail()),
        point(relativeHead()), point(relativeTail()));
    return text.isEmpty() ? added : text.left(text.size() - 1) + added + text.right(1);
}
