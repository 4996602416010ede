// The path sources of shapes as a document holds them ("bezier-path", "editable-bezier-path",
// "scalar-path", "point-path", "callout2-path"): each element under the root is read as the class
// its name is registered for. Whatever is read must build its outline, copy itself,
// take a new natural size and write again.

#include "XmlFuzzSupport.h"

#include "KRDArchiving.h"
#include "KRDPathSource.h"

#include "KRWPArchivingAdditions.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "BezierPath.h"

#include <libxml/tree.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRSInitArchivingClassToElementNameMappings();
    KRRInitArchivingClassToElementNameMappings(false);
    KRWPInitArchivingClassToElementNameMappings();
    KRDInitArchivingClassToElementNameMappings(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const Ref<KRDPathSource> source = objectCast<KRDPathSource>(unarchiver->createObjectFromNode(child));
            if (!source)
                continue;
            if (Ref<BezierPath> outline = source->path())
                outline->bounds();
            source->isOpen();
            source->isRectangular();
            source->description();
            const Ref<Object> copy = source->copy();
            // A NaN parameter read from a document makes even a faithful copy unequal.
            TOLVANE_FUZZ_CHECK(copy && &copy->objectClass() == &source->objectClass());
            source->setNaturalSize(Size::make(37, 23));
            source->path();
            Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                                  KRACurrentArchivedVersions, KRASaveAsType, 0);
            archiver->encodeObjectAsRootNodeNamed(source.get(), "document", KeyrackNamespace);
        }
        unarchiver->errors();
    });
    return 0;
}
