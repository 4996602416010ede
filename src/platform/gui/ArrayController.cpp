#include "ArrayController.h"

#include "Array.h"
#include "Exception.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "MutableArray.h"
#include "MutableIndexSet.h"
#include "Range.h"

TV_DEFINE_CLASS(ArrayController, ObjectController)

namespace {

[[maybe_unused]] const bool arrayControllerKeys = [] {
    const Class& cls = ArrayController::staticClass();
    KeyValueCoding::addProperty<ArrayController>("contentArray", &ArrayController::content, &ArrayController::setContent);
    KeyValueCoding::addGetter<ArrayController>("arrangedObjects", &ArrayController::arrangedObjects);
    KeyValueCoding::addProperty<ArrayController>("selectionIndexes", &ArrayController::selectionIndexes,
                                                 &ArrayController::setSelectionIndexes);
    KeyValueCoding::addProperty<ArrayController>("selectionIndex", &ArrayController::selectionIndex, &ArrayController::setSelectionIndex);
    KeyValueCoding::addGetter<ArrayController>("selectedObjects", &ArrayController::selectedObjects);
    KeyValueCoding::addGetter<ArrayController>("selection", &ArrayController::selection);
    const QStringList selectionKeys{"selectionIndexes", "arrangedObjects"};
    setKeyPathsForValuesAffectingKey(cls, "contentArray", {"content"});
    setKeyPathsForValuesAffectingKey(cls, "selectionIndex", selectionKeys);
    setKeyPathsForValuesAffectingKey(cls, "selectedObjects", selectionKeys);
    setKeyPathsForValuesAffectingKey(cls, "selection", selectionKeys);
    return true;
}();

Ref<Array> arrayControllerArrayOf(Object* content)
{
    if (!content)
        return Array::make();
    if (auto* array = dynamic_cast<Array*>(content))
        return Ref<Array>::retain(array);
    return Array::make({Ref<Object>::retain(content)});
}

} // namespace

Ref<ArrayController> ArrayController::create(Object* content)
{
    return Ref<ArrayController>::adopt(new ArrayController(content));
}

ArrayController::ArrayController(Object* content)
    : ObjectController(nullptr), m_arranged(Array::make()), m_selection(IndexSet::make())
{
    if (content) {
        Ref<Array> array = arrayControllerArrayOf(content);
        storeContent(array);
        m_arranged = arrangeObjects(array.get());
        m_selection = clampedSelection(nullptr);
    }
}

ArrayController::~ArrayController() = default;

Array* ArrayController::contentArray() const
{
    return static_cast<Array*>(content());
}

Ref<Array> ArrayController::arrangeObjects(Array* objects)
{
    return objects ? Array::make(std::vector<Ref<Object>>(objects->begin(), objects->end())) : Array::make();
}

void ArrayController::setContent(Object* content)
{
    replaceContent(arrayControllerArrayOf(content), nullptr);
}

void ArrayController::replaceContent(Ref<Array> content, Ref<Array> selectAfter)
{
    Ref<ArrayController> keep = Ref<ArrayController>::retain(this);
    Ref<Array> previouslySelected = selectedObjects();
    // Every key of the controller changes together, and each observer hears it once.
    willChangeValueForKey(this, "content");
    willChangeValueForKey(this, "arrangedObjects");
    willChangeValueForKey(this, "selectionIndexes");
    storeContent(content);
    m_arranged = arrangeObjects(content.get());
    Array* keepSelected = selectAfter ? selectAfter.get() : (m_preservesSelection ? previouslySelected.get() : nullptr);
    m_selection = clampedSelection(indexesOfArrangedObjects(keepSelected).get());
    didChangeValueForKey(this, "selectionIndexes");
    didChangeValueForKey(this, "arrangedObjects");
    didChangeValueForKey(this, "content");
}

void ArrayController::rearrangeObjects()
{
    Ref<Array> selected = selectedObjects();
    willChangeValueForKey(this, "arrangedObjects");
    willChangeValueForKey(this, "selectionIndexes");
    m_arranged = arrangeObjects(contentArray());
    m_selection = clampedSelection(indexesOfArrangedObjects(selected.get()).get());
    didChangeValueForKey(this, "selectionIndexes");
    didChangeValueForKey(this, "arrangedObjects");
}

Ref<IndexSet> ArrayController::clampedSelection(IndexSet* indexes) const
{
    Ref<MutableIndexSet> clamped = MutableIndexSet::make();
    if (indexes) {
        for (std::uint32_t index : *indexes) {
            if (index < m_arranged->count())
                clamped->addIndex(index);
        }
    }
    if (clamped->isEmpty() && m_avoidsEmptySelection && m_arranged->count() > 0)
        clamped->addIndex(0);
    return objectCast<IndexSet>(clamped->copy());
}

