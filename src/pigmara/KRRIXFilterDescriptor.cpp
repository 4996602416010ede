#include "KRRIXFilterDescriptor.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"

#include "Color.h"
#include "Format.h"
#include "Number.h"

#include <map>
#include <mutex>

TV_DEFINE_CLASS(KRRIXFilterDescriptor, Object)

namespace {

/// The registry: every descriptor there is, by engine filter name, made once and never released
/// so that identity comparisons hold for the life of the process.
std::map<QString, KRRIXFilterDescriptor*>& filterDescriptorRegistry();

} // namespace

KRRIXFilterDescriptor::KRRIXFilterDescriptor(QString filterClassName, QStringList inputKeys, Ref<Dictionary> defaults)
    : m_filterClassName(std::move(filterClassName)), m_inputKeys(std::move(inputKeys)), m_defaults(std::move(defaults))
{
}

namespace {

/// Stands for the descriptors' own constructor, which only the registry calls.
struct FilterDescriptorMaker : KRRIXFilterDescriptor {
    static KRRIXFilterDescriptor* make(const QString& name, const QStringList& keys, Ref<Dictionary> defaults)
    {
        return new FilterDescriptorMaker(name, keys, std::move(defaults));
    }
    FilterDescriptorMaker(const QString& name, const QStringList& keys, Ref<Dictionary> defaults)
        : KRRIXFilterDescriptor(name, keys, std::move(defaults))
    {
    }
};

std::map<QString, KRRIXFilterDescriptor*>& filterDescriptorRegistry()
{
    static std::map<QString, KRRIXFilterDescriptor*>* registry = [] {
        auto* built = new std::map<QString, KRRIXFilterDescriptor*>;
        const QString shadow = QStringLiteral("KRIUDropShadow");
        (*built)[shadow] = FilterDescriptorMaker::make(
            shadow,
            {QStringLiteral("inputAngle"), QStringLiteral("inputDistance"), QStringLiteral("inputRadius"),
             QStringLiteral("inputOpacity"), QStringLiteral("inputColor")},
            Dictionary::make({{"inputAngle", Number::fromFloat(315)},
                              {"inputDistance", Number::fromFloat(4)},
                              {"inputRadius", Number::fromInt(6)},
                              {"inputOpacity", Number::fromFloat(0.5f)},
                              {"inputColor", Ref<Object>(Color::black())}}));
        const QString reflection = QStringLiteral("KRIUReflection");
        (*built)[reflection] = FilterDescriptorMaker::make(
            reflection, {QStringLiteral("inputOpacity"), QStringLiteral("inputGlossiness")},
            Dictionary::make({{"inputOpacity", Number::fromFloat(0.5f)}, {"inputGlossiness", Number::fromFloat(0)}}));
        return built;
    }();
    return *registry;
}

} // namespace

KRRIXFilterDescriptor* KRRIXFilterDescriptor::descriptorWithFilterClassName(const QString& name)
{
    const auto& registry = filterDescriptorRegistry();
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

KRRIXFilterDescriptor* KRRIXFilterDescriptor::reflectionDescriptor()
{
    return descriptorWithFilterClassName(QStringLiteral("KRIUReflection"));
}

KRRIXFilterDescriptor* KRRIXFilterDescriptor::dropShadowDescriptor()
{
    return descriptorWithFilterClassName(QStringLiteral("KRIUDropShadow"));
}

Ref<Object> KRRIXFilterDescriptor::defaultValueForInputKey(const QString& key) const
{
    return m_defaults ? m_defaults->objectForKey(key) : nullptr;
}

QString KRRIXFilterDescriptor::description() const
{
    return formatted("<KRRIXFilterDescriptor %p: %@>", static_cast<const void*>(this), m_filterClassName);
}

void KRRIXFilterDescriptor::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "filterClassName", m_filterClassName);
}

Ref<Object> KRRIXFilterDescriptor::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString name;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "filterClassName", &name))
        return nullptr;
    return Ref<Object>::retain(descriptorWithFilterClassName(name));
}

void KRRIXFilterDescriptor::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The unarchiver needs an instance to ask; the answer is always a registered descriptor.
        staticClass().setFactory([] { return Ref<Object>::retain(dropShadowDescriptor()); });
    });
}
