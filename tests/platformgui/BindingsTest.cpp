#include "Bindings.h"

#include "ArrayController.h"
#include "ObjectController.h"
#include "TreeController.h"
#include "TreeNode.h"
#include "View.h"

#include "Array.h"
#include "Exception.h"
#include "IndexPath.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "MutableArray.h"
#include "Range.h"
#include "String.h"
#include "ValueTransformer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view with two bindable keys, recording every call of its setters.
class BindingsTestView : public View {
    TV_OBJECT(BindingsTestView)
public:
    using View::View;
    std::uint32_t selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(std::uint32_t index)
    {
        m_selectionIndex = index;
        selectionIndexCalls.push_back(index);
    }
    Ref<Array> infos() const { return m_infos; }
    void setInfos(Ref<Array> infos) { m_infos = std::move(infos); }
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    std::vector<std::uint32_t> selectionIndexCalls;

protected:
    ~BindingsTestView() override = default;

private:
    std::uint32_t m_selectionIndex = 0;
    Ref<Array> m_infos;
    int m_number = 0;
};
TV_DEFINE_CLASS(BindingsTestView, View)

// A model object with a title and children, for the controllers.
class BindingsTestItem : public Object {
    TV_OBJECT(BindingsTestItem)
public:
    static Ref<BindingsTestItem> make(const QString& title, std::vector<Ref<Object>> children = {})
    {
        Ref<BindingsTestItem> item = Ref<BindingsTestItem>::adopt(new BindingsTestItem);
        item->m_title = title;
        item->m_children = MutableArray::make(std::move(children));
        return item;
    }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    Ref<MutableArray> children() const { return m_children; }

protected:
    BindingsTestItem() = default;
    ~BindingsTestItem() override = default;

private:
    QString m_title;
    int m_count = 0;
    Ref<MutableArray> m_children;
};
TV_DEFINE_CLASS(BindingsTestItem, Object)

// Doubles a number, and halves it back.
class BindingsTestDoubler : public ValueTransformer {
    TV_OBJECT(BindingsTestDoubler)
public:
    const Class& transformedValueClass() const override { return Number::staticClass(); }
    bool allowsReverseTransformation() const override { return true; }
    Ref<Object> transformedValue(const Object* value) const override
    {
        auto* number = dynamic_cast<const Number*>(value);
        return Number::fromInt(number ? number->intValue() * 2 : 0);
    }
    Ref<Object> reverseTransformedValue(const Object* value) const override
    {
        auto* number = dynamic_cast<const Number*>(value);
        return Number::fromInt(number ? number->intValue() / 2 : 0);
    }

protected:
    ~BindingsTestDoubler() override = default;
};
TV_DEFINE_CLASS(BindingsTestDoubler, ValueTransformer)

class BindingsTestRecorder : public KeyValueObserver {
public:
    int notices = 0;
    void observeValueForKeyPath(const QString&, Object*, const Dictionary&, void*) override { ++notices; }
};

[[maybe_unused]] const bool bindingsTestKeys = [] {
    KeyValueCoding::addProperty<BindingsTestView>("selectionIndex", &BindingsTestView::selectionIndex, &BindingsTestView::setSelectionIndex);
    KeyValueCoding::addProperty<BindingsTestView>("infos", &BindingsTestView::infos, &BindingsTestView::setInfos);
    KeyValueCoding::addProperty<BindingsTestView>("number", &BindingsTestView::number, &BindingsTestView::setNumber);
    KeyValueCoding::addProperty<BindingsTestItem>("title", &BindingsTestItem::title, &BindingsTestItem::setTitle);
    KeyValueCoding::addProperty<BindingsTestItem>("count", &BindingsTestItem::count, &BindingsTestItem::setCount);
    KeyValueCoding::addGetter<BindingsTestItem>("children", &BindingsTestItem::children);
    return true;
}();

Ref<Array> bindingsTestItems(std::initializer_list<const char*> titles)
{
    std::vector<Ref<Object>> items;
    for (const char* title : titles)
        items.push_back(BindingsTestItem::make(title));
    return Array::make(std::move(items));
}