bool ArrayController::setSelectionIndexes(IndexSet* indexes)
{
    Ref<IndexSet> clamped = clampedSelection(indexes);
    if (clamped->isEqualToIndexSet(*m_selection))
        return false;
    changeValueForKey(this, "selectionIndexes", [&] { m_selection = clamped; });
    return true;
}

std::uint32_t ArrayController::selectionIndex() const
{
    return m_selection->isEmpty() ? Range::NotFound : m_selection->firstIndex();
}

bool ArrayController::setSelectionIndex(std::uint32_t index)
{
    Ref<IndexSet> indexes = index == Range::NotFound ? IndexSet::make() : IndexSet::fromIndex(index);
    return setSelectionIndexes(indexes.get());
}

Ref<Array> ArrayController::selectedObjects() const
{
    std::vector<Ref<Object>> objects;
    for (std::uint32_t index : *m_selection) {
        if (index < m_arranged->count())
            objects.push_back(m_arranged->objectAtIndex(index));
    }
    return Array::make(std::move(objects));
}

Ref<IndexSet> ArrayController::indexesOfArrangedObjects(Array* objects) const
{
    Ref<MutableIndexSet> indexes = MutableIndexSet::make();
    for (std::size_t i = 0; objects && i < objects->count(); ++i) {
        const std::uint32_t index = m_arranged->indexOfObjectIdenticalTo(objects->objectAtIndex(i).get());
        if (index != Range::NotFound)
            indexes->addIndex(index);
    }
    return indexes;
}

bool ArrayController::setSelectedObjects(Array* objects)
{
    return setSelectionIndexes(indexesOfArrangedObjects(objects).get());
}

Ref<Object> ArrayController::selection() const
{
    if (m_selection->count() != 1 || m_selection->firstIndex() >= m_arranged->count())
        return nullptr;
    return m_arranged->objectAtIndex(m_selection->firstIndex());
}

void ArrayController::addObject(Object* object)
{
    insertObjectAtArrangedObjectIndex(object, std::uint32_t(m_arranged->count()));
}

void ArrayController::insertObjectAtArrangedObjectIndex(Object* object, std::uint32_t index)
{
    if (!object)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("ArrayController insertObject: nil object"));
    if (index > m_arranged->count())
        raiseException(ExceptionName::Range,
                       QStringLiteral("ArrayController insertObject: index %1 beyond bounds [0 .. %2]").arg(index).arg(m_arranged->count()));
    Ref<Object> added = Ref<Object>::retain(object);
    Ref<Array> selectAfter = m_selectsInsertedObjects ? Array::make({added}) : selectedObjects();
    // The new object goes in the content before the one it comes before in the arrangement.
    Array* current = contentArray();
    std::size_t contentIndex = current ? current->count() : 0;
    if (index < m_arranged->count() && current)
        contentIndex = current->indexOfObjectIdenticalTo(m_arranged->objectAtIndex(index).get());
    if (auto* mutableContent = dynamic_cast<MutableArray*>(current)) {
        Ref<MutableArray> keep = Ref<MutableArray>::retain(mutableContent);
        mutableContent->insertObject(added, contentIndex);
        replaceContent(keep, selectAfter);
        return;
    }
    std::vector<Ref<Object>> objects;
    if (current)
        objects.assign(current->begin(), current->end());
    objects.insert(objects.begin() + std::ptrdiff_t(contentIndex), added);
    replaceContent(Array::make(std::move(objects)), selectAfter);
}

void ArrayController::removeObject(Object* object)
{
    const std::uint32_t index = m_arranged->indexOfObjectIdenticalTo(object);
    if (index != Range::NotFound)
        removeObjectAtArrangedObjectIndex(index);
}

void ArrayController::removeObjectAtArrangedObjectIndex(std::uint32_t index)
{
    if (index >= m_arranged->count())
        raiseException(ExceptionName::Range,
                       QStringLiteral("ArrayController removeObject: index %1 beyond bounds [0 .. %2)").arg(index).arg(m_arranged->count()));
    Ref<Array> selectAfter = selectedObjects();
    Array* current = contentArray();
    const std::uint32_t contentIndex = current ? current->indexOfObjectIdenticalTo(m_arranged->objectAtIndex(index).get()) : Range::NotFound;
    if (contentIndex == Range::NotFound)
        return;
    if (auto* mutableContent = dynamic_cast<MutableArray*>(current)) {
        Ref<MutableArray> keep = Ref<MutableArray>::retain(mutableContent);
        mutableContent->removeObjectAtIndex(contentIndex);
        replaceContent(keep, selectAfter);
        return;
    }
    std::vector<Ref<Object>> objects(current->begin(), current->end());
    objects.erase(objects.begin() + contentIndex);
    replaceContent(Array::make(std::move(objects)), selectAfter);
}
