// The archive forms of the gradients and their stops, in a file of their own so that their log
// lines name it.

#include "KRRAngleGradient.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRTransformGradient.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRULog.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"

#include <libxml/tree.h>

#include <mutex>

namespace {

/// The transform gradients newer than this carry their base size; older ones a transform.
constexpr KRAVersion kTransformGradientBaseSizeVersion = 92008082699ULL;

} // namespace

void KRRGradient::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRRGradientStop::staticClass().setFactory(
            [] { return Ref<Object>(KRRGradientStop::create(nullptr, 0, 0.5f)); });
        staticClass().setFactory([] { return Ref<Object>(make()); });
        KRRAngleGradient::staticClass().setFactory([] { return Ref<Object>(KRRAngleGradient::make()); });
        KRRTransformGradient::staticClass().setFactory([] { return Ref<Object>(KRRTransformGradient::make()); });
    });
}

void KRRGradient::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "opacity", double(m_opacity));
    if (m_type == KRRGradientTypeLinear)
        kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "type", "linear");
    else if (m_type == KRRGradientTypeRadial)
        kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "type", "radial");
    else
        raiseException(ExceptionName::Generic, formatted("Cannot encode gradient with type %d", m_type));
    if (archiver.isForPasteboard())
        kraxmlSetBoolNsPropOrRaise(node, KeyrackNamespace, "advanced", m_isAdvancedGradient);
    std::vector<Ref<Object>> stops(m_stops.begin(), m_stops.end());
    Ref<MutableArray> array = MutableArray::make(std::move(stops));
    archiver.encodeObjectAsChildOf(array.get(), node, "stops", KeyrackNamespace);
}

void KRRGradient::readGradientFromXML(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    double opacity = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "opacity", &opacity)) {
        KRULog(10, "WARNING, KRRGradient initializing from %p couldn't get opacity.", static_cast<const void*>(node));
        opacity = 0;
    }
    m_opacity = float(opacity);

    QString type;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "type", &type)) {
        KRULog(10, "Couldn't get type for gradient, assuming linear.");
        type = QStringLiteral("linear");
    }
    m_type = (!type.isEmpty() && type.at(0) == u'r') ? KRRGradientTypeRadial : KRRGradientTypeLinear;

    std::vector<Ref<KRRGradientStop>> stops;
    bool madeUp = false;
    if (xmlNodePtr stopsNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "stops")) {
        Ref<Array> array = objectCast<Array>(unarchiver.createObjectOfClass(&MutableArray::staticClass(), stopsNode));
        if (array)
            for (const Ref<Object>& object : *array)
                if (Ref<KRRGradientStop> stop = objectCast<KRRGradientStop>(object))
                    stops.push_back(stop);
    }
    if (stops.empty()) {
        KRULog(1, "Initializing %p, no stops were found.  Making something up.", static_cast<const void*>(this));
        stops.push_back(KRRGradientStop::create(Color::white().get(), 0, 0.5f));
        stops.push_back(KRRGradientStop::create(Color::black().get(), 1, 0.5f));
        madeUp = true;
    } else if (stops.size() == 1) {
        KRULog(10, "WARNING, unarchiving gradient %@, there was only one stop.  Attempting to fix.", description());
        KRRGradientStop& only = *stops.front();
        if (only.fraction() <= 0.5f)
            stops.push_back(only.cloneWithFraction(1));
        else
            stops.insert(stops.begin(), only.cloneWithFraction(0));
    } else {
        // Stops below the first one are moved between it and the next stop, or just above it.
        const float first = stops.front()->fraction();
        for (std::size_t i = 1; i < stops.size(); ++i) {
            KRRGradientStop& stop = *stops[i];
            const float next = i + 1 < stops.size() ? stops[i + 1]->fraction() : 1.0f;
            if (stop.fraction() >= first)
                continue;
            KRULog(10, "WARNING, unarchiving gradient %@, stop %@ was invalid.  Attempting to fix.", description(),
                   stop.description());
            stop.p_setFractionForUnarchivingFixup(next > first ? (next + first) * 0.5f : first + 0.01f);
        }
    }
    if (!madeUp && version < KRA09MinimumDocumentVersion) {
        // Older documents knew only two-colour gradients from 0 to 1.
        Ref<KRRGradientStop> head = stops.front();
        Ref<KRRGradientStop> tail = stops.back();
        if (head->fraction() != 0.0f)
            head = head->cloneWithFraction(0);
        if (tail->fraction() != 1.0f)
            tail = tail->cloneWithFraction(1);
        stops = {head, tail};
    }
    m_stops = std::move(stops);
    releaseShadingRef();

    if (unarchiver.isForPasteboard()) {
        bool advanced = false;
        if (kraxmlGetBoolNsProp(node, KeyrackNamespace, "advanced", &advanced))
            m_isAdvancedGradient = advanced;
    }
}

