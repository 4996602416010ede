// The picture fills, filtered images and filter infos of drawables' styles as a document holds
// them ("textured-fill", "filtered-image", "ixlume-filter-info"): each element under the root is
// read as the class its name is registered for. Whatever is read must describe, copy and compare
// itself and write again; a fill read always has a technique it can write.

#include "TextArchiveFuzzSupport.h"

#include "KRDArchiving.h"
#include "KRDTexturedImageFill.h"

#include "KRWPArchivingAdditions.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"

#include <libxml/tree.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureTextArchiving();
    KRDInitArchivingClassToElementNameMappings(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        tolvanefuzz::forEachChildElement(root, [&](xmlNodePtr child) {
            const Ref<Object> value = unarchiver->createObjectFromNode(child);
            if (!value)
                return;
            if (auto* fill = objectCast<KRDTexturedImageFill>(value.get())) {
                TOLVANE_FUZZ_CHECK(fill->fillTechnique() >= KRDTexturedImageFillNatural
                                   && fill->fillTechnique() <= KRDTexturedImageFillFit);
                TOLVANE_FUZZ_CHECK(fill->filteredImage());
            }
            value->description();
            const Ref<Object> copy = value->copy();
            if (copy)
                TOLVANE_FUZZ_CHECK(copy->isEqual(value.get()));
            value->hash();
            tolvanefuzz::writeAsRoot(value.get(), "document", KeyrackNamespace, tolvanefuzz::unusedPackagePath());
        });
        unarchiver->errors();
    });
    return 0;
}
