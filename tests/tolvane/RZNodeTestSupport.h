#pragma once

// Small site trees for the tests of the tree node: containers that keep an ordered child list, a
// document model with an undo manager, and nodes that say which branch of the family they stand
// for (a page, a site, a blog with its entries, a theme document).

#include "RZDocumentModel.h"
#include "RZNodeModel.h"

#include "IndexSet.h"
#include "Set.h"

#include <QHash>
#include <QSet>

#include <initializer_list>
#include <vector>

class KRUUndoManager;

namespace nodetest {

/// Whether the text is a UUID in its 36-character form.
bool isUUIDText(const QString& text);

/// A node standing for one or more branches of the family, with an ordered child list unless it
/// is a leaf. As a site it answers the versions its publish target recorded; as a blog or
/// collection it lists the entries it was told of.
class TestNode : public RZNodeModel {
    TV_OBJECT(TestNode)
public:
    static Ref<TestNode> make(const QString& name, std::initializer_list<NodeFamily> families = {}, bool leaf = false);
    static Ref<TestNode> page(const QString& name) { return make(name, {NodeFamily::Page}, true); }
    static Ref<TestNode> folder(const QString& name) { return make(name, {NodeFamily::Collection}); }
    static Ref<TestNode> site(const QString& name) { return make(name, {NodeFamily::Site}); }
    /// A blog (a collection of exactly the blog class).
    static Ref<TestNode> blog(const QString& name) { return make(name, {NodeFamily::Collection, NodeFamily::Blog}); }
    static void installFactory();

    bool belongsTo(NodeFamily family) const override { return m_families.contains(int(family)); }
    bool isLeaf() const override { return m_leaf; }

    std::uint32_t countOfNodes() const override;
    Ref<Set> children() const override;
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override { return m_children; }
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    RZNodeModel* defaultNode() const override { return m_children.empty() ? nullptr : m_children.front().get(); }

    /// Appends without undo, as a container does while it is read.
    void append(Ref<RZNodeModel> node);
    /// The children's names in order.
    QStringList childNames() const;

    bool isSeriesPage(const RZNodeModel* node) const override { return m_entries.contains(node); }
    void addEntry(Ref<RZNodeModel> node)
    {
        m_entries.insert(node.get());
        append(std::move(node));
    }
    std::uint32_t publishedVersionForFolderWithGUID(const QString& guid) const override
    {
        return m_publishedVersions.value(guid, 0);
    }
    void recordPublishedVersion(const QString& guid, std::uint32_t version) { m_publishedVersions[guid] = version; }

protected:
    explicit TestNode(const QString& name) : RZNodeModel(name) {}
    TestNode() = default;
    ~TestNode() override;

private:
    QSet<int> m_families;
    bool m_leaf = false;
    std::vector<Ref<RZNodeModel>> m_children;
    QSet<const RZNodeModel*> m_entries;
    QHash<QString, std::uint32_t> m_publishedVersions;
};

/// A document model with its own undo manager (no grouping by event: the tests open the groups)
/// and an ordered child list. It counts what the tree reports to its document.
class TestDocumentModel : public RZDocumentModel {
    TV_OBJECT(TestDocumentModel)
public:
    static Ref<TestDocumentModel> make(bool theme = false);

    bool belongsTo(NodeFamily family) const override
    {
        return family == NodeFamily::DocumentModel || (m_theme && family == NodeFamily::Theme);
    }
    std::uint32_t countOfNodes() const override { return std::uint32_t(m_children.size()); }
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override { return m_children; }
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    void append(Ref<RZNodeModel> node);

    KRUUndoManager& undo() const { return *m_undoManager; }
    void editVersionsWereUpdated() override { ++editVersionUpdates; }
    void documentChangeWasDone() override { ++changesDone; }

    int editVersionUpdates = 0;
    int changesDone = 0;

protected:
    TestDocumentModel();
    ~TestDocumentModel() override;

private:
    bool m_theme = false;
    Ref<KRUUndoManager> m_undoManager;
    std::vector<Ref<RZNodeModel>> m_children;
};

} // namespace nodetest
