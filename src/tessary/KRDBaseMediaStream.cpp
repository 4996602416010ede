#include "KRDBaseMediaStream.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Set.h"
#include "String.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRDBaseMediaStream, Object)

KRDBaseMediaStream::~KRDBaseMediaStream() = default;

void KRDBaseMediaStream::setStylesheet(KRSStylesheet* stylesheet)
{
    mStylesheet = Ref<KRSStylesheet>::retain(stylesheet);
}

Ref<Set> KRDBaseMediaStream::pProperties() const
{
    return Set::make();
}

Ref<Dictionary> KRDBaseMediaStream::pDefaultPropertyValues() const
{
    return Dictionary::make();
}

Ref<Set> KRDBaseMediaStream::inspectableProperties() const
{
    return pProperties();
}

Ref<Set> KRDBaseMediaStream::mutableProperties() const
{
    return pProperties();
}

void KRDBaseMediaStream::pInitProperties()
{
    const Ref<Dictionary> defaults = pDefaultPropertyValues();
    if (!mProperties) {
        mProperties = objectCast<MutableDictionary>(defaults->mutableCopy());
        return;
    }
    // Values read from an archive are kept; keys a stored stream did not know get their default.
    for (Object* key : *pProperties()) {
        if (mProperties->objectForKey(key))
            continue;
        if (const Ref<Object> value = defaults->objectForKey(key))
            mProperties->setObject(value, Ref<Object>::retain(key));
    }
}

Ref<Object> KRDBaseMediaStream::valueForProperty(const QString& key) const
{
    if (!inspectableProperties()->containsObject(String::make(key).get()))
        KRU_FAIL("cannot inspect property %@", key);
    const Ref<Object> value = mProperties ? mProperties->objectForKey(key) : nullptr;
    if (!value)
        KRU_FAIL("missing value for %@", key);
    return value;
}

void KRDBaseMediaStream::setValueForProperty(Ref<Object> value, const QString& key)
{
    if (!mutableProperties()->containsObject(String::make(key).get()))
        KRU_FAIL("cannot mutate property %@", key);
    if (!mProperties)
        mProperties = MutableDictionary::make();
    if (value)
        mProperties->setObject(std::move(value), key);
    else
        mProperties->removeObjectForKey(key);
}

void KRDBaseMediaStream::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    archiver.encodeObjectAsChildOf(mStylesheet.get(), node, KeyrackNamespace);
    if (mProperties)
        archiver.encodeObjectAsChildOf(mProperties.get(), node, "properties", KeyrackNamespace);
}

Ref<Object> KRDBaseMediaStream::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    const char* sheetName = kraxmlNameForClass(KRSStylesheet::staticClass());
    Ref<KRSStylesheet> sheet;
    xmlNodePtr propertiesNode = nullptr;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (!sheet && sheetName && kraxmlNameIsSameOrRefVariant(name, sheetName)) {
            const Class* cls = kraxmlClassForName(name);
            if (cls && cls->isSubclassOf(KRSStylesheet::staticClass()))
                sheet = objectCast<KRSStylesheet>(unarchiver.createObjectOfClass(cls, child));
            if (!sheet)
                break;
        } else if (!propertiesNode && xmlStrcmp(child->name, BAD_CAST "properties") == 0) {
            propertiesNode = child;
        }
    }
    if (!sheet) {
        KRULog(10, "couldn't unarchive stylesheet for media stream, returning nil");
        return nullptr;
    }
    mStylesheet = sheet;
    if (propertiesNode) {
        const Ref<Dictionary> stored
            = objectCast<Dictionary>(unarchiver.createObjectOfClass(&Dictionary::staticClass(), propertiesNode));
        if (stored)
            mProperties = objectCast<MutableDictionary>(stored->mutableCopy());
    }
    pInitProperties();
    return Ref<Object>::retain(this);
}
