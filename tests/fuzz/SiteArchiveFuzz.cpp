// A site or a collection as a site document holds it. Whatever is read keeps its links whole
// (every child has its container as parent, every collection its pages), carries no visitor
// password in its metadata, and writes again.

#include "SiteArchiveFuzzSupport.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"
#include "RZCollectionModel.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "CredentialStore.h"
#include "Exception.h"
#include "InMemoryCredentialStore.h"

namespace {

void checkCollection(RZCollectionModel& collection)
{
    for (const Ref<RZPageModel>& page : collection.allPages())
        TOLVANE_FUZZ_CHECK(page->parentNode() == &collection);
    for (const Ref<RZPageModel>& page : collection.seriesPages())
        TOLVANE_FUZZ_CHECK(collection.isSeriesPage(page.get()));
    TOLVANE_FUZZ_CHECK(collection.countOfNodes() == collection.allPages().size());
}

void checkSite(RZSiteModel& site)
{
    TOLVANE_FUZZ_CHECK(!site.metadataForKey(RZSitePassword));
    for (const Ref<RZNodeModel>& child : site.nodes()) {
        TOLVANE_FUZZ_CHECK(child->parentNode() == &site);
        if (RZCollectionModel* collection = child->asCollectionModel())
            checkCollection(*collection);
    }
    site.allPages();
    site.pCalculatePublishTargetString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureSiteArchiving();
    // Plain collections have no element name of their own; the blogs and media collections that
    // derive from them read through the same code.
    kraxmlRegisterClassNamePair(RZCollectionModel::staticClass(), "fuzz-collection");
    // A moved visitor password must not reach the user's real credential store.
    CredentialStore::setDefaultStore(InMemoryCredentialStore::create());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<Object> read = tolvanefuzz::readObjectAlone(doc, root);
        if (auto* site = objectCast<RZSiteModel>(read.get()))
            checkSite(*site);
        else if (auto* collection = objectCast<RZCollectionModel>(read.get()))
            checkCollection(*collection);
        else
            return;
        tolvanefuzz::writeAsRoot(read.get(), reinterpret_cast<const char*>(root->name), RZNamespace());
    });
    return 0;
}
