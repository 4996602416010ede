#include "KRRFilterInfo.h"

#include "KRRIXFilterDescriptor.h"
#include "KRRIXFilterInfo.h"
#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "Format.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(KRRFilterInfo, Object)

KRRFilterInfo::KRRFilterInfo(KRRIXFilterDescriptor* descriptor) : m_descriptor(Ref<KRRIXFilterDescriptor>::retain(descriptor)) {}

KRRFilterInfo::~KRRFilterInfo() = default;

Ref<KRRFilterInfo> KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor* descriptor)
{
    if (!descriptor)
        return nullptr;
    return Ref<KRRFilterInfo>(Ref<KRRIXFilterInfo>::adopt(new KRRIXFilterInfo(descriptor)));
}

Ref<Object> KRRFilterInfo::valueForKey(const QString& key) const
{
    if (m_overrides)
        if (Ref<Object> value = m_overrides->objectForKey(key))
            return value;
    return m_descriptor ? m_descriptor->defaultValueForInputKey(key) : nullptr;
}

void KRRFilterInfo::setValueForKey(Ref<Object> value, const QString& key)
{
    if (!value) {
        if (m_overrides)
            m_overrides->removeObjectForKey(key);
        return;
    }
    if (!m_overrides)
        m_overrides = MutableDictionary::make();
    m_overrides->setObject(std::move(value), key);
}

void KRRFilterInfo::incrementUsageCount()
{
    if (!m_overrides)
        return;
    for (const auto& [key, value] : *m_overrides)
        if (auto* binary = dynamic_cast<KRRImageBinary*>(value.get()))
            binary->incrementUsageCount();
}

void KRRFilterInfo::decrementUsageCount()
{
    if (!m_overrides)
        return;
    for (const auto& [key, value] : *m_overrides)
        if (auto* binary = dynamic_cast<KRRImageBinary*>(value.get()))
            binary->decrementUsageCount();
}

Ref<Object> KRRFilterInfo::copy() const
{
    Ref<KRRFilterInfo> result = makeBlank();
    result->m_descriptor = m_descriptor;
    result->m_visible = m_visible;
    if (m_overrides) {
        result->m_overrides = MutableDictionary::make();
        result->m_overrides->addEntriesFromDictionary(*m_overrides);
    }
    return Ref<Object>(result);
}

bool KRRFilterInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* info = dynamic_cast<const KRRFilterInfo*>(other);
    if (!info || &info->objectClass() != &objectClass() || info->m_descriptor != m_descriptor || info->m_visible != m_visible)
        return false;
    auto sameValues = [](const KRRFilterInfo& a, const KRRFilterInfo& b) {
        if (!a.m_overrides)
            return true;
        for (const auto& [key, value] : *a.m_overrides) {
            const auto* name = dynamic_cast<const String*>(key);
            Ref<Object> theirs = name ? b.valueForKey(name->string()) : b.m_overrides ? b.m_overrides->objectForKey(key) : nullptr;
            if (!theirs || !theirs->isEqual(value.get()))
                return false;
        }
        return true;
    };
    return sameValues(*this, *info) && sameValues(*info, *this);
}

std::size_t KRRFilterInfo::hash() const
{
    return std::hash<const void*>()(m_descriptor.get());
}

QString KRRFilterInfo::description() const
{
    return formatted("<KRRFilterInfo %p: %@%s>", static_cast<const void*>(this),
                     m_descriptor ? m_descriptor->filterClassName() : QStringLiteral("(no descriptor)"),
                     m_visible ? "" : " hidden");
}

Ref<KRRFilterInfo> KRRFilterInfo::makeBlank() const
{
    return Ref<KRRFilterInfo>(Ref<KRRIXFilterInfo>::adopt(new KRRIXFilterInfo(nullptr)));
}

void KRRFilterInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    archiver.encodeObjectAsChildOf(m_descriptor.get(), node, KeyrackNamespace);
    if (m_overrides) {
        xmlNodePtr overrides = kraAddChild(node, KeyrackNamespace, "overrides");
        kraxmlEncodeStringKeyDictionary(*m_overrides, overrides, KeyrackNamespace, archiver);
    }
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "filter_visibility", m_visible, true);
}

Ref<Object> KRRFilterInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    m_descriptor = objectCast<KRRIXFilterDescriptor>(
        unarchiver.createObjectWithKindOfClass(KRRIXFilterDescriptor::staticClass(), node));
    if (!m_descriptor)
        return nullptr;
    m_overrides = nullptr;
    if (xmlNodePtr overrides = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "overrides"))
        m_overrides = kraxmlDecodeStringKeyDictionary(overrides, unarchiver);
    m_visible = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "filter_visibility", true);
    return Ref<Object>::retain(this);
}

void KRRFilterInfo::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRRIXFilterInfo::staticClass().setFactory(
            [] { return Ref<Object>(Ref<KRRIXFilterInfo>::adopt(new KRRIXFilterInfo(nullptr))); });
    });
}
