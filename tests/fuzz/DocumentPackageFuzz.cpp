// A site document package opened as the document opens it: the input is its index file. Every
// read answers one of its three results, collects only errors, and a read model keeps its links
// whole.

#include "SiteArchiveFuzzSupport.h"

#include "RZDomainModel.h"
#include "RZDomainUnarchiverDOM.h"
#include "RZSiteModel.h"

#include "KRAError.h"
#include "KREDataManager.h"

#include "Array.h"
#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureSiteArchiving();
    // A moved visitor password must not reach the user's real credential store.
    CredentialStore::setDefaultStore(InMemoryCredentialStore::create());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Domain.sites2"));
    QDir(package).removeRecursively();
    QDir().mkpath(package);
    {
        QFile index(package + QStringLiteral("/index.xml"));
        if (!index.open(QIODevice::WriteOnly))
            return 0;
        index.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const Ref<RZDomainUnarchiverDOM> reader = RZDomainUnarchiverDOM::create();
    const Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    const RZDomainUnarchiverDOM::ReadResult result =
        reader->readFile(package, false, *model, KREDataManager::create().get(), nullptr, false);
    TOLVANE_FUZZ_CHECK(result == RZDomainUnarchiverDOM::Read || result == RZDomainUnarchiverDOM::Failed
                       || result == RZDomainUnarchiverDOM::PreviousVersion);
    if (const Ref<Array> errors = reader->errors()) {
        for (const Ref<Object>& error : *errors)
            TOLVANE_FUZZ_CHECK(objectCast<KRAError>(error.get()) != nullptr);
    }
    if (result != RZDomainUnarchiverDOM::Failed) {
        for (const Ref<RZSiteModel>& site : model->sites())
            TOLVANE_FUZZ_CHECK(site->parentNode() == model.get());
        TOLVANE_FUZZ_CHECK(model->xmlVersionHistory() != nullptr);
    }
    return 0;
}
