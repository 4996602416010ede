#include "TreeController.h"

#include "TreeNode.h"

#include "Array.h"
#include "IndexPath.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"

#include <unordered_set>

TV_DEFINE_CLASS(TreeController, ObjectController)

namespace {

[[maybe_unused]] const bool treeControllerKeys = [] {
    const Class& cls = TreeController::staticClass();
    KeyValueCoding::addProperty<TreeController>("contentArray", &TreeController::content, &TreeController::setContent);
    KeyValueCoding::addProperty<TreeController>("childrenKeyPath", &TreeController::childrenKeyPath, &TreeController::setChildrenKeyPath);
    KeyValueCoding::addGetter<TreeController>("arrangedObjects", &TreeController::arrangedObjects);
    KeyValueCoding::addProperty<TreeController>("selectionIndexPaths", &TreeController::selectionIndexPaths,
                                                &TreeController::setSelectionIndexPaths);
    KeyValueCoding::addProperty<TreeController>("selectionIndexPath", &TreeController::selectionIndexPath,
                                                &TreeController::setSelectionIndexPath);
    KeyValueCoding::addGetter<TreeController>("selectedNodes", &TreeController::selectedNodes);
    KeyValueCoding::addGetter<TreeController>("selectedObjects", &TreeController::selectedObjects);
    KeyValueCoding::addGetter<TreeController>("selection", &TreeController::selection);
    const QStringList selectionKeys{"selectionIndexPaths", "arrangedObjects"};
    setKeyPathsForValuesAffectingKey(cls, "contentArray", {"content"});
    setKeyPathsForValuesAffectingKey(cls, "selectionIndexPath", selectionKeys);
    setKeyPathsForValuesAffectingKey(cls, "selectedNodes", selectionKeys);
    setKeyPathsForValuesAffectingKey(cls, "selectedObjects", selectionKeys);
    setKeyPathsForValuesAffectingKey(cls, "selection", selectionKeys);
    return true;
}();

// Builds the children of the node from its object's children key path. The objects on the way
// down are remembered, so that a model whose children lead back to an ancestor ends there instead
// of recursing for ever.
void treeControllerAddChildren(TreeNode& node, const QString& childrenKeyPath, std::unordered_set<const Object*>& ancestors)
{
    Object* object = node.representedObject();
    if (!object || childrenKeyPath.isEmpty() || !ancestors.insert(object).second)
        return;
    if (auto children = objectCast<Array>(valueForKeyPath(object, childrenKeyPath))) {
        for (const Ref<Object>& child : *children) {
            Ref<TreeNode> childNode = TreeNode::create(child.get());
            treeControllerAddChildren(*childNode, childrenKeyPath, ancestors);
            node.addChildNode(std::move(childNode));
        }
    }
    ancestors.erase(object);
}

void treeControllerCollectNodes(TreeNode& node, std::vector<TreeNode*>& nodes)
{
    for (const Ref<TreeNode>& child : node.childNodes()) {
        nodes.push_back(child.get());
        treeControllerCollectNodes(*child, nodes);
    }
}

} // namespace

Ref<TreeController> TreeController::create(Object* content)
{
    return Ref<TreeController>::adopt(new TreeController(content));
}

TreeController::TreeController(Object* content) : ObjectController(content), m_root(TreeNode::create(nullptr)), m_selection(Array::make())
{
    rebuild();
    m_selection = validSelection(nullptr);
}

TreeController::~TreeController() = default;

void TreeController::rebuild()
{
    m_root = TreeNode::create(nullptr);
    Object* object = content();
    std::unordered_set<const Object*> ancestors;
    auto addTop = [&](Object* top) {
        Ref<TreeNode> node = TreeNode::create(top);
        treeControllerAddChildren(*node, m_childrenKeyPath, ancestors);
        m_root->addChildNode(std::move(node));
    };
    if (auto* array = dynamic_cast<Array*>(object)) {
        for (const Ref<Object>& top : *array)
            addTop(top.get());
    } else if (object) {
        addTop(object);
    }
}

