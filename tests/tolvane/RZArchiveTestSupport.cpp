#include "RZArchiveTestSupport.h"

#include "RZArchiveNamespaces.h"

#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"

#include <libxml/tree.h>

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

} // namespace archivetest
