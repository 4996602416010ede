#include "KRDConnectionLineInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathSource.h"

#include "KRUAssert.h"
#include "KRWPFrame.h"

#include "MutableSet.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRDConnectionLineInfo, KRDShapeInfo)

namespace {

[[maybe_unused]] const bool gKRDConnectionLineInfoFactorySet = [] {
    KRDConnectionLineInfo::staticClass().setFactory([] { return Ref<Object>(KRDConnectionLineInfo::makeForUnarchiving()); });
    return true;
}();

bool setHasKey(const Set& keys, const QString& key)
{
    return keys.containsObject(str(key).get());
}

} // namespace

Ref<KRDConnectionLineInfo> KRDConnectionLineInfo::makeForUnarchiving()
{
    return Ref<KRDConnectionLineInfo>::adopt(new KRDConnectionLineInfo);
}

Ref<KRDConnectionLineInfo> KRDConnectionLineInfo::connectionLineInfoWithStyle(KRSStyle* style)
{
    Ref<KRDConnectionPathSource> source = KRDConnectionPathSource::connectionPathSourceWithPoint(Point{0, 0.5f}, Size{0, 1});
    Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(Size{0, 1}, Size{0, 1}, true, false, Point{0, 0}, 0, false, false);
    Ref<KRWPFrame> frame = style ? p_textFrameForGraphicStyle(style) : nullptr;
    Ref<KRDConnectionLineInfo> line = makeForUnarchiving();
    if (!line->initWithPathSource(source.get(), geometry.get(), style, frame))
        return nullptr;
    // A connection line shows no text; the frame was only needed to make a shape.
    line->p_setTextFrame(nullptr);
    return line;
}

const Class& KRDConnectionLineInfo::preferredStyleClass() const
{
    return KRDConnectionLineStyle::staticClass();
}

void KRDConnectionLineInfo::setConnectionInfo(KRDConnectionInfo* connectionInfo)
{
    m_connectionInfo = connectionInfo;
    if (KRDConnectionPathSource* source = connectionPathSource())
        source->setConnectionInfo(connectionInfo);
}

KRDConnectionPathSource* KRDConnectionLineInfo::connectionPathSource() const
{
    return objectCast<KRDConnectionPathSource>(pathSource());
}

void KRDConnectionLineInfo::update()
{
    if (!m_connectionInfo || !m_connectionInfo->info1() || !m_connectionInfo->info2())
        return;
    // Routing follows the drawables; it is never a step of its own to undo.
    UndoManager* manager = undoManager();
    if (manager)
        manager->disableUndoRegistration();
    p_setGeometryBasedOnPoint1(m_connectionInfo->info1()->connectionAnchorPoint(),
                               m_connectionInfo->info2()->connectionAnchorPoint());
    if (KRDConnectionPathSource* source = connectionPathSource())
        source->invalidatePath();
    sendChangeNotificationForProperty(KRDShapePathSourceProperty);
    if (manager)
        manager->enableUndoRegistration();
}

void KRDConnectionLineInfo::p_setGeometryBasedOnPoint1(Point p1, Point p2)
{
    if (p1 == p2)
        p2.x += 1;
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const double alpha = std::atan2(double(dy), double(dx));
    Ref<KRDAffineGeometry> geometry = objectCast<KRDAffineGeometry>(relativeGeometry()->copy());
    geometry->setSize(Size{0, length});
    geometry->setAngleInRadians(float(1.5707963267948966 - alpha));
    geometry->setPosition(Point{std::min(p1.x, p2.x), std::min(p1.y, p2.y)});
    setRelativeGeometry(*geometry);
}

float KRDConnectionLineInfo::offsetForProperty(const QString& key) const
{
    if (key != KRDHeadOffsetProperty && key != KRDTailOffsetProperty) {
        KRU_FAIL("Offset invalid for property: %@.", str(key).get());
        return 0;
    }
    const Ref<Number> offsetNumber = objectCast<Number>(valueForProperty(key));
    if (!offsetNumber) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "offsetNumber");
        return 0;
    }
    return offsetNumber->floatValue();
}

void KRDConnectionLineInfo::setOffset(float offset, const QString& key)
{
    if (key != KRDHeadOffsetProperty && key != KRDTailOffsetProperty) {
        KRU_FAIL("Offset invalid for property: %@.", str(key).get());
        return;
    }
    setValue(Number::fromFloat(offset), key);
}

Ref<Set> KRDConnectionLineInfo::inspectableProperties() const
{
    Ref<MutableSet> keys = objectCast<MutableSet>(KRDShapeInfo::inspectableProperties()->mutableCopy());
    keys->removeObject(str(KRDFillProperty).get());
    keys->addObject(str(KRDHeadOffsetProperty));
    keys->addObject(str(KRDTailOffsetProperty));
    return keys;
}

Ref<Set> KRDConnectionLineInfo::mutableProperties() const
{
    const Ref<Set> shapeKeys = KRDShapeInfo::mutableProperties();
    Ref<MutableSet> keys = shapeKeys ? objectCast<MutableSet>(shapeKeys->mutableCopy()) : MutableSet::make();
    for (const QString& key : {KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty, KRDPositionYProperty,
                               KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDShearXAngleProperty,
                               KRDShearYAngleProperty, KRDAspectRatioLockedProperty, KRDFillProperty})
        keys->removeObject(str(key).get());
    keys->addObject(str(KRDHeadOffsetProperty));
    keys->addObject(str(KRDTailOffsetProperty));
    return keys;
}

Ref<Set> KRDConnectionLineInfo::styleProperties() const
{
    Ref<MutableSet> keys = objectCast<MutableSet>(KRDShapeInfo::styleProperties()->mutableCopy());
    keys->addObject(str(KRDHeadOffsetProperty));
    keys->addObject(str(KRDTailOffsetProperty));
    return keys;
}

void KRDConnectionLineInfo::sendChangeNotificationForProperties(const Set& properties)
{
    Ref<MutableSet> keys = objectCast<MutableSet>(properties.mutableCopy());
    if (setHasKey(*keys, KRDHeadOffsetProperty) || setHasKey(*keys, KRDTailOffsetProperty)) {
        if (KRDConnectionPathSource* source = connectionPathSource())
            source->invalidatePath();
        keys->addObject(str(KRDShapePathSourceProperty));
    }
    if (setHasKey(*keys, KRDHeadLineEndProperty) || setHasKey(*keys, KRDTailLineEndProperty))
        keys->addObject(str(KRDStrokeProperty));
    KRDShapeInfo::sendChangeNotificationForProperties(*keys);
}
