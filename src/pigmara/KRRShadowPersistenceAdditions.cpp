// The archive form of KRRShadow, in a file of its own so that its log lines name it.

#include "KRRShadow.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRULog.h"

#include "Color.h"

#include <algorithm>
#include <cmath>

namespace {

double krrShadowReadDouble(xmlNodePtr node, const char* name, const char* warning)
{
    double value = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, name, &value)) {
        KRULog(10, warning, static_cast<const void*>(node));
        return 0;
    }
    return value;
}

double krrShadowClamp(double value, double maximum)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, maximum);
}

} // namespace

void KRRShadow::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // Older readers know no "disabled": a disabled shadow is no shadow to them.
    if ((version < KRA09MinimumDocumentVersion && !m_enabled) || isEqual(nullShadow().get())) {
        kraxmlSetBoolNsPropOrRaise(node, KeyrackNamespace, "is-null", true);
        return;
    }
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "angle", double(m_angle));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "offset", double(m_offset));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "radius", double(m_radius));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "opacity", double(m_opacity));
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "disabled", !m_enabled, false);
    Ref<Color> color = m_color ? m_color : Color::black();
    archiver.encodeObjectAsChildOf(color.get(), node, "color", KeyrackNamespace);
}

Ref<Object> KRRShadow::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (kraxmlBoolNsPropDefault(node, KeyrackNamespace, "is-null", false))
        return nullShadow();
    const double angle
        = krrShadowReadDouble(node, "angle", "WARNING, initialzing a shadow prop from %p, cannot get angle.");
    const double offset
        = krrShadowReadDouble(node, "offset", "WARNING, initializng a shadow prop from %p, cannot get offset.");
    const double radius
        = krrShadowReadDouble(node, "radius", "WARNING, initializing a shadow prop from %p, cannot get radius.");
    const double opacity
        = krrShadowReadDouble(node, "opacity", "WARNING, initializing a shadow prop from %p, cannot get opacity.");
    const bool enabled = !kraxmlBoolNsPropDefault(node, KeyrackNamespace, "disabled", false);
    Ref<Color> color;
    if (kraxmlFirstChildNsNamed(node, KeyrackNamespace, "color")) {
        xmlNodePtr child = kraxmlFirstChildNamed(node, "color");
        color = objectCast<Color>(unarchiver.createObjectOfClass(&Color::staticClass(), child));
    } else {
        KRULog(10, "WARNING, initializing a shadow prop from %p, cannot get color.  Using black as default.",
               static_cast<const void*>(node));
        color = Color::black();
    }
    const int storedRadius = int(std::trunc(krrShadowClamp(radius, KRRShadowMaximumRadius)));
    return create(float(angle), float(krrShadowClamp(offset, KRRShadowMaximumOffset)), storedRadius, float(opacity),
                  color.get(), enabled);
}
