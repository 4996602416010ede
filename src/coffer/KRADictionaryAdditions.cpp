#include "KRADictionaryAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include "KRUAssert.h"
#include "KRUPointerKeyDictionary.h"
#include "KRURetainedPointerKeyDictionary.h"

#include "Exception.h"
#include "Format.h"
#include "Log.h"
#include "MutableDictionary.h"

#include <libxml/tree.h>

#include <vector>

namespace {

void setClassOrRaise(xmlNodePtr element, Object* object, const char* message, Object* dictionary)
{
    const char* name = kraxmlNameForClass(kraClassForCoder(*object));
    if (!element || !xmlSetNsProp(element, KRANamespace, BAD_CAST "class", BAD_CAST name))
        raiseException(ExceptionName::Generic,
                       formatted(message, Ref<Object>::retain(object), Ref<Object>::retain(dictionary)));
}

void encodeDictionary(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& dictionary = static_cast<Dictionary&>(self);
    for (const auto& [key, value] : dictionary) {
        KRU_CASSERT(kraxmlConformsToCoding(key), "Key %@ in dictionary %@ didn't implement KRAXMLCoding.",
                    Ref<Object>::retain(key), Ref<Object>::retain(&dictionary));
        KRU_CASSERT(kraxmlConformsToCoding(value.get()), "value %@ in dictionary %@ didn't implement KRAXMLCoding.",
                    value, Ref<Object>::retain(&dictionary));
        xmlNodePtr pair = kraAddChild(node, KRANamespace, "pair");
        xmlNodePtr keyNode = archiver.encodeObjectAsChildOf(key, pair, "key", KRANamespace);
        setClassOrRaise(keyNode, key, "Couldn't set key node class prop for key %@ on dictionary %@", &dictionary);
        xmlNodePtr valueNode = archiver.encodeObjectAsChildOf(value.get(), pair, "value", KRANamespace);
        setClassOrRaise(valueNode, value.get(), "Couldn't set value node class prop for value %@ on dictionary %@",
                        &dictionary);
    }
}

/// The class named by the element's kra:class; null without the attribute.
const Class* classOfEntry(xmlNodePtr element)
{
    const QByteArray name = kra_values::attribute(element, KRANamespace, "class");
    return name.isNull() ? nullptr : kraxmlClassForName(name.constData());
}

Ref<Object> initDictionary(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    // Keys are told apart by identity while reading: two pairs name the same key only when they
    // refer to the same object.
    std::vector<KeyValue> entries;
    try {
        for (xmlNodePtr pair = node->children; pair; pair = pair->next) {
            if (pair->type != XML_ELEMENT_NODE || !xmlStrEqual(pair->name, BAD_CAST "pair") || !pair->ns
                || !xmlStrEqual(pair->ns->href, KRANamespace->href))
                continue;
            xmlNodePtr keyNode = kraxmlFirstChildNsNamed(pair, KRANamespace, "key");
            if (!keyNode)
                raiseException(ExceptionName::Generic,
                               formatted("No key node in pair (%p)", static_cast<const void*>(pair)));
            xmlNodePtr valueNode = kraxmlFirstChildNsNamed(pair, KRANamespace, "value");
            if (!valueNode)
                raiseException(ExceptionName::Generic,
                               formatted("No value node in pair (%p)", static_cast<const void*>(pair)));
            const Class* keyClass = classOfEntry(keyNode);
            Ref<Object> key = unarchiver.createObjectOfClass(keyClass, keyNode);
            const QByteArray valueClassName = kra_values::attribute(valueNode, KRANamespace, "class");
            if (valueClassName.isNull())
                continue;
            Ref<Object> value = unarchiver.createObjectOfClass(kraxmlClassForName(valueClassName.constData()),
                                                               valueNode);
            if (!value || !key)
                continue;
            bool replaced = false;
            for (KeyValue& entry : entries) {
                if (entry.key == key) {
                    entry.value = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                entries.emplace_back(std::move(key), std::move(value));
        }
        if (objectCast<KRUPointerKeyDictionary>(&self)) {
            // Keys compare by identity as before, but a key read from the archive (a string, a
            // number) belongs to nobody else: the dictionary read back holds it, or it would
            // be freed as soon as reading ends.
            Ref<KRUPointerKeyDictionary> result = KRURetainedPointerKeyDictionary::make();
            for (KeyValue& entry : entries)
                result->setObject(std::move(entry.value), std::move(entry.key));
            return result;
        }
        if (objectCast<MutableDictionary>(&self))
            return MutableDictionary::make(entries);
        return Dictionary::make(entries);
    } catch (const Exception& exception) {
        logString(formatted("Got exception %@ trying to initialize NSDictionary from node %p, returning nil",
                          exception.reason(), static_cast<const void*>(node)));
        return nullptr;
    }
}

} // namespace

void kraRegisterDictionaryCoding()
{
    kra_values::registerCoding(Dictionary::staticClass(), encodeDictionary, initDictionary,
                               [] { return Ref<Object>(Dictionary::make()); });
    kra_values::registerCoding(MutableDictionary::staticClass(), encodeDictionary, initDictionary,
                               [] { return Ref<Object>(MutableDictionary::make()); });
    kra_values::registerCoding(KRUPointerKeyDictionary::staticClass(), encodeDictionary, initDictionary,
                               [] { return Ref<Object>(KRUPointerKeyDictionary::make()); });
}
