#include "ValueFormsTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLCoding.h"
#include "KRArchivingUtils.h"
#include "KRAXMLSerialization.h"

#include "NSDateStandIn.h"

#include "Array.h"
#include "CalendarDate.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <mutex>

namespace coffertest {

void ensureValueNames()
{
    ensureArchiving();
    static std::once_flag once;
    std::call_once(once, [] {
        if (!kraxmlClassForName("array"))
            kraxmlRegisterClassNamePair(Array::staticClass(), "array");
        if (!kraxmlClassForName("number"))
            kraxmlRegisterClassNamePair(Number::staticClass(), "number");
        if (!kraxmlClassForName("string"))
            kraxmlRegisterClassNamePair(String::staticClass(), "string");
        if (!kraxmlClassForName("date")) {
            kraxmlRegisterClassToNameMapping(Date::staticClass(), "date");
            kraxmlRegisterClassToNameMapping(CalendarDate::staticClass(), "date");
            kraxmlRegisterNameToClassMapping("date", NSDateStandIn::staticClass());
        }
    });
}

ValueForms::ValueForms()
{
    ensureValueNames();
}

QByteArray ValueForms::write(Object* value, KRAArchivedVersions versions)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), versions,
                                                          KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(value, "document", KeyrackNamespace);
    m_lastErrors = archiver->errors();
    QByteArray text = serialize(archiver->xmlDocument(), false);
    const QByteArray versionText = "kr:version=\"" + QByteArray::number(qulonglong(versions.documentVersion)) + "\"";
    const qsizetype at = text.indexOf(versionText);
    EXPECT_GE(at, 0) << text.constData();
    text = text.mid(at + versionText.size());
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

KRAXMLUnarchiver& ValueForms::prepare(const QByteArray& rest)
{
    m_document = parse(rootStart() + rest);
    m_unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/values"), m_document->doc);
    return *m_unarchiver;
}

Ref<Object> ValueForms::readPrepared(const Class* cls)
{
    return m_unarchiver->createObjectOfClass(cls, m_unarchiver->rootNode());
}

Ref<Object> ValueForms::read(const QByteArray& rest, const Class* cls)
{
    prepare(rest);
    return readPrepared(cls);
}

Ref<Object> ValueForms::roundTrip(Object* value)
{
    const QByteArray text = write(value);
    return read(text, kraxmlClassForName(kraxmlNameForClass(kraClassForCoder(*value))));
}

} // namespace coffertest
