// A page style, a navigation bar style or a tagged drawable's attributes as a page's stylesheet
// holds them. Attributes that were read write again and read back equal; a page style converts
// every layer index without leaving the five layers; a bar style accepts its own values or
// refuses them without harm; whatever is read writes again.

#include "XmlFuzzSupport.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"
#include "RZNavigationBarStyle.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"

#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"

#include <libxml/tree.h>

namespace {

void checkPageStyle(const RZPageStyle& style)
{
    for (std::uint32_t index = 0; index <= 5; ++index) {
        const std::uint32_t actual = style.convertLogicalToActualLayerIndex(index);
        TOLVANE_FUZZ_CHECK(actual <= 4 || actual == RZLayerIndexNotFound);
        const std::uint32_t logical = style.convertActualToLogicalLayerIndex(index);
        TOLVANE_FUZZ_CHECK(logical <= 4 || logical == RZLayerIndexNotFound);
    }
    TOLVANE_FUZZ_CHECK(style.layoutZOrderProperty() != 0);
}

void checkBarStyle(const RZNavigationBarStyle& style)
{
    if (const Ref<Dictionary> own = style.overridePropertyMap()) {
        for (const auto& [key, value] : *own)
            style.validateValue(value.get(), key->description());
    }
}

/// Written and read again, the attributes are the same.
void checkAttributes(RZPageTaggedDrawableAttributes& attributes)
{
    const Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(&attributes, "drawable-attributes", RZNamespace());
    const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), archiver->xmlDocument());
    const Ref<Object> again = unarchiver->createObjectOfClass(&RZPageTaggedDrawableAttributes::staticClass(),
                                                              xmlDocGetRootElement(archiver->xmlDocument()));
    TOLVANE_FUZZ_CHECK(again && again->isEqual(&attributes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRWPInitArchivingClassToElementNameMappings();
    KRAppInitArchivingClassToElementNameMappings();
    RZInitArchivingClassToElementNameMappings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        Ref<Object> read;
        {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
            read = unarchiver->createObjectFromNode(root);
            unarchiver->errors();
        }
        if (auto* attributes = objectCast<RZPageTaggedDrawableAttributes>(read.get()))
            checkAttributes(*attributes);
        else if (auto* pageStyle = objectCast<RZPageStyle>(read.get()))
            checkPageStyle(*pageStyle);
        else if (auto* barStyle = objectCast<RZNavigationBarStyle>(read.get()))
            checkBarStyle(*barStyle);
        else
            return;
        const Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver->encodeObjectAsRootNodeNamed(read.get(), reinterpret_cast<const char*>(root->name), RZNamespace());
    });
    return 0;
}
