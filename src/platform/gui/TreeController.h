#pragma once

#include "ObjectController.h"

#include <QString>

class Array;
class IndexPath;
class TreeNode;

/// A controller of a tree of objects, for bindings: the content (an array of the top-level
/// objects; any other object is the one top-level object), the children key path that leads from
/// an object to the array of its children, the arranged tree and the selection as index paths.
///
/// Keys: "content" (also "contentArray"), "arrangedObjects" (the root node, standing for no
/// object, whose children are the top-level nodes), "selectionIndexPaths", "selectionIndexPath"
/// (the first one, or nil), "selectedNodes", "selectedObjects" and "selection" (the one selected
/// object, nil unless exactly one is selected). Each tells its observers when it changes.
///
/// The tree is built when the content, the children key path or `rearrangeObjects` changes it;
/// an object whose children value is not an array is a leaf. The selection never holds a path
/// that leads to no node; a new tree keeps the selected objects that are still in it
/// (`preservesSelection`), and an empty selection becomes the first top-level node when there is
/// one (`avoidsEmptySelection`).
class TreeController : public ObjectController {
    TV_OBJECT(TreeController)
public:
    static Ref<TreeController> create(Object* content = nullptr);

    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void setChildrenKeyPath(const QString& keyPath);

    void setContent(Object* content) override;
    TreeNode* arrangedObjects() const { return m_root.get(); }
    /// Builds the tree again from the content, announcing "arrangedObjects".
    void rearrangeObjects();

    /// An array of `IndexPath`s, in the order they were given.
    Ref<Array> selectionIndexPaths() const { return m_selection; }
    /// Answers whether the selection changed; paths that lead to no node are dropped.
    bool setSelectionIndexPaths(Array* paths);
    Ref<IndexPath> selectionIndexPath() const;
    /// Null clears the selection.
    bool setSelectionIndexPath(IndexPath* path);
    Ref<Array> selectedNodes() const;
    Ref<Array> selectedObjects() const override;
    Ref<Object> selection() const override;

    bool avoidsEmptySelection() const noexcept { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }
    bool preservesSelection() const noexcept { return m_preservesSelection; }
    void setPreservesSelection(bool preserves) { m_preservesSelection = preserves; }

protected:
    explicit TreeController(Object* content);
    ~TreeController() override;

private:
    void rebuild();
    Ref<Array> validSelection(Array* paths) const;

    QString m_childrenKeyPath;
    Ref<TreeNode> m_root;
    Ref<Array> m_selection;
    bool m_avoidsEmptySelection = true;
    bool m_preservesSelection = true;
};
