#pragma once

// Small site documents for the tests of sites and collections: a document model with an undo
// manager and an ordered list of sites, a site whose publish target records published versions,
// the archive round trip through XML text, and a credential store of the test's own.

#include "RZDocumentModel.h"
#include "RZSiteModel.h"

#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"

#include <QByteArray>
#include <QHash>

#include <vector>

class KRUUndoManager;

namespace sitetest {

/// Runs the archiving set-up and registers the program's element names once.
void ensureArchiving();

/// The root of a test tree: keeps its children in order, gives them an undo manager (no grouping
/// by event: tests open the groups) and counts what the tree reports to it.
class SiteTestDocument : public RZDocumentModel {
    TV_OBJECT(SiteTestDocument)
public:
    static Ref<SiteTestDocument> make();

    std::uint32_t countOfNodes() const override { return std::uint32_t(m_children.size()); }
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override { return m_children; }
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    /// Appends the node and tells its subtree that it joined the document.
    void adopt(Ref<RZNodeModel> node);

    KRUUndoManager& undo() const { return *m_undoManager; }
    void editVersionsWereUpdated() override { ++editVersionUpdates; }
    void unreadCommentCountChanged() override { ++unreadCommentChanges; }

    int editVersionUpdates = 0;
    int unreadCommentChanges = 0;

protected:
    SiteTestDocument();
    ~SiteTestDocument() override;

private:
    Ref<KRUUndoManager> m_undoManager;
    std::vector<Ref<RZNodeModel>> m_children;
};

/// A site whose publish target answers the versions the test recorded.
class RecordingSite : public RZSiteModel {
    TV_OBJECT(RecordingSite)
public:
    static Ref<RecordingSite> make(const QString& name);

    std::uint32_t publishedVersionForFolderWithGUID(const QString& guid) const override
    {
        return m_published.value(guid, 0);
    }
    void recordPublishedVersion(const QString& guid, std::uint32_t version) { m_published[guid] = version; }

protected:
    explicit RecordingSite(const QString& name) : RZSiteModel(name) {}
    ~RecordingSite() override = default;

private:
    QHash<QString, std::uint32_t> m_published;
};

/// The undo groups of a test, as the events of the program would open and close them: one group
/// is open from the start, `next` closes it and opens the next step's, `undo` and `redo` close the
/// open one first. A change after `undo` or `redo` needs `next`.
class UndoSteps {
public:
    explicit UndoSteps(UndoManager& manager);
    ~UndoSteps() { close(); }
    UndoSteps(const UndoSteps&) = delete;
    UndoSteps& operator=(const UndoSteps&) = delete;

    void next();
    void close();
    void undo();
    void redo();

private:
    UndoManager& m_manager;
    bool m_open = false;
};

/// The object written as the root element of a document, as XML text.
QByteArray archive(Object* root, const char* elementName);
/// The object read back from the root element of the text; null when it yields nothing.
Ref<Object> unarchive(const QByteArray& xml);

/// Puts a store of the test's own in place of the user's for its lifetime.
class ScopedCredentialStore {
public:
    explicit ScopedCredentialStore(Ref<CredentialStore> store = InMemoryCredentialStore::create());
    ~ScopedCredentialStore();
    ScopedCredentialStore(const ScopedCredentialStore&) = delete;
    ScopedCredentialStore& operator=(const ScopedCredentialStore&) = delete;

    CredentialStore& store() const { return *m_store; }

private:
    Ref<CredentialStore> m_store;
    Ref<CredentialStore> m_previous;
};

/// A store without a secret service: every operation fails with `NotAvailable`.
class UnavailableCredentialStore : public CredentialStore {
    TV_OBJECT(UnavailableCredentialStore)
public:
    static Ref<UnavailableCredentialStore> make();

    int findGenericItem(const QByteArray&, Ref<CredentialItem>*) override { return NotAvailable; }
    int addGenericItem(const Attributes&, const QByteArray&) override { return NotAvailable; }
    int modifyItem(CredentialItem&, const Attributes&, const QByteArray&) override { return NotAvailable; }
    int copyContent(CredentialItem&, QByteArray*, QByteArray*) override { return NotAvailable; }
    int deleteItem(CredentialItem&) override { return NotAvailable; }

protected:
    UnavailableCredentialStore() = default;
    ~UnavailableCredentialStore() override = default;
};

} // namespace sitetest
