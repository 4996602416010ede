#include "KRRReflection.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "AssertionHandler.h"
#include "Format.h"

#include <bit>
#include <cstdint>
#include <mutex>

namespace {

/// The last version number of the numbering before document generations.
constexpr KRAVersion kReflectionLastUndatedVersion = 2005121899;

} // namespace

TV_DEFINE_CLASS(KRRReflection, Object)

Ref<KRRReflection> KRRReflection::reflection()
{
    return create(0.5f);
}

Ref<KRRReflection> KRRReflection::create(float opacity)
{
    return Ref<KRRReflection>::adopt(new KRRReflection(opacity));
}

bool KRRReflection::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* reflection = dynamic_cast<const KRRReflection*>(other);
    if (!reflection || !other->isKindOfClass(objectClass()))
        return false;
    return reflection->m_opacity == m_opacity;
}

std::size_t KRRReflection::hash() const
{
    return std::rotl(std::bit_cast<std::uint32_t>(m_opacity), 11);
}

Ref<Object> KRRReflection::copy() const
{
    return Ref<Object>(create(m_opacity));
}

QString KRRReflection::description() const
{
    return formatted("KRRReflection<%p>", static_cast<const void*>(this));
}

void KRRReflection::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion version)
{
    if (version <= kReflectionLastUndatedVersion)
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("encodeWithXMLArchiver:node:version:"), this, QStringLiteral(__FILE__), __LINE__,
            QStringLiteral("Unexpected version"));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "opacity", double(m_opacity));
}

Ref<Object> KRRReflection::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion version)
{
    double opacity = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "opacity", &opacity)) {
        opacity = 0.5;
        if (version > kReflectionLastUndatedVersion)
            KRULog(10, "WARNING, initializing a reflection prop from %p, cannot get opacity.",
                   static_cast<const void*>(node));
    }
    m_opacity = float(opacity);
    return Ref<Object>::retain(this);
}

void KRRReflection::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] { staticClass().setFactory([] { return Ref<Object>(reflection()); }); });
}
