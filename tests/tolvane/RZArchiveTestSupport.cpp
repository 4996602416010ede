#include "RZArchiveTestSupport.h"

#include "RZArchiveNamespaces.h"

#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

namespace archivetest {

QByteArray archiveAsRoot(Object& root, const char* elementName, bool formatted,
                         const std::function<void(KRAXMLArchiver&)>& prepare)
{
    // The path is never written to: the text is taken from the archiver's tree.
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.sites2"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    if (prepare)
        prepare(*archiver);
    archiver->encodeObjectAsRootNodeNamed(&root, elementName, RZNamespace());
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, formatted);
    QByteArray answer(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return answer;
}

TextUnarchiver::~TextUnarchiver()
{
    // The unarchivers read from the trees, so they go first.
    m_unarchivers.clear();
    for (xmlDocPtr doc : m_docs)
        xmlFreeDoc(doc);
}

KRAXMLUnarchiver* TextUnarchiver::open(const QByteArray& text)
{
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_TRUE(doc) << text.toStdString();
    if (!doc)
        return nullptr;
    m_docs.push_back(doc);
    m_unarchivers.push_back(KRAXMLUnarchiver::create(m_folder.path(), doc));
    return m_unarchivers.back().get();
}

} // namespace archivetest
