#include "KRArchivingUtils.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRAXMLCoding.h"
#include "KRAInternal.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"
#include "Null.h"

#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::string_view refSuffix = "-ref";

bool endsWithRef(const char* name)
{
    std::string_view text(name);
    return text.size() >= refSuffix.size() && text.substr(text.size() - refSuffix.size()) == refSuffix;
}

using kraxml_detail::NameEqual;
using kraxml_detail::NameHash;

struct DowngradeRecord {
    KRAVersion version;
    const char* name;
};

/// Created on first use (normally by KRAInit) and never freed: names and classes live for the
/// process.
struct Registry {
    Registry()
    {
        classToName.reserve(131);
        nameToClass.reserve(131 * 2);
        downgrades.reserve(131);
    }
    std::unordered_map<const Class*, const char*> classToName;
    // Both the name and its "-ref" form are keys; the texts are owned by the table.
    std::unordered_map<std::string, const Class*, NameHash, NameEqual> nameToClass;
    std::unordered_map<const Class*, DowngradeRecord> downgrades;
    std::vector<std::string> streamedNames;
    // Class names answered for classes without a registered name; kept so the text stays valid.
    std::set<std::string, std::less<>> fallbackNames;
};

Registry& registry()
{
    static Registry* shared = new Registry;
    return *shared;
}

[[noreturn]] void logAndRaise(const QString& text)
{
    KRULog(1, "%@", text);
    raiseException(ExceptionName::Generic, text);
}

const Class* registeredClassForName(std::string_view name)
{
    Registry& r = registry();
    auto it = r.nameToClass.find(name);
    return it == r.nameToClass.end() ? nullptr : it->second;
}

const char* registeredNameForClass(const Class& cls)
{
    Registry& r = registry();
    auto it = r.classToName.find(&cls);
    return it == r.classToName.end() ? nullptr : it->second;
}

void storeNameToClass(const char* name, const Class& cls)
{
    Registry& r = registry();
    r.nameToClass[std::string(name)] = &cls;
    r.nameToClass[std::string(name) + std::string(refSuffix)] = &cls;
}

} // namespace

namespace kraxml_detail {

std::uint32_t hashBytes(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint32_t n = std::uint32_t(text.size());
    if (n == 0)
        return 0;
    std::uint32_t h = n;
    if (n <= 16) {
        for (std::uint32_t i = 0; i < n; ++i)
            h = h * 257 + bytes[i];
    } else {
        for (std::uint32_t i = 0; i < 8; ++i)
            h = h * 257 + bytes[i];
        for (std::uint32_t i = n - 8; i < n; ++i)
            h = h * 257 + bytes[i];
    }
    return h + (h << (n % 32));
}

} // namespace kraxml_detail

std::uint32_t kraxmlHashString(const char* name)
{
    return name ? kraxml_detail::hashBytes(name) : 0;
}

void kraxmlRegisterClassToNameMapping(const Class& cls, const char* name)
{
    KRU_CASSERT(!endsWithRef(name), "kraxmlRegisterClassToNameMapping should never get a -ref name.");
    if (const char* old = registeredNameForClass(cls))
        logAndRaise(formatted("kraxmlRegisterClassToNameMapping: tried to register class '%@' and name '%s', but class "
                              "was registered with '%s'",
                              cls.name(), name, old));
    registry().classToName[&cls] = name;
}

void kraxmlRegisterNameToClassMapping(const char* name, const Class& cls)
{
    KRU_CASSERT(!endsWithRef(name), "kraxmlRegisterNameToClassMapping should never get a -ref name.");
    if (const Class* old = registeredClassForName(name))
        logAndRaise(formatted("kraxmlRegisterNameToClassMapping: tried to register class '%@' and name '%s', but name "
                              "was registered with '%@'",
                              cls.name(), name, old->name()));
    storeNameToClass(name, cls);
}

void kraxmlRegisterClassNamePair(const Class& cls, const char* name)
{
    const Class* oldClass = registeredClassForName(name);
    const char* oldName = registeredNameForClass(cls);
    if (oldClass)
        KRULog(1, "kraxmlRegisterClassNamePair() tried to register the name (\"%s\") to class %@ when it was already "
                  "registered to class %@",
               name, cls.name(), oldClass->name());
    if (oldName)
        KRULog(1, "kraxmlRegisterClassNamePair() tried to register the class %@ with name (\"%s\") to when it was "
                  "already registered with name \"%s\"",
               cls.name(), name, oldName);
    if (oldClass || oldName)
        raiseException(ExceptionName::Generic, QStringLiteral("kraxmlRegisterClassNamePair tried to register a pair "
                                                              "when either the name or the class (or both) was already "
                                                              "registered."));
    kraxmlRegisterClassToNameMapping(cls, name);
    kraxmlRegisterNameToClassMapping(name, cls);
}

