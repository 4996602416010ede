#include "KRAColorAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "KRULog.h"
#include "KRUSystem.h"

#include "Bundle.h"
#include "Color.h"
#include "ColorList.h"
#include "ColorSpace.h"
#include "Exception.h"
#include "FileReference.h"
#include "Format.h"
#include "Number.h"

#include <libxml/tree.h>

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

/// Unarchiver metadata: the colour warning of this document was reported.
const QString kReportedColorIssueKey = QStringLiteral("NSCFAReportedColorIssue");

/// Custom colour spaces are written beside their approximation from 10.4 on: older systems could
/// not read them.
bool systemWritesCustomSpaces()
{
    return GetSystemVersion() > ((10u << 16) | 3);
}

QString localized(const char* key)
{
    Ref<Bundle> bundle = Bundle::forClass(KRAXMLArchiver::staticClass());
    const QString text = QString::fromUtf8(key);
    return bundle ? bundle->localizedString(text) : text;
}

using S = Color::Space;

struct ApproximationLists {
    std::initializer_list<S> preferred;
    std::initializer_list<S> fallback;
};

ApproximationLists approximationListsFor(const Color& color)
{
    static const ApproximationLists rgb{{S::CalibratedRGB, S::DeviceRGB}, {S::DeviceCMYK, S::CalibratedWhite, S::DeviceWhite}};
    static const ApproximationLists gray{
        {S::CalibratedWhite, S::DeviceWhite, S::CalibratedRGB, S::DeviceRGB, S::DeviceCMYK}, {}};
    static const ApproximationLists cmyk{{S::DeviceCMYK}, {S::CalibratedRGB, S::DeviceRGB, S::CalibratedWhite, S::DeviceWhite}};
    static const ApproximationLists other{{}, {S::CalibratedRGB, S::DeviceRGB, S::DeviceCMYK, S::CalibratedWhite, S::DeviceWhite}};

    ColorSpace::Model model = ColorSpace::Model::Unknown;
    if (Ref<ColorSpace> space = color.colorSpace())
        model = space->colorSpaceModel();
    else if (color.isRGB())
        model = ColorSpace::Model::RGB;
    else if (color.isWhite())
        model = ColorSpace::Model::Gray;
    else if (color.space() == S::DeviceCMYK)
        model = ColorSpace::Model::CMYK;
    switch (model) {
    case ColorSpace::Model::Gray: return gray;
    case ColorSpace::Model::CMYK: return cmyk;
    case ColorSpace::Model::Unknown:
    case ColorSpace::Model::Indexed:
    case ColorSpace::Model::Patterned: return other;
    default: return rgb; // RGB, Lab, device-N and any model the platform does not name
    }
}

Ref<Color> firstConversion(const Color& color, const std::initializer_list<S>& spaces)
{
    for (S space : spaces) {
        if (Ref<Color> converted = color.usingColorSpace(space))
            return converted;
    }
    return nullptr;
}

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

/// The exact colour beside its approximation: its components, alpha last, then its profile as a
/// data file of the document.
void encodeCustomSpace(Color& color, KRAXMLArchiver& archiver, xmlNodePtr node)
{
    xmlNodePtr custom = xmlNewChild(node, KRANamespace, BAD_CAST "custom-space-color", nullptr);
    if (!custom)
        raiseException(ExceptionName::Generic,
                       formatted("Couldn't generate component node for color %@", Ref<Object>::retain(&color)));
    for (float component : color.components()) {
        xmlNodePtr child = xmlNewChild(custom, KRANamespace, BAD_CAST "components", nullptr);
        if (!child)
            raiseException(ExceptionName::Generic,
                           formatted("Couldn't generate component node for color %@", Ref<Object>::retain(&color)));
        kraxmlSetDoubleNsPropOrRaise(child, KRANamespace, "component", double(component));
    }
    KREDataManager* manager = archiver.dataManager();
    Ref<KREData> profile = manager ? manager->dataFromNSData(color.colorSpace()->iccProfileData(),
                                                             QStringLiteral("color-profile"), fourCharCode("ICCM"), true)
                                   : nullptr;
    // Without a data manager there is no data file to write: the archiver refuses the nil object.
    archiver.encodeObjectAsChildOf(profile.get(), custom, "profile-data", KRANamespace);
}

