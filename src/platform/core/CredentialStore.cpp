#include "CredentialStore.h"

#include "SecretServiceCredentialStore.h"

#include <mutex>

TV_DEFINE_CLASS(CredentialStore, Object)

namespace {
std::mutex& defaultStoreMutex()
{
    static std::mutex mutex;
    return mutex;
}
Ref<CredentialStore>& defaultStoreSlot()
{
    static Ref<CredentialStore> store;
    return store;
}
} // namespace

Ref<CredentialStore> CredentialStore::defaultStore()
{
    std::lock_guard lock(defaultStoreMutex());
    Ref<CredentialStore>& store = defaultStoreSlot();
    if (!store)
        store = SecretServiceCredentialStore::create();
    return store;
}

Ref<CredentialStore> CredentialStore::setDefaultStore(Ref<CredentialStore> store)
{
    std::lock_guard lock(defaultStoreMutex());
    Ref<CredentialStore> previous = std::move(defaultStoreSlot());
    defaultStoreSlot() = std::move(store);
    return previous;
}