void kraxmlRegisterDowngradeClassToNameMapping(const Class& cls, const char* name, KRAVersion version)
{
    KRU_CASSERT(!endsWithRef(name), "kraxmlRegisterDowngradeClassToNameMapping should never get a -ref name.");
    Registry& r = registry();
    if (r.downgrades.count(&cls))
        logAndRaise(formatted("kraxmlRegisterDowngradeClassToNameMapping: tried to register downgrade name '%s' for "
                              "class '%@', but a downgrade name already exists",
                              name, cls.name()));
    r.downgrades[&cls] = DowngradeRecord{version, name};
}

void kraxmlOverrideNameToClassMapping(const Class& newClass, const char* name, const Class& oldClass)
{
    Registry& r = registry();
    if (registeredClassForName(name) != &oldClass) {
        KRULog(1, "kraxmlOverrideNameToClassMapping() tried to override the name (\"%s\") to class %@ when it was not "
                  "already registered to class %@",
               name, newClass.name(), oldClass.name());
        raiseException(ExceptionName::Generic, QStringLiteral("kraxmlOverrideNameToClassMapping tried to override a "
                                                              "mapping when the name was not already mapped to the old "
                                                              "class."));
    }
    const std::string refName = std::string(name) + std::string(refSuffix);
    r.nameToClass.erase(std::string(name));
    if (r.nameToClass.erase(refName) == 0) {
        KRULog(1, "kraxmlOverrideNameToClassMapping() tried to remove the mapping from \"%s\" to %@, but the mapping "
                  "didn't exist",
               refName.c_str(), oldClass.name());
        raiseException(ExceptionName::Generic, QStringLiteral("kraxmlOverrideNameToClassMapping tried to override a "
                                                              "mapping, but the mapping was in an inconsistent state."));
    }
    storeNameToClass(name, newClass);
}

void kraxmlOverrideClassToNameMapping(const Class& newClass, const char* name, const Class& oldClass)
{
    const char* oldName = registeredNameForClass(oldClass);
    if (!oldName || std::strcmp(oldName, name) != 0) {
        KRULog(1, "kraxmlOverrideClassToNameMapping() tried to override the class %@ with name (\"%s\") when the old "
                  "class %@ was registered to a different name \"%s\"",
               newClass.name(), name, oldClass.name(), oldName ? oldName : "NULL");
        raiseException(ExceptionName::Generic, QStringLiteral("kraxmlOverrideClassToNameMapping tried to override a "
                                                              "mapping when the old class was not already paired with "
                                                              "the specified name."));
    }
    registry().classToName.erase(&oldClass);
    kraxmlRegisterClassToNameMapping(newClass, name);
}

void kraxmlOverrideClassNamePair(const Class& newClass, const char* name, const Class& oldClass)
{
    kraxmlOverrideNameToClassMapping(newClass, name, oldClass);
    kraxmlOverrideClassToNameMapping(newClass, name, oldClass);
}

