#include "KRUConditionalNumberFormatKRAAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUConditionalNumberFormat.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"
#include "KRUPair.h"

#include "Exception.h"
#include "MutableArray.h"

namespace {

void encodeChild(KRAXMLArchiver& archiver, Object* object, xmlNodePtr node, const char* name, const char* failure)
{
    if (!object || !archiver.encodeObjectAsChildOf(object, node, name, KeyrackNamespace))
        raiseException(ExceptionName::Generic, QString::fromUtf8(failure));
}

void encodeConditionalFormat(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& format = static_cast<KRUConditionalNumberFormat&>(self);
    Ref<MutableArray> conditions = MutableArray::make();
    Ref<MutableArray> formats = MutableArray::make();
    for (std::uint8_t i = 0; i < format.conditionCount(); ++i) {
        conditions->addObject(format.conditionAtIndex(i));
        formats->addObject(format.formatAtIndex(i));
    }
    encodeChild(archiver, conditions.get(), node, "conditions", "Couldn't set conditional number format conditions.");
    encodeChild(archiver, formats.get(), node, "formats", "Couldn't set conditional number format formats.");
    encodeChild(archiver, format.defaultFormat(), node, "default-format",
                "Couldn't set conditional number format default format.");
    const QString name = format.formatName();
    if (!kraxmlSetNSStringNsProp(node, KeyrackNamespace, "format-name", name.isNull() ? QStringLiteral("") : name))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set conditional number format name."));
}

/// The array of the child; `ok` false when the child exists but gives no array.
Ref<Array> readArray(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, const char* name, const char* failure, bool* ok)
{
    *ok = true;
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, name);
    if (!child) {
        KRULog(1, "%s", failure);
        return nullptr;
    }
    Ref<Array> array = objectCast<Array>(unarchiver.createObjectOfClass(&MutableArray::staticClass(), child));
    if (!array) {
        KRULog(1, "%s", failure);
        *ok = false;
    }
    return array;
}

Ref<Object> initConditionalFormat(Object&, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    bool ok = true;
    Ref<Array> conditions =
        readArray(unarchiver, node, "conditions", "Could not unarchive conditional number format conditions.", &ok);
    if (!ok)
        return nullptr;
    Ref<Array> formats = readArray(unarchiver, node, "formats", "Could not unarchive conditional number format formats.",
                                   &ok);
    if (!ok)
        return nullptr;
    Ref<KRUNumberFormat> defaultFormat;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "default-format")) {
        defaultFormat = objectCast<KRUNumberFormat>(unarchiver.createObjectOfClass(&KRUNumberFormat::staticClass(), child));
        if (!defaultFormat) {
            KRULog(1, "Could not unarchive conditional number format default format.");
            return nullptr;
        }
    } else {
        KRULog(1, "Could not unarchive conditional number format default format.");
    }
    QString name;
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "format-name", &name);
    return KRUConditionalNumberFormat::create(conditions.get(), formats.get(), std::move(defaultFormat), name);
}

} // namespace

void kraRegisterConditionalNumberFormatCoding()
{
    kra_values::registerCoding(KRUConditionalNumberFormat::staticClass(), encodeConditionalFormat,
                               initConditionalFormat, [] {
                                   return Ref<Object>(
                                       KRUConditionalNumberFormat::create(nullptr, nullptr, KRUNumberFormat::create(), {}));
                               });
}