Ref<Object> KRRGradient::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    readGradientFromXML(unarchiver, node, version);
    return Ref<Object>::retain(this);
}

void KRRGradientStop::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "fraction", double(m_fraction));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "inflection", double(m_inflection));
    Ref<Color> color = m_color ? m_color : Color::black();
    archiver.encodeObjectAsChildOf(color.get(), node, "color", KeyrackNamespace);
}

Ref<Object> KRRGradientStop::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    double fraction = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "fraction", &fraction)) {
        KRULog(10, "WARNING, initializing gradient stop from %p, could not get fraction",
               static_cast<const void*>(node));
        fraction = 0;
    }
    double inflection = 0.5;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "inflection", &inflection))
        inflection = 0.5;
    Ref<Color> color;
    if (xmlNodePtr colorNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "color"))
        color = objectCast<Color>(unarchiver.createObjectOfClass(&Color::staticClass(), colorNode));
    if (!color) {
        KRULog(1, "Could not get color initializing gradient stop.  Returning nil.");
        return nullptr;
    }
    _setColor(color.get());
    _setFraction(float(fraction));
    _setInflection(float(inflection));
    return Ref<Object>::retain(this);
}

void KRRAngleGradient::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRRGradient::encodeWithXMLArchiver(archiver, node, version);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "angle", double(m_angle));
}

Ref<Object> KRRAngleGradient::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    readGradientFromXML(unarchiver, node, version);
    double angle = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "angle", &angle)) {
        KRULog(10, "WARNING, -[%@ %s] couldn't get angle; using 0.0 as default.", className(),
               "initWithXMLUnarchiver:node:version:");
        angle = 0;
    }
    m_angle = float(angle);
    return Ref<Object>::retain(this);
}

void KRRTransformGradient::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRRGradient::encodeWithXMLArchiver(archiver, node, version);
    kraxmlCreatePointChild(node, KeyrackNamespace, "start", m_start);
    kraxmlCreatePointChild(node, KeyrackNamespace, "end", m_end);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "baseSize", m_baseNaturalSize);
}

Ref<Object> KRRTransformGradient::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                        KRAVersion version)
{
    readGradientFromXML(unarchiver, node, version);
    Point start;
    Point end;
    if (!kraxmlPopulatePointFromChild(node, KeyrackNamespace, "start", &start)
        || !kraxmlPopulatePointFromChild(node, KeyrackNamespace, "end", &end)) {
        KRULog(1, "unarchiving gradient, couldn't get end point.  Returning nil.");
        return nullptr;
    }
    m_start = start;
    m_end = end;
    if (version > kTransformGradientBaseSizeVersion) {
        Size base;
        if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "baseSize", &base)) {
            KRULog(1, "unarchiving gradient, couldn't get base natural size.  Returning nil.");
            return nullptr;
        }
        m_baseNaturalSize = base;
        return Ref<Object>::retain(this);
    }
    m_baseNaturalSize = {100, 100};
    if (xmlNodePtr transformNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "transform")) {
        Ref<AffineTransformObject> transform = objectCast<AffineTransformObject>(
            unarchiver.createObjectOfClass(&AffineTransformObject::staticClass(), transformNode));
        if (!transform) {
            KRULog(10, "WARNING, unarchiving gradient %@, couldn't unarchive transform", description());
            return nullptr;
        }
        m_transformBeforeUpgrade = transform->transformStruct();
    }
    return Ref<Object>::retain(this);
}
