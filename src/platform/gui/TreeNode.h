#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class Array;
class IndexPath;

/// A node of a tree controller's arranged tree: the object it stands for, its parent (not
/// retained) and its children, each a node of its own. Keys: "representedObject", "childNodes",
/// "indexPath", "isLeaf", "parentNode"; any other key reads and writes the represented object's,
/// so that a column bound to "arrangedObjects.title" shows each object's title.
class TreeNode : public Object {
    TV_OBJECT(TreeNode)
public:
    static Ref<TreeNode> create(Object* representedObject);

    Object* representedObject() const { return m_representedObject.get(); }
    TreeNode* parentNode() const noexcept { return m_parent; }
    const std::vector<Ref<TreeNode>>& childNodes() const noexcept { return m_children; }
    Ref<Array> childNodesArray() const;
    bool isLeaf() const noexcept { return m_children.empty(); }
    /// The path from the top: empty for a root.
    Ref<IndexPath> indexPath() const;
    /// The node the path leads to from this one, or null where it leads nowhere.
    TreeNode* descendantNodeAtIndexPath(const IndexPath& path) const;

    void addChildNode(Ref<TreeNode> child);
    void removeAllChildNodes();

protected:
    explicit TreeNode(Object* representedObject);
    ~TreeNode() override;

private:
    Ref<Object> representedValueForKey(const QString& key);
    void setRepresentedValueForKey(Object* value, const QString& key);

    Ref<Object> m_representedObject;
    TreeNode* m_parent = nullptr;
    std::vector<Ref<TreeNode>> m_children;
};