QString bindingsTestTitle(Object* object)
{
    auto* item = dynamic_cast<BindingsTestItem*>(object);
    return item ? item->title() : QStringLiteral("<none>");
}

TEST(BindingsTest, SelectionIndexBoundToAnArrayController)
{
    Ref<ArrayController> controller = ArrayController::create(bindingsTestItems({"a", "b", "c", "d"}).get());
    Ref<BindingsTestView> view = makeRef<BindingsTestView>(Rect::makeXYWH(0, 0, 10, 10));
    bind(view.get(), "selectionIndex", controller.get(), "selectionIndex");
    // Binding sets the value there is now.
    EXPECT_EQ(view->selectionIndexCalls, std::vector<std::uint32_t>{0});

    controller->setSelectionIndex(2);
    EXPECT_EQ(view->selectionIndexCalls, (std::vector<std::uint32_t>{0, 2}));

    Ref<Dictionary> info = infoForBinding(view.get(), "selectionIndex");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->objectForKey(BindingInfoKey::ObservedObject).get(), controller.get());
    EXPECT_EQ(info->stringForKey(BindingInfoKey::ObservedKeyPath), "selectionIndex");
    auto options = info->objectForKeyAs<Dictionary>(BindingInfoKey::Options);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->isEmpty());

    // What the user chooses goes out through the binding and comes back to the view.
    setValueForKeyPath(info->objectForKey(BindingInfoKey::ObservedObject).get(), Number::fromUnsignedInt(3),
                       info->stringForKey(BindingInfoKey::ObservedKeyPath));
    EXPECT_EQ(controller->selectionIndex(), 3u);
    EXPECT_EQ(view->selectionIndexCalls.back(), 3u);
    EXPECT_TRUE(setValueThroughBinding(view.get(), Number::fromUnsignedInt(1), "selectionIndex"));
    EXPECT_EQ(controller->selectionIndex(), 1u);

    EXPECT_EQ(bindingsOf(view.get()), QStringList{"selectionIndex"});
    unbind(view.get(), "selectionIndex");
    EXPECT_FALSE(infoForBinding(view.get(), "selectionIndex"));
    EXPECT_FALSE(setValueThroughBinding(view.get(), Number::fromUnsignedInt(0), "selectionIndex"));
    const std::size_t calls = view->selectionIndexCalls.size();
    controller->setSelectionIndex(0);
    EXPECT_EQ(view->selectionIndexCalls.size(), calls);
    EXPECT_FALSE(hasKeyValueObservers(controller.get()));
}

TEST(BindingsTest, ArrangedObjectsFollowTheContent)
{
    Ref<ArrayController> controller = ArrayController::create();
    Ref<BindingsTestView> view = makeRef<BindingsTestView>(Rect::makeXYWH(0, 0, 10, 10));
    bind(view.get(), "infos", controller.get(), "arrangedObjects");
    bind(view.get(), "selectionIndex", controller.get(), "selectionIndex");
    ASSERT_TRUE(view->infos());
    EXPECT_EQ(view->infos()->count(), 0u);
    EXPECT_EQ(view->selectionIndex(), Range::NotFound);

    Ref<MutableArray> model = MutableArray::make({BindingsTestItem::make("a"), BindingsTestItem::make("b")});
    controller->setContent(model.get());
    EXPECT_EQ(view->infos()->count(), 2u);
    EXPECT_EQ(view->selectionIndex(), 0u);

    Ref<BindingsTestItem> added = BindingsTestItem::make("c");
    controller->addObject(added.get());
    EXPECT_EQ(model->count(), 3u); // the model's own array changed
    EXPECT_EQ(view->infos()->count(), 3u);
    EXPECT_EQ(view->selectionIndex(), 2u); // what is added is selected

    controller->removeObjectAtArrangedObjectIndex(2);
    EXPECT_EQ(model->count(), 2u);
    EXPECT_EQ(view->selectionIndex(), 0u); // the selected object went; the selection is not left empty
    EXPECT_THROW(controller->removeObjectAtArrangedObjectIndex(5), Exception);
    unbind(view.get(), "infos");
    unbind(view.get(), "selectionIndex");
}

