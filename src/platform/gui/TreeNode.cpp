#include "TreeNode.h"

#include "Array.h"
#include "IndexPath.h"
#include "KeyValueCoding.h"

#include <algorithm>

TV_DEFINE_CLASS(TreeNode, Object)

namespace {

[[maybe_unused]] const bool treeNodeKeys = [] {
    KeyValueCoding::addGetter<TreeNode>("representedObject", &TreeNode::representedObject);
    KeyValueCoding::addGetter<TreeNode>("childNodes", &TreeNode::childNodesArray);
    KeyValueCoding::addGetter<TreeNode>("indexPath", &TreeNode::indexPath);
    KeyValueCoding::addGetter<TreeNode>("isLeaf", &TreeNode::isLeaf);
    KeyValueCoding::addGetter<TreeNode>("parentNode", &TreeNode::parentNode);
    return true;
}();

} // namespace

Ref<TreeNode> TreeNode::create(Object* representedObject)
{
    static const bool undefinedKeySteps = [] {
        KeyValueCoding::addUndefinedKeySteps<TreeNode>(&TreeNode::representedValueForKey, &TreeNode::setRepresentedValueForKey);
        return true;
    }();
    (void)undefinedKeySteps;
    return Ref<TreeNode>::adopt(new TreeNode(representedObject));
}

TreeNode::TreeNode(Object* representedObject) : m_representedObject(Ref<Object>::retain(representedObject))
{
}

TreeNode::~TreeNode()
{
    for (const Ref<TreeNode>& child : m_children)
        child->m_parent = nullptr;
}

Ref<Array> TreeNode::childNodesArray() const
{
    return Array::make(std::vector<Ref<Object>>(m_children.begin(), m_children.end()));
}

Ref<IndexPath> TreeNode::indexPath() const
{
    std::vector<std::uint32_t> indexes;
    for (const TreeNode* node = this; node->m_parent; node = node->m_parent) {
        const auto& siblings = node->m_parent->m_children;
        auto found = std::find_if(siblings.begin(), siblings.end(), [node](const Ref<TreeNode>& n) { return n.get() == node; });
        indexes.push_back(std::uint32_t(found - siblings.begin()));
    }
    std::reverse(indexes.begin(), indexes.end());
    return IndexPath::make(std::move(indexes));
}

TreeNode* TreeNode::descendantNodeAtIndexPath(const IndexPath& path) const
{
    const TreeNode* node = this;
    for (std::uint32_t index : path.indexes()) {
        if (index >= node->m_children.size())
            return nullptr;
        node = node->m_children[index].get();
    }
    return const_cast<TreeNode*>(node);
}

void TreeNode::addChildNode(Ref<TreeNode> child)
{
    if (!child)
        return;
    if (child->m_parent) {
        auto& siblings = child->m_parent->m_children;
        TreeNode* moving = child.get();
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [moving](const Ref<TreeNode>& n) { return n.get() == moving; }),
                       siblings.end());
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void TreeNode::removeAllChildNodes()
{
    for (const Ref<TreeNode>& child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

Ref<Object> TreeNode::representedValueForKey(const QString& key)
{
    return valueForKey(m_representedObject.get(), key);
}

void TreeNode::setRepresentedValueForKey(Object* value, const QString& key)
{
    setValueForKey(m_representedObject.get(), Ref<Object>::retain(value), key);
}