const Class* kraxmlClassForName(const char* name)
{
    if (!name)
        return nullptr;
    if (const Class* cls = registeredClassForName(name))
        return cls;
    std::string_view text(name);
    if (text.size() > refSuffix.size() && endsWithRef(name))
        text.remove_suffix(refSuffix.size());
    const Class* cls = Class::named(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (cls)
        KRULog(10, "**WARNING**, no class registered for <%s>, attempting to use as a class name.", name);
    return cls;
}

bool kraxmlHasNameForClass(const Class& cls)
{
    return registeredNameForClass(cls) != nullptr;
}

const char* p_kraxmlNameForClass(const Class& cls)
{
    if (const char* name = registeredNameForClass(cls))
        return name;
    KRU_CASSERT(false, "**ERROR**, no xml element name registered for %@, using class name instead.", cls.name());
    const std::string className = cls.name().toStdString();
    Registry& r = registry();
    auto it = r.fallbackNames.find(className);
    if (it == r.fallbackNames.end())
        it = r.fallbackNames.insert(className).first;
    return it->c_str();
}

const char* kraxmlDowngradeNameForClass(const Class& cls, KRAVersion version)
{
    Registry& r = registry();
    auto it = r.downgrades.find(&cls);
    if (it == r.downgrades.end() || version >= it->second.version)
        return nullptr;
    return it->second.name;
}

const char* kraxmlNameForClassInVersion(const Class& cls, KRAVersion version)
{
    if (version < KRACurrentArchivedVersions.documentVersion) {
        if (const char* downgrade = kraxmlDowngradeNameForClass(cls, version))
            return downgrade;
    }
    return p_kraxmlNameForClass(cls);
}

const char* kraxmlNameForClass(const Class& cls)
{
    return kraxmlNameForClassInVersion(cls, kraxmlCurrentDocumentArchivingVersion());
}

void kraAddStreamedElementName(const char* name)
{
    if (!name || !KRAArchivingConfiguration::sharedConfiguration().supportsStreamingParse())
        return;
    registry().streamedNames.emplace_back(name);
}

const std::vector<std::string>& kraStreamedElementNames()
{
    return registry().streamedNames;
}

// Node functions

using kraxml_detail::nameOf;
using kraxml_detail::prefixOf;

xmlNodePtr kraAddChild(xmlNodePtr parent, xmlNsPtr ns, const char* name)
{
    xmlNodePtr child = parent && name ? xmlNewChild(parent, ns, BAD_CAST name, nullptr) : nullptr;
    if (!child)
        raiseException(ExceptionName::Generic,
                       formatted("Could not create element %s:%s as a child of element %s:%s", prefixOf(ns),
                                 name ? name : "", prefixOf(parent ? parent->ns : nullptr), nameOf(parent)));
    return child;
}

void kraSetProp(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value)
{
    xmlAttrPtr attribute = node && name ? xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST(value ? value : "")) : nullptr;
    if (!attribute)
        raiseException(ExceptionName::Generic,
                       formatted("Could not create attribute %s:%s on element %s:%s", prefixOf(ns), name ? name : "",
                                 prefixOf(node ? node->ns : nullptr), nameOf(node)));
}

xmlNodePtr kraxmlNewNsChildNode(xmlNodePtr parent, xmlNsPtr ns, const QString& name)
{
    if (!parent || name.isEmpty())
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    return xmlNewChild(parent, ns, BAD_CAST utf8.constData(), nullptr);
}

xmlNodePtr kraxmlNewNsChildNodeOrRaise(xmlNodePtr parent, xmlNsPtr ns, const QString& name)
{
    xmlNodePtr child = kraxmlNewNsChildNode(parent, ns, name);
    if (!child)
        raiseException(ExceptionName::Generic,
                       formatted("Could not create node of name %@ in namespace %p as child of node %p", name,
                                 static_cast<const void*>(ns), static_cast<const void*>(parent)));
    return child;
}

void kraxmlSetKRClassOnNodeOrRaise(xmlNodePtr node, const Object* object)
{
    if (!object) {
        KRULog(10, "kraxmlSetKRClassOnNode() called with nil object");
        return;
    }
    const KRAXMLCoding* coding = kraxmlCodingOf(object);
    const Class* ancestor = coding ? coding->krClassAncestor() : &kraClassForCoder(*object);
    if (!ancestor)
        return;
    if (!node) {
        KRULog(1, "kraxmlSetKRClassOnNode() called with NULL node");
        return;
    }
    const char* value = ancestor->isSubclassOf(Null::staticClass()) ? "" : kraxmlNameForClass(*ancestor);
    if (!xmlSetNsProp(node, KRANamespace, BAD_CAST KRAKRClassAttribute, BAD_CAST value))
        raiseException(ExceptionName::Generic, formatted("kraxmlSetKRClassOnNodeOrRaise(%s, %@) failed to set property.",
                                                         nameOf(node), ancestor->name()));
}

bool kraxmlOkToSkipNode(xmlNodePtr node)
{
    if (!node)
        return false;
    if (xmlChar* krclass = xmlGetNsProp(node, BAD_CAST KRAKRClassAttribute, BAD_CAST KRANamespaceURI)) {
        const bool empty = krclass[0] == 0;
        xmlFree(krclass);
        if (empty)
            return true;
    }
    return KRAXMLUnarchiver::isClassDeprecated(nameOf(node));
}