TEST(BindingsTest, ValueTransformerOptionWorksBothWays)
{
    ValueTransformer::setValueTransformer(makeRef<BindingsTestDoubler>(), "BindingsTestDoubler");
    Ref<BindingsTestItem> item = BindingsTestItem::make("a");
    item->setCount(4);
    Ref<ObjectController> controller = ObjectController::create(item.get());
    Ref<BindingsTestView> view = makeRef<BindingsTestView>(Rect::makeXYWH(0, 0, 10, 10));
    Ref<Dictionary> options = Dictionary::make({{BindingOption::ValueTransformerName, String::make("BindingsTestDoubler")}});
    bind(view.get(), "number", controller.get(), "selection.count", options.get());
    EXPECT_EQ(view->number(), 8);
    setValueForKey(item.get(), Number::fromInt(5), "count");
    EXPECT_EQ(view->number(), 10);
    EXPECT_TRUE(setValueThroughBinding(view.get(), Number::fromInt(14), "number"));
    EXPECT_EQ(item->count(), 7);
    EXPECT_EQ(view->number(), 14);

    // A new content moves the binding to the new selection.
    Ref<BindingsTestItem> other = BindingsTestItem::make("b");
    other->setCount(1);
    controller->setContent(other.get());
    EXPECT_EQ(view->number(), 2);
    EXPECT_EQ(infoForBinding(view.get(), "number")->dictionaryForKey(BindingInfoKey::Options)->stringForKey(BindingOption::ValueTransformerName),
              "BindingsTestDoubler");

    Ref<Dictionary> unknown = Dictionary::make({{BindingOption::ValueTransformerName, String::make("NoSuchTransformer")}});
    EXPECT_THROW(bind(view.get(), "selectionIndex", controller.get(), "selection.count", unknown.get()), Exception);
    EXPECT_FALSE(infoForBinding(view.get(), "selectionIndex"));
    unbind(view.get(), "number");
    ValueTransformer::setValueTransformer(nullptr, "BindingsTestDoubler");
}

