#include "KRDConnectionLineInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineRep.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"

#include "KRRCOWAffineTransform.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "KRWPFrame.h"

#include "KRSDowngradeStylesheet.h"
#include "KRSStylesheet.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRUDictionaryAdditions.h"
#include "KRULog.h"
#include "KRUPair.h"

#include "BezierPath.h"
#include "Bundle.h"
#include "MutableDictionary.h"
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

const QString kConnectionLinesConvertedWarning = QStringLiteral(
    "Connection lines aren\\U2019t supported in the chosen file format. Connection lines were converted to curves.");

QString connectionLineLocalized(const QString& text)
{
    Ref<Bundle> bundle = Bundle::forClass(KRDConnectionLineInfo::staticClass());
    return bundle ? bundle->localizedString(text, QString()) : text;
}

/// A connection-line style that takes the old style's place with the same identity and values.
Ref<KRDConnectionLineStyle> connectionLineStyleReplacing(const KRSStyle& old)
{
    KRDConnectionLineStyle::registerClass();
    return KRSStyle::createAs<KRDConnectionLineStyle>(old.name(), old.identifier(), old.parentIdentifier(),
                                                      old.overridePropertyMap().get(), old.isLocked());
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

const Class& KRDConnectionLineInfo::preferredRepClass() const
{
    return KRDConnectionLineRep::staticClass();
}

Ref<Object> KRDConnectionLineInfo::valueForProperty(const QString& property) const
{
    Ref<Object> value = KRDShapeInfo::valueForProperty(property);
    if (property != KRDStrokeProperty || !value || &value->objectClass() != &KRRStroke::staticClass())
        return value;
    auto* stroke = static_cast<KRRStroke*>(value.get());
    if (stroke->pattern() && stroke->pattern()->patternType() != 1)
        return value;
    // A square cap lets a bare line reach the drawables' outlines; line ends need a butt cap to
    // sit flush on the stroke.
    const bool hasLineEnd = KRDShapeInfo::valueForProperty(KRDHeadLineEndProperty)
        || KRDShapeInfo::valueForProperty(KRDTailLineEndProperty);
    const unsigned cap = hasLineEnd ? 0 : 2;
    if (stroke->cap() == cap)
        return value;
    Ref<KRRStroke> adjusted = objectCast<KRRStroke>(stroke->copy());
    adjusted->setCap(cap);
    return adjusted;
}

Point KRDConnectionLineInfo::position() const
{
    Ref<KRDAffineGeometry> geometry = relativeGeometry();
    const Rect own = geometry->bounds();
    float minX = own.minX();
    float minY = own.minY();
    // A line without its record has no routed path yet (asking for one is a reported error); it
    // lies on its geometry until the record routes it.
    Ref<BezierPath> placed = m_connectionInfo ? path() : nullptr;
    if (placed && !placed->isEmpty()) {
        if (KRRCOWAffineTransform* transform = geometry->transform())
            placed->transformUsingAffineTransform(transform->transformStruct());
        // The extents are joined directly: a straight line's geometry and path have no width,
        // and a union that skips empty rectangles would place such a line at the origin.
        const Rect reach = placed->bounds();
        minX = std::min(minX, reach.minX());
        minY = std::min(minY, reach.minY());
    }
    return Point{minX, minY};
}

Ref<Set> KRDConnectionLineInfo::krxFilters() const
{
    static const Ref<Set> filters = KRDKeySet({QStringLiteral("krx:standard"), QStringLiteral("krx:notmovie")});
    return filters;
}

Ref<KRDShapeInfo> KRDConnectionLineInfo::shapeInfoWithStyle(KRSStyle* style) const
{
    Ref<BezierPath> curve = pathSource() ? pathSource()->path() : nullptr;
    if (!curve)
        return nullptr;
    // The transform belongs to the geometry, which may be made for this call: it is kept until the
    // curve has been moved.
    const Ref<KRDAffineGeometry> lineGeometry = geometry();
    if (KRRCOWAffineTransform* transform = lineGeometry ? lineGeometry->transform() : nullptr)
        curve->transformUsingAffineTransform(transform->transformStruct());
    const Rect b = curve->bounds();
    Ref<KRDEditableBezierPathSource> source = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(curve);
    Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(b.size, b.size, true, false, Point{0, 0}, 0, false, false);
    source->adjustGeometryForAlignToOrigin(*geometry);
    source->alignToOrigin();
    // The curve gets empty text of the stylesheet it is written with, as a shape read without
    // text would.
    KRSStylesheet* sheet = style && style->stylesheet() ? style->stylesheet()
                                                        : (this->style() ? this->style()->stylesheet() : nullptr);
    Ref<KRWPFrame> frame = sheet ? KRWPFrame::createWithStylesheet(sheet) : KRWPFrame::make();
    return KRDShapeInfo::shapeInfoWithPathSource(source.get(), geometry.get(), style, frame);
}

Ref<Object> KRDConnectionLineInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                         KRAVersion version)
{
    if (!KRDShapeInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;

    if (version < kConnectionLinesUseConnectionPathSourceVersion || !connectionPathSource()) {
        // Older lines kept another outline; what counts is its extent, which the straight
        // connection path spans with its control point in the middle.
        const Rect nb = relativeGeometry()->naturalBounds();
        Ref<KRDConnectionPathSource> source = KRDConnectionPathSource::connectionPathSourceWithPoint(
            Point{nb.origin.x, nb.origin.y + nb.size.height * 0.5f}, nb.size);
        p_setPathSource(source.get());
        source->setConnectionInfo(m_connectionInfo);
    }

    KRSStyle* old = style();
    if (!old || old->isKindOfClass(KRDConnectionLineStyle::staticClass()))
        return Ref<Object>::retain(this);

    Ref<KRSStyle> keepOld = Ref<KRSStyle>::retain(old);
    Ref<KRDConnectionLineStyle> upgraded = connectionLineStyleReplacing(*old);
    if (!upgraded) {
        KRULog(1, "Could not make a connection line style for %@.", old);
        return Ref<Object>::retain(this);
    }
    bool setHead = false;
    bool setTail = false;
    auto* offsets = objectCast<MutableDictionary>(unarchiver.metadataForKey(kKRDConnectionOffsetsByPathSource).get());
    if (offsets && pathSource()) {
        if (Ref<KRUPair> pair = objectCast<KRUPair>(offsets->objectForKey(static_cast<const Object*>(pathSource())))) {
            Ref<Number> head = objectCast<Number>(pair->first());
            Ref<Number> tail = objectCast<Number>(pair->second());
            if (head && head->floatValue() != 0) {
                upgraded->setValue(Ref<Object>(Number::fromFloat(head->floatValue())), KRDHeadOffsetProperty);
                setHead = true;
            }
            if (tail && tail->floatValue() != 0) {
                upgraded->setValue(Ref<Object>(Number::fromFloat(tail->floatValue())), KRDTailOffsetProperty);
                setTail = true;
            }
        }
    }
    if (old->parentIdentifier().isNull()) {
        if (!setHead)
            upgraded->setValue(upgraded->defaultValueForProp(KRDHeadOffsetProperty), KRDHeadOffsetProperty);
        if (!setTail)
            upgraded->setValue(upgraded->defaultValueForProp(KRDTailOffsetProperty), KRDTailOffsetProperty);
    }
    if (KRSStylesheet* sheet = old->stylesheet()) {
        sheet->removeStyle(old);
        sheet->addStyle(upgraded.get());
    }
    setStyle(upgraded.get());
    if (version >= kKRDConnectionLinesUseConnectionLineStyleVersion)
        KRULog(1, "A current connection line style required upgrade.");
    return Ref<Object>::retain(this);
}

void KRDConnectionLineInfo::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    if (version >= KRA09MinimumDocumentVersion)
        return;
    auto* lineStyle = objectCast<KRDConnectionLineStyle>(style());
    KRU_ASSERT(lineStyle, "style");
    KRSStylesheet* sheet = lineStyle ? lineStyle->stylesheet() : nullptr;
    KRU_ASSERT(sheet, "stylesheet");

    const QString defaultShapeStyleID = KRDGraphicStyle::defaultGraphicStyleIdentifier(0);
    KRU_ASSERT(!defaultShapeStyleID.isNull(), "defaultShapeStyleID");
    KRSStyle* defaultShapeStyle
        = sheet && !defaultShapeStyleID.isNull() ? sheet->cascadedStyleWithIdentifier(defaultShapeStyleID) : nullptr;
    KRU_ASSERT(defaultShapeStyle, "defaultShapeStyle");

    Ref<KRSStyle> curveStyle;
    if (lineStyle && sheet && defaultShapeStyle) {
        // The curve keeps the line's look, told as the differences from the default shape style
        // in the keys an older reader knows.
        Ref<Set> graphicKeys = lineStyle->KRDGraphicStyle::properties();
        Ref<MutableDictionary> full = lineStyle->propertyMap();
        Ref<Dictionary> own = lineStyle->overridePropertyMap();
        Ref<MutableDictionary> fullSubset = full ? dictionarySubsetWithKeysInSet(*full, graphicKeys.get()) : nullptr;
        Ref<MutableDictionary> ownSubset = own ? dictionarySubsetWithKeysInSet(*own, graphicKeys.get()) : nullptr;
        Ref<MutableDictionary> overrides
            = defaultShapeStyle->overridePropertyMapWithPropertyMap(fullSubset.get(), ownSubset.get(), true);
        if (overrides)
            for (const QString& referenced : lineStyle->referencedStyleProperties())
                overrides->removeObjectForKey(referenced);
        KRDGraphicStyle::registerClass();
        curveStyle = KRSStyle::createOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), defaultShapeStyleID,
                                             overrides.get(), false);
        if (auto* written = objectCast<KRSDowngradeStylesheet>(sheet->overrideDowngradeStylesheetWithArchiver(archiver)))
            written->replaceStyle(lineStyle, curveStyle.get());
    }

    if (Ref<KRDShapeInfo> shape = shapeInfoWithStyle(curveStyle ? curveStyle.get() : style())) {
        shape->downgradePreprocessForArchiver(archiver, version);
        Object* encoder = archiver.encoderForObject(shape.get());
        archiver.setEncoder(encoder ? Ref<Object>::retain(encoder) : Ref<Object>(shape), this);
    }
    archiver.reportError(KRAXMLArchiver::exportWarningName(), connectionLineLocalized(kConnectionLinesConvertedWarning),
                         0, nullptr, kKRDDrawableDowngradeWarningCategory);
}
