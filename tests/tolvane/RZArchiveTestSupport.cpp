#include "RZArchiveTestSupport.h"

#include "RZArchiveNamespaces.h"

#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLBundleArchiver.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include <QTemporaryDir>

#include <libxml/parser.h>

#include <gtest/gtest.h>

namespace archivetest {

QByteArray archiveAsRoot(Object& root, const char* elementName, bool formatted,
                         const std::function<void(KRAXMLArchiver&)>& prepare)
{
    // The text is taken from the archiver's tree; what goes to files of their own (the pages'
    // contents) goes to a folder of the call's own, as a save's bundle archiver writes it.
    QTemporaryDir package;
    Ref<KRAXMLArchiver> archiver = KRAXMLBundleArchiver::create(package.filePath(QStringLiteral("Doc.sites2")),
                                                                KRACurrentArchivedVersions, nullptr, KRASaveAsType);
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
