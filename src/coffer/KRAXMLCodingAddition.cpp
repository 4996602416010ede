#include "KRAXMLCodingAddition.h"

#include "Coding.h"

#include <unordered_map>

namespace {

/// Filled during start-up and only read afterwards, so lookups take no lock.
std::unordered_map<const Class*, std::shared_ptr<const KRAXMLCodingAddition>>& additions()
{
    static auto* table = new std::unordered_map<const Class*, std::shared_ptr<const KRAXMLCodingAddition>>;
    return *table;
}

} // namespace

const Class& KRAXMLCodingAddition::classForCoder(const Object& self) const
{
    if (const auto* coding = dynamic_cast<const Coding*>(&self)) {
        if (const Class* cls = coding->classForCoder())
            return *cls;
    }
    return self.objectClass();
}

void kraxmlRegisterCodingAddition(const Class& cls, std::shared_ptr<const KRAXMLCodingAddition> addition)
{
    additions()[&cls] = std::move(addition);
}

const KRAXMLCodingAddition* kraxmlCodingAdditionForClass(const Class& cls)
{
    const auto& table = additions();
    for (const Class* c = &cls; c; c = c->superclass()) {
        auto it = table.find(c);
        if (it != table.end())
            return it->second.get();
    }
    return nullptr;
}

KRAXMLCodingRef::KRAXMLCodingRef(Object* object)
{
    if (!object)
        return;
    if (KRAXMLCoding* own = kraxmlCodingOf(object)) {
        m_coding = own;
        return;
    }
    if (const KRAXMLCodingAddition* addition = kraxmlCodingAdditionForClass(object->objectClass())) {
        m_bound.self = object;
        m_bound.addition = addition;
        m_coding = &m_bound;
    }
}

void KRAXMLCodingRef::Bound::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    addition->encode(*self, archiver, node, version);
}

Ref<Object> KRAXMLCodingRef::Bound::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                         KRAVersion version)
{
    return addition->init(*self, unarchiver, node, version);
}

const Class& KRAXMLCodingRef::Bound::classForCoder() const
{
    return addition->classForCoder(*self);
}

bool kraxmlConformsToCoding(const Object* object)
{
    return object && (kraxmlCodingOf(object) || kraxmlCodingAdditionForClass(object->objectClass()));
}