Ref<Array> TreeController::validSelection(Array* paths) const
{
    std::vector<Ref<Object>> valid;
    for (std::size_t i = 0; paths && i < paths->count(); ++i) {
        auto path = paths->objectAtIndexAs<IndexPath>(i);
        if (path && path->length() > 0 && m_root->descendantNodeAtIndexPath(*path))
            valid.push_back(path);
    }
    if (valid.empty() && m_avoidsEmptySelection && !m_root->childNodes().empty())
        valid.push_back(IndexPath::make({0}));
    return Array::make(std::move(valid));
}

void TreeController::setChildrenKeyPath(const QString& keyPath)
{
    if (keyPath == m_childrenKeyPath)
        return;
    m_childrenKeyPath = keyPath;
    rearrangeObjects();
}

void TreeController::setContent(Object* content)
{
    Ref<TreeController> keep = Ref<TreeController>::retain(this);
    willChangeValueForKey(this, "content");
    storeContent(Ref<Object>::retain(content));
    rearrangeObjects();
    didChangeValueForKey(this, "content");
}

void TreeController::rearrangeObjects()
{
    Ref<Array> selected = m_preservesSelection ? selectedObjects() : Array::make();
    willChangeValueForKey(this, "arrangedObjects");
    willChangeValueForKey(this, "selectionIndexPaths");
    rebuild();
    // The selected objects that are still in the tree stay selected, at their new paths.
    std::vector<TreeNode*> nodes;
    treeControllerCollectNodes(*m_root, nodes);
    std::vector<Ref<Object>> paths;
    for (const Ref<Object>& object : *selected) {
        for (TreeNode* node : nodes) {
            if (node->representedObject() == object.get()) {
                paths.push_back(node->indexPath());
                break;
            }
        }
    }
    Ref<Array> kept = Array::make(std::move(paths));
    m_selection = validSelection(kept.get());
    didChangeValueForKey(this, "selectionIndexPaths");
    didChangeValueForKey(this, "arrangedObjects");
}

bool TreeController::setSelectionIndexPaths(Array* paths)
{
    Ref<Array> valid = validSelection(paths);
    if (valid->isEqual(m_selection.get()))
        return false;
    changeValueForKey(this, "selectionIndexPaths", [&] { m_selection = valid; });
    return true;
}

Ref<IndexPath> TreeController::selectionIndexPath() const
{
    return m_selection->count() ? m_selection->objectAtIndexAs<IndexPath>(0) : nullptr;
}

bool TreeController::setSelectionIndexPath(IndexPath* path)
{
    Ref<Array> paths = path ? Array::make({Ref<Object>::retain(path)}) : Array::make();
    return setSelectionIndexPaths(paths.get());
}

Ref<Array> TreeController::selectedNodes() const
{
    std::vector<Ref<Object>> nodes;
    for (const Ref<Object>& path : *m_selection) {
        if (TreeNode* node = m_root->descendantNodeAtIndexPath(static_cast<const IndexPath&>(*path)))
            nodes.push_back(Ref<Object>::retain(node));
    }
    return Array::make(std::move(nodes));
}

Ref<Array> TreeController::selectedObjects() const
{
    std::vector<Ref<Object>> objects;
    for (const Ref<Object>& path : *m_selection) {
        TreeNode* node = m_root->descendantNodeAtIndexPath(static_cast<const IndexPath&>(*path));
        if (node && node->representedObject())
            objects.push_back(Ref<Object>::retain(node->representedObject()));
    }
    return Array::make(std::move(objects));
}

Ref<Object> TreeController::selection() const
{
    if (m_selection->count() != 1)
        return nullptr;
    TreeNode* node = m_root->descendantNodeAtIndexPath(static_cast<const IndexPath&>(*m_selection->objectAtIndex(0)));
    return node ? Ref<Object>::retain(node->representedObject()) : nullptr;
}