TEST(ArrayControllerTest, SelectionStaysWithinTheArrangedObjects)
{
    Ref<Array> items = bindingsTestItems({"a", "b", "c"});
    Ref<ArrayController> controller = ArrayController::create(items.get());
    BindingsTestRecorder recorder;
    addObserver(controller.get(), &recorder, "selectedObjects");

    struct Case {
        const char* title;
        std::initializer_list<std::uint32_t> indexes;
        std::uint32_t selectionIndex;
        const char* selection;
    };
    const Case cases[] = {
        {"one index", {1}, 1, "b"},
        {"two indexes: no single selection", {0, 2}, 0, "<none>"},
        {"past the end is dropped", {1, 7}, 1, "b"},
        {"nothing becomes the first", {}, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        controller->setSelectionIndexes(IndexSet::fromIndexes(c.indexes).get());
        EXPECT_EQ(controller->selectionIndex(), c.selectionIndex);
        EXPECT_EQ(bindingsTestTitle(controller->selection().get()), c.selection);
    }

    controller->setSelectionIndex(2);
    const int before = recorder.notices;
    // A new content that still holds the selected object keeps it selected, at its new index, and
    // observers hear of it once.
    controller->setContent(Array::make({items->objectAtIndex(2), items->objectAtIndex(0)}).get());
    EXPECT_EQ(recorder.notices, before + 1);
    EXPECT_EQ(controller->selectionIndex(), 0u);
    EXPECT_EQ(bindingsTestTitle(controller->selection().get()), "c");

    controller->setAvoidsEmptySelection(false);
    controller->setSelectionIndex(Range::NotFound);
    EXPECT_EQ(controller->selectionIndexes()->count(), 0u);
    EXPECT_EQ(controller->selectedObjects()->count(), 0u);
    removeObserver(controller.get(), &recorder, "selectedObjects");
}

TEST(TreeControllerTest, ArrangedTreeAndSelectionPaths)
{
    Ref<BindingsTestItem> leaf = BindingsTestItem::make("leaf");
    Ref<BindingsTestItem> branch = BindingsTestItem::make("branch", {leaf});
    Ref<Array> roots = Array::make({BindingsTestItem::make("first"), branch});
    Ref<TreeController> controller = TreeController::create();
    controller->setChildrenKeyPath("children");
    BindingsTestRecorder recorder;
    addObserver(controller.get(), &recorder, "selectionIndexPath");
    controller->setContent(roots.get());
    EXPECT_EQ(recorder.notices, 1);

    TreeNode* root = controller->arrangedObjects();
    ASSERT_EQ(root->childNodes().size(), 2u);
    TreeNode* leafNode = root->descendantNodeAtIndexPath(*IndexPath::make({1, 0}));
    ASSERT_TRUE(leafNode);
    EXPECT_EQ(leafNode->representedObject(), leaf.get());
    EXPECT_TRUE(leafNode->isLeaf());
    EXPECT_TRUE(leafNode->indexPath()->isEqual(IndexPath::make({1, 0}).get()));
    // Other keys of a node are its object's.
    EXPECT_EQ(objectCast<String>(valueForKey(leafNode, "title"))->string(), "leaf");
    EXPECT_EQ(objectCast<Array>(valueForKeyPath(controller.get(), "arrangedObjects.childNodes.representedObject.title"))->count(), 2u);

    // The first top-level node is selected rather than nothing.
    EXPECT_TRUE(controller->selectionIndexPath()->isEqual(IndexPath::make({0}).get()));
    EXPECT_TRUE(controller->setSelectionIndexPath(IndexPath::make({1, 0}).get()));
    EXPECT_EQ(controller->selection().get(), leaf.get());
    EXPECT_EQ(recorder.notices, 2);
    // A path that leads nowhere is dropped.
    controller->setSelectionIndexPaths(Array::make({IndexPath::make({1, 0}), IndexPath::make({4, 2})}).get());
    EXPECT_EQ(controller->selectionIndexPaths()->count(), 1u);

    // The selected object keeps its selection when the tree is built again around it.
    branch->children()->insertObject(BindingsTestItem::make("new"), 0);
    controller->rearrangeObjects();
    EXPECT_TRUE(controller->selectionIndexPath()->isEqual(IndexPath::make({1, 1}).get()));
    EXPECT_EQ(controller->selection().get(), leaf.get());

    // Children that lead back to an ancestor end the branch.
    leaf->children()->addObject(branch);
    controller->rearrangeObjects();
    EXPECT_TRUE(controller->arrangedObjects()->descendantNodeAtIndexPath(*IndexPath::make({1, 1, 0}))->isLeaf());
    leaf->children()->removeAllObjects();
    removeObserver(controller.get(), &recorder, "selectionIndexPath");
}

TEST(BindingsTest, ArrayControllerListsTheTreeSelectionsChildren)
{
    Ref<BindingsTestItem> first = BindingsTestItem::make("first", {BindingsTestItem::make("x"), BindingsTestItem::make("y")});
    Ref<BindingsTestItem> second = BindingsTestItem::make("second", {BindingsTestItem::make("z")});
    Ref<TreeController> tree = TreeController::create();
    tree->setChildrenKeyPath("children");
    tree->setContent(Array::make({first, second}).get());
    Ref<ArrayController> list = ArrayController::create();
    bind(list.get(), "contentArray", tree.get(), "selection.children");
    EXPECT_EQ(list->arrangedObjects()->count(), 2u);

    tree->setSelectionIndexPath(IndexPath::make({1}).get());
    ASSERT_EQ(list->arrangedObjects()->count(), 1u);
    EXPECT_EQ(bindingsTestTitle(list->arrangedObjects()->objectAtIndex(0).get()), "z");

    // The selected object announcing a change of its children reaches the list.
    changeValueForKey(second.get(), "children", [&] { second->children()->addObject(BindingsTestItem::make("w")); });
    EXPECT_EQ(list->arrangedObjects()->count(), 2u);
    // The other one's do not matter any more.
    changeValueForKey(first.get(), "children", [&] { first->children()->removeAllObjects(); });
    EXPECT_EQ(list->arrangedObjects()->count(), 2u);
    unbind(list.get(), "contentArray");
}

} // namespace
