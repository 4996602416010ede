#include "ScrivelArchiveSupport.h"

#include "KRWPArchivingAdditions.h"

#include "KRRArchiving.h"
#include "KRRImageBinary.h"

#include "KRSArchiving.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "TestSupport.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

namespace scriveltest {

void ensureTextArchiving()
{
    static const bool ready = [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        KRSInitArchivingClassToElementNameMappings();
        KRRInitArchivingClassToElementNameMappings(false);
        KRWPInitArchivingClassToElementNameMappings();
        // The drawable model names the pictures of picture labels in the program.
        if (!kraxmlClassForName("binary"))
            kraxmlRegisterClassNamePair(KRRImageBinary::staticClass(), "binary");
        return true;
    }();
    (void)ready;
}

struct ValueDocument::State {
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    xmlDocPtr doc = nullptr;
    Ref<KRAXMLUnarchiver> unarchiver;
};

ValueDocument::ValueDocument() : m_state(new State)
{
    ensureTextArchiving();
}

ValueDocument::~ValueDocument()
{
    m_state->unarchiver = nullptr;
    if (m_state->doc)
        xmlFreeDoc(m_state->doc);
    delete m_state;
}

QByteArray ValueDocument::write(Object* value)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(value, "document", KeyrackNamespace);
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

QByteArray ValueDocument::wrap(const QByteArray& attributesAndContent)
{
    return "<?xml version=\"1.0\"?>\n<kr:document xmlns:kra=\"" + QByteArray(KRANamespaceURI) + "\" xmlns:kr=\""
        + QByteArray(KeyrackNamespaceURI) + "\" kr:version=\"92008102400\" kra:ID=\"value-1\" " + attributesAndContent
        + "</kr:document>";
}

Ref<Object> ValueDocument::read(const QByteArray& text, const Class& cls)
{
    m_state->unarchiver = nullptr;
    if (m_state->doc)
        xmlFreeDoc(m_state->doc);
    m_state->doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_TRUE(m_state->doc) << text.constData();
    if (!m_state->doc)
        return nullptr;
    m_state->unarchiver = KRAXMLUnarchiver::create(QString(), m_state->doc);
    return m_state->unarchiver->createObjectOfClass(&cls, xmlDocGetRootElement(m_state->doc));
}

Ref<Object> ValueDocument::roundTrip(Object* value)
{
    return read(write(value), value->objectClass());
}

int ValueDocument::assertionCount() const
{
    int count = 0;
    for (const QString& line : m_state->log.lines())
        count += line.contains(QStringLiteral("Assertion failure")) ? 1 : 0;
    return count;
}

} // namespace scriveltest
