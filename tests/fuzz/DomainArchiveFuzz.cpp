// A site document's index as the domain model reads it. Whatever is read keeps its links whole
// (every site has the model as parent), names no package folder outside the package (every GUID
// is a 36-character UUID), and writes again.

#include "SiteArchiveFuzzSupport.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"
#include "RZDomainModel.h"
#include "RZSiteModel.h"

#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "CredentialStore.h"
#include "Dictionary.h"
#include "Exception.h"
#include "InMemoryCredentialStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureSiteArchiving();
    // A moved visitor password must not reach the user's real credential store.
    CredentialStore::setDefaultStore(InMemoryCredentialStore::create());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<RZDomainModel> model = RZDomainModel::defaultModel();
        try {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
            model->readFromXMLUnarchiver(*unarchiver, root);
        } catch (const Exception& exception) {
            // Only a missing domain element stops the read.
            TOLVANE_FUZZ_CHECK(exception.name() == RZReadFailedException);
            return;
        }
        for (const Ref<RZSiteModel>& site : model->sites())
            TOLVANE_FUZZ_CHECK(site->parentNode() == model.get());
        model->forEachNodeInSubtree([](RZNodeModel& node) { TOLVANE_FUZZ_CHECK(node.GUID().size() == 36); });
        model->buildGUIDtoNodeMap();
        tolvanefuzz::writeAsRoot(model.get(), "document", RZNamespace());
    });
    return 0;
}
