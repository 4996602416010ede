#include "KRAColorAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRULog.h"

#include "Color.h"
#include "ColorList.h"
#include "Exception.h"
#include "Format.h"

#include <cstring>

const QString kKRAColorConversionWarningKey = QStringLiteral("kKRAColorConversionWarningKey");

namespace {

struct SpaceForm {
    Color::Space space;
    const char* type;
    std::initializer_list<const char*> components;
};

const SpaceForm kSpaceForms[] = {
    {Color::Space::CalibratedRGB, "kra:calibrated-rgb-color-type", {"r", "g", "b", "a"}},
    {Color::Space::DeviceRGB, "kra:device-rgb-color-type", {"r", "g", "b", "a"}},
    {Color::Space::CalibratedWhite, "kra:calibrated-white-color-type", {"w", "a"}},
    {Color::Space::DeviceWhite, "kra:device-white-color-type", {"w", "a"}},
    {Color::Space::DeviceCMYK, "kra:device-cmyk-color-type", {"c", "m", "y", "k", "a"}},
};
constexpr const char* kNamedType = "kra:named-color-type";

void setComponents(xmlNodePtr node, const std::initializer_list<const char*>& names, const std::vector<float>& values)
{
    std::size_t i = 0;
    for (const char* name : names)
        kraxmlSetDoubleNsPropOrRaise(node, KRANamespace, name, double(values.at(i++)));
}

void setTypeOrRaise(xmlNodePtr node, const char* type, Color& color)
{
    if (!xmlSetNsProp(node, XSINamespace, BAD_CAST "type", BAD_CAST type))
        raiseException(ExceptionName::Generic,
                       formatted("Could not set space property for color %@", Ref<Object>::retain(&color)));
}

void encodeColor(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& color = static_cast<Color&>(self);
    for (const SpaceForm& form : kSpaceForms) {
        if (form.space != color.space())
            continue;
        setTypeOrRaise(node, form.type, color);
        setComponents(node, form.components, color.components());
        return;
    }
    if (color.space() == Color::Space::Named) {
        setTypeOrRaise(node, kNamedType, color);
        const QByteArray catalog = color.catalogName().toUtf8();
        if (!xmlSetNsProp(node, KRANamespace, BAD_CAST "catalog", BAD_CAST catalog.constData()))
            raiseException(ExceptionName::Generic,
                           formatted("Encoding %@, could not set catalog property", Ref<Object>::retain(&color)));
        const QByteArray name = color.colorName().toUtf8();
        if (!xmlSetNsProp(node, KRANamespace, BAD_CAST "name", BAD_CAST name.constData()))
            raiseException(ExceptionName::Generic,
                           formatted("Encoding %@, could not set name property", Ref<Object>::retain(&color)));
        if (Ref<Color> rgb = color.usingColorSpace(Color::Space::CalibratedRGB))
            setComponents(node, {"r", "g", "b", "a"}, rgb->components());
        return;
    }
    raiseException(ExceptionName::Generic,
                   formatted("Asked to archive color %@ but have no idea how.", Ref<Object>::retain(&color)));
}

/// The components named, or nothing when one is missing or no number.
bool readComponents(xmlNodePtr node, const std::initializer_list<const char*>& names, std::vector<float>* values)
{
    values->clear();
    for (const char* name : names) {
        double value = 0;
        if (!kraxmlGetDoubleNsProp(node, KRANamespace, name, &value))
            return false;
        values->push_back(float(value));
    }
    return true;
}

Ref<Color> makeColor(Color::Space space, const std::vector<float>& v)
{
    switch (space) {
    case Color::Space::CalibratedRGB:
        return Color::calibratedRGB(v[0], v[1], v[2], v[3]);
    case Color::Space::DeviceRGB:
        return Color::deviceRGB(v[0], v[1], v[2], v[3]);
    case Color::Space::CalibratedWhite:
        return Color::calibratedWhite(v[0], v[1]);
    case Color::Space::DeviceWhite:
        return Color::deviceWhite(v[0], v[1]);
    case Color::Space::DeviceCMYK:
        return Color::deviceCMYK(v[0], v[1], v[2], v[3], v[4]);
    default:
        return nullptr;
    }
}

Ref<Color> readCalibratedRGB(xmlNodePtr node, const char* type)
{
    std::vector<float> values;
    if (!readComponents(node, {"r", "g", "b", "a"}, &values)) {
        KRULog(1, "NSColor tried to init from node %p in the %s colorspace but couldn't get one or more color components.",
               static_cast<const void*>(node), type);
        return nullptr;
    }
    return makeColor(Color::Space::CalibratedRGB, values);
}

Ref<Object> initColor(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    const QByteArray type = kra_values::attribute(node, XSINamespace, "type");
    if (type.isNull()) {
        KRULog(1, "Cannot load color b/c no space specified.");
        return nullptr;
    }
    for (const SpaceForm& form : kSpaceForms) {
        if (type != form.type)
            continue;
        std::vector<float> values;
        if (!readComponents(node, form.components, &values)) {
            KRULog(1, "NSColor tried to init from node %p in the %s colorspace but couldn't get one or more color "
                      "components.",
                   static_cast<const void*>(node), type.constData());
            return nullptr;
        }
        return makeColor(form.space, values);
    }
    if (type == kNamedType) {
        QString catalog;
        QString name;
        if (!kraxmlGetNSStringNsProp(node, KRANamespace, "catalog", &catalog)
            || !kraxmlGetNSStringNsProp(node, KRANamespace, "name", &name))
            return readCalibratedRGB(node, type.constData());
        if (Ref<ColorList> list = ColorList::named(catalog))
            return list->color(name);
        // The catalog is not installed here: the components written beside the name keep the
        // colour, and the name keeps the catalog for the next save.
        std::vector<float> values;
        if (!readComponents(node, {"r", "g", "b", "a"}, &values))
            return nullptr;
        return Color::named(catalog, name, makeColor(Color::Space::CalibratedRGB, values));
    }
    KRULog(1, "Couldn't load color from node %p - unknown color space %s", static_cast<const void*>(node),
           type.constData());
    return nullptr;
}

} // namespace

void kraRegisterColorCoding()
{
    kra_values::registerCoding(Color::staticClass(), encodeColor, initColor, [] { return Ref<Object>(Color::black()); });
}