void encodeColor(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& original = static_cast<Color&>(self);
    Ref<Color> described = Ref<Color>::retain(&original);
    const bool custom = original.space() == Color::Space::Custom && systemWritesCustomSpaces();
    if (custom)
        described = p_createColorForBackwardsCompatibleEncodingWithArchiver(original, archiver);
    Color& color = *described;

    for (const SpaceForm& form : kSpaceForms) {
        if (form.space != color.space())
            continue;
        setTypeOrRaise(node, form.type, color);
        setComponents(node, form.components, color.components());
        if (custom)
            encodeCustomSpace(original, archiver, node);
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

/// The exact colour of a "custom-space-color" child, or null. `profileRead` tells whether the
/// profile's bytes were there, so that a colour that still could not be made is worth a warning.
Ref<Color> readCustomSpace(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, bool* profileRead)
{
    *profileRead = false;
    xmlNodePtr custom = kraxmlFirstChildNsNamed(node, KRANamespace, "custom-space-color");
    xmlNodePtr profileNode = custom ? kraxmlFirstChildNsNamed(custom, KRANamespace, "profile-data") : nullptr;
    if (!profileNode)
        return nullptr;
    Ref<KREData> data = objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), profileNode));
    const QByteArray bytes = data ? data->data() : QByteArray();
    if (bytes.isEmpty())
        return nullptr;
    *profileRead = true;

    Ref<ColorSpace> space = ColorSpace::withICCProfileData(bytes);
    if (!space)
        return nullptr;
    const int count = kraxmlCountChildrenNsNamed(custom, KRANamespace, "components");
    if (count < 1)
        return nullptr;
    std::vector<float> components;
    for (int i = 0; i < count; ++i) {
        xmlNodePtr child = kraxmlNthChildNsNamed(custom, KRANamespace, "components", i);
        if (!child) {
            KRULog(1, "NSColor: couldn't get node for component %d", i);
            return nullptr;
        }
        double value = 0;
        if (!kraxmlGetDoubleNsProp(child, KRANamespace, "component", &value)) {
            KRULog(1, "NSColor: Couldn't get component data from node %d", i);
            return nullptr;
        }
        components.push_back(float(value));
    }
    Ref<Color> color = Color::withColorSpace(std::move(space), components);
    if (!color)
        KRULog(1, "Could not create color from components.");
    return color;
}

Ref<Object> initColor(Object&, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    if (systemWritesCustomSpaces()) {
        bool profileRead = false;
        if (Ref<Color> exact = readCustomSpace(unarchiver, node, &profileRead))
            return exact;
        if (profileRead && !unarchiver.boolValueOfMetadataForKey(kReportedColorIssueKey)) {
            unarchiver.setMetadata(Number::fromBool(true), kReportedColorIssueKey);
            unarchiver.reportError(
                localized("One or more colors could not be properly read, and may not display correctly on some systems."),
                QStringLiteral(""), 0);
        }
    }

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

Ref<Color> p_createColorForBackwardsCompatibleEncodingWithArchiver(const Color& color, KRAXMLArchiver& archiver)
{
    const ApproximationLists lists = approximationListsFor(color);
    if (Ref<Color> converted = firstConversion(color, lists.preferred))
        return converted;
    if (!archiver.boolValueOfMetadataForKey(kKRAColorConversionWarningKey)) {
        archiver.reportError(
            localized("One or more colors could not be properly encoded, and may not display correctly on some systems."),
            QStringLiteral(""), 0);
        archiver.setMetadata(Number::fromBool(true), kKRAColorConversionWarningKey);
    }
    if (Ref<Color> converted = firstConversion(color, lists.fallback))
        return converted;
    KRULog(1, "Color could not be converted to any backwards compatible color.  Using black.");
    return Color::black();
}

void kraRegisterColorCoding()
{
    kra_values::registerCoding(Color::staticClass(), encodeColor, initColor, [] { return Ref<Object>(Color::black()); });
}
