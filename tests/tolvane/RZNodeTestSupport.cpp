#include "RZNodeTestSupport.h"

#include "KRArchivingUtils.h"
#include "KRUUndoManager.h"

#include <QRegularExpression>

#include <algorithm>

namespace nodetest {

bool isUUIDText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

TV_DEFINE_CLASS(TestNode, RZNodeModel)
TV_DEFINE_CLASS(TestDocumentModel, RZDocumentModel)

namespace {

std::uint32_t indexIn(const std::vector<Ref<RZNodeModel>>& children, const RZNodeModel* node)
{
    const auto found = std::find_if(children.begin(), children.end(),
        [node](const Ref<RZNodeModel>& child) { return child.get() == node; });
    return found == children.end() ? Range::NotFound : std::uint32_t(found - children.begin());
}

void removeAt(RZNodeModel& parent, std::vector<Ref<RZNodeModel>>& children, const IndexSet& indexes)
{
    std::vector<Ref<RZNodeModel>> removed;
    std::vector<std::uint32_t> descending(indexes.begin(), indexes.end());
    std::reverse(descending.begin(), descending.end());
    for (const std::uint32_t index : descending) {
        if (index >= children.size())
            continue;
        removed.push_back(children[index]);
        children.erase(children.begin() + index);
    }
    for (const Ref<RZNodeModel>& node : removed) {
        if (node->parentNode() == &parent)
            node->setParentNode(nullptr);
    }
}

void insertAt(RZNodeModel& parent, std::vector<Ref<RZNodeModel>>& children,
    const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    std::size_t next = 0;
    for (const std::uint32_t index : indexes) {
        if (next >= nodes.size())
            break;
        const Ref<RZNodeModel>& node = nodes[next++];
        children.insert(children.begin() + std::min<std::size_t>(index, children.size()), node);
        node->setParentNode(&parent);
    }
}

} // namespace

Ref<TestNode> TestNode::make(const QString& name, std::initializer_list<NodeFamily> families, bool leaf)
{
    Ref<TestNode> node = Ref<TestNode>::adopt(new TestNode(name));
    for (const NodeFamily family : families)
        node->m_families.insert(int(family));
    node->m_leaf = leaf;
    return node;
}

void TestNode::installFactory()
{
    static const bool installed = [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<TestNode>::adopt(new TestNode)); });
        kraxmlRegisterClassNamePair(staticClass(), "test-node");
        return true;
    }();
    Q_UNUSED(installed);
}

TestNode::~TestNode()
{
    for (const Ref<RZNodeModel>& child : m_children)
        child->parentNodeWillDealloc(this);
}

std::uint32_t TestNode::countOfNodes() const
{
    return m_leaf ? 0 : std::uint32_t(m_children.size());
}

Ref<Set> TestNode::children() const
{
    std::vector<Ref<Object>> objects(m_children.begin(), m_children.end());
    return Set::make(objects);
}

std::uint32_t TestNode::indexOfNode(const RZNodeModel* node) const
{
    return indexIn(m_children, node);
}

void TestNode::removeNodesAtIndexes(const IndexSet& indexes)
{
    removeAt(*this, m_children, indexes);
}

void TestNode::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    insertAt(*this, m_children, nodes, indexes);
}

void TestNode::append(Ref<RZNodeModel> node)
{
    insertNodes({node}, *IndexSet::fromIndex(std::uint32_t(m_children.size())));
}

QStringList TestNode::childNames() const
{
    QStringList names;
    for (const Ref<RZNodeModel>& child : m_children)
        names.append(child->name());
    return names;
}

Ref<TestDocumentModel> TestDocumentModel::make(bool theme)
{
    Ref<TestDocumentModel> model = Ref<TestDocumentModel>::adopt(new TestDocumentModel);
    model->m_theme = theme;
    return model;
}

TestDocumentModel::TestDocumentModel()
    : RZDocumentModel(QStringLiteral("Domain"))
    , m_undoManager(KRUUndoManager::make())
{
    m_undoManager->setGroupsByEvent(false);
    setUndoManager(m_undoManager.get());
}

TestDocumentModel::~TestDocumentModel()
{
    m_undoManager->removeAllActions();
    for (const Ref<RZNodeModel>& child : m_children)
        child->parentNodeWillDealloc(this);
}

std::uint32_t TestDocumentModel::indexOfNode(const RZNodeModel* node) const
{
    return indexIn(m_children, node);
}

void TestDocumentModel::removeNodesAtIndexes(const IndexSet& indexes)
{
    removeAt(*this, m_children, indexes);
}

void TestDocumentModel::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    insertAt(*this, m_children, nodes, indexes);
}

void TestDocumentModel::append(Ref<RZNodeModel> node)
{
    insertNodes({node}, *IndexSet::fromIndex(std::uint32_t(m_children.size())));
}

} // namespace nodetest
