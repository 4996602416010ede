#pragma once

#include "CredentialStore.h"

#include <vector>

/// A credential store that keeps its items in this process only, for tests: it behaves as the
/// secret service does (first match wins, vanished items report `ItemNotFound`) and forgets
/// everything when it goes.
class InMemoryCredentialStore : public CredentialStore {
    TV_OBJECT(InMemoryCredentialStore)
public:
    static Ref<InMemoryCredentialStore> create();

    int findGenericItem(const QByteArray& generic, Ref<CredentialItem>* item) override;
    int addGenericItem(const Attributes& attributes, const QByteArray& secret) override;
    int modifyItem(CredentialItem& item, const Attributes& attributes, const QByteArray& secret) override;
    int copyContent(CredentialItem& item, QByteArray* secret, QByteArray* account) override;
    int deleteItem(CredentialItem& item) override;

    /// The number of items held.
    int count() const { return int(m_entries.size()); }
    /// The attributes of the item at that index, in the order items were added.
    const Attributes& attributesAt(int index) const { return m_entries.at(index).attributes; }

private:
    InMemoryCredentialStore() = default;
    struct Entry {
        quint64 id;
        Attributes attributes;
        QByteArray secret;
    };
    Entry* entryFor(CredentialItem& item);
    /// Whether an item other than the one with `exceptId` has the service and account.
    bool holdsServiceAndAccount(const Attributes& attributes, quint64 exceptId) const;

    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};
