// A site-tree node as a document stores it: its name and metadata, read with the node class of
// the program's tests. Whatever GUID and published path component the document holds, the node
// that is read must name package files and published files inside their folders.

#include "ArchiveFuzzSupport.h"

#include "RZNodeTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLUnarchiver.h"
#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "UndoManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureArchiving();
    KRWPInitArchivingClassToElementNameMappings();
    KRAppInitArchivingClassToElementNameMappings();
    nodetest::TestNode::installFactory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<Object> read = tolvanefuzz::readObjectAlone(doc, &nodetest::TestNode::staticClass(), root);
        auto* node = objectCast<nodetest::TestNode>(read.get());
        if (!node)
            return;
        // A node read without a GUID gets one when it is first asked for it.
        TOLVANE_FUZZ_CHECK(node->GUID().isNull() || nodetest::isUUIDText(node->GUID()));
        TOLVANE_FUZZ_CHECK(!node->pathRelativeToParent().contains(u'/'));
        // Published as a page of a site, the component stays a file name inside the site folder.
        Ref<nodetest::TestNode> site = nodetest::TestNode::site(QStringLiteral("Site"));
        Ref<nodetest::TestNode> page = nodetest::TestNode::page(node->name());
        page->metadata().setDictionary(node->metadata());
        site->append(page);
        const QString component = page->publishedSubpath();
        TOLVANE_FUZZ_CHECK(!component.contains(u'/') && !component.contains(u'\\') && component != QLatin1String(".."));
    });
    UndoManager::endTopLevelGroupings();
    return 0;
}
