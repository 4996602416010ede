#include "InMemoryCredentialStore.h"

#include "CredentialItem.h"

TV_DEFINE_CLASS(InMemoryCredentialStore, CredentialStore)

namespace {
/// Names an entry by an identifier that is never reused, so a handle to a deleted item stays dead.
class InMemoryItem : public CredentialItem {
public:
    InMemoryItem(const void* store, quint64 id) : store(store), id(id) {}
    const void* store;
    quint64 id;
};
} // namespace

Ref<InMemoryCredentialStore> InMemoryCredentialStore::create()
{
    return Ref<InMemoryCredentialStore>::adopt(new InMemoryCredentialStore);
}

InMemoryCredentialStore::Entry* InMemoryCredentialStore::entryFor(CredentialItem& item)
{
    auto* handle = dynamic_cast<InMemoryItem*>(&item);
    if (!handle || handle->store != this)
        return nullptr;
    for (Entry& entry : m_entries) {
        if (entry.id == handle->id)
            return &entry;
    }
    return nullptr;
}

int InMemoryCredentialStore::findGenericItem(const QByteArray& generic, Ref<CredentialItem>* item)
{
    if (item)
        *item = nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.attributes.generic == generic) {
            if (item)
                *item = makeRef<InMemoryItem>(this, entry.id);
            return Success;
        }
    }
    return ItemNotFound;
}

bool InMemoryCredentialStore::holdsServiceAndAccount(const Attributes& attributes, quint64 exceptId) const
{
    for (const Entry& entry : m_entries) {
        if (entry.id != exceptId && entry.attributes.service == attributes.service
            && entry.attributes.account == attributes.account)
            return true;
    }
    return false;
}

int InMemoryCredentialStore::addGenericItem(const Attributes& attributes, const QByteArray& secret)
{
    if (holdsServiceAndAccount(attributes, 0))
        return DuplicateItem;
    m_entries.push_back(Entry{m_nextId++, attributes, secret});
    return Success;
}

int InMemoryCredentialStore::modifyItem(CredentialItem& item, const Attributes& attributes, const QByteArray& secret)
{
    Entry* entry = entryFor(item);
    if (!entry)
        return ItemNotFound;
    if (holdsServiceAndAccount(attributes, entry->id))
        return DuplicateItem;
    entry->attributes = attributes;
    entry->secret = secret;
    return Success;
}

int InMemoryCredentialStore::copyContent(CredentialItem& item, QByteArray* secret, QByteArray* account)
{
    Entry* entry = entryFor(item);
    if (!entry)
        return ItemNotFound;
    if (secret)
        *secret = entry->secret;
    if (account)
        *account = entry->attributes.account;
    return Success;
}

int InMemoryCredentialStore::deleteItem(CredentialItem& item)
{
    Entry* entry = entryFor(item);
    if (!entry)
        return ItemNotFound;
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
    return Success;
}
