#pragma once

#include "ObjectController.h"

#include <cstdint>

class Array;
class IndexSet;

/// A controller of an array, for bindings: the content array, the arranged objects (the content
/// in order) and the selection, as indexes into the arranged objects.
///
/// Keys: "content" (also "contentArray", the name the content binding goes by),
/// "arrangedObjects", "selectionIndexes", "selectionIndex" (the first selected index, or
/// `Range::NotFound` without a selection), "selectedObjects" and "selection" (the one selected
/// object, nil unless exactly one is selected). Each tells its observers when it changes; a change
/// of content announces all of them at once.
///
/// The selection never holds an index past the arranged objects. A new content keeps the objects
/// that were selected and are still there (`preservesSelection`), and an empty selection becomes
/// the first object when there is one (`avoidsEmptySelection`); both on by default, as is
/// selecting what is added (`selectsInsertedObjects`). A mutable content array is changed in
/// place by the add and remove calls, so the model that owns it sees them.
class ArrayController : public ObjectController {
    TV_OBJECT(ArrayController)
public:
    static Ref<ArrayController> create(Object* content = nullptr);

    /// Takes an array; any other object becomes the one member of the content, nil an empty one.
    void setContent(Object* content) override;
    Ref<Array> arrangedObjects() const { return m_arranged; }
    /// Arranges the content again, announcing "arrangedObjects".
    void rearrangeObjects();

    Ref<IndexSet> selectionIndexes() const { return m_selection; }
    /// Answers whether the selection changed; indexes past the arranged objects are dropped.
    bool setSelectionIndexes(IndexSet* indexes);
    std::uint32_t selectionIndex() const;
    /// `Range::NotFound` clears the selection.
    bool setSelectionIndex(std::uint32_t index);
    Ref<Array> selectedObjects() const override;
    /// Selects the arranged objects identical to the members.
    bool setSelectedObjects(Array* objects);
    Ref<Object> selection() const override;

    bool avoidsEmptySelection() const noexcept { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }
    bool preservesSelection() const noexcept { return m_preservesSelection; }
    void setPreservesSelection(bool preserves) { m_preservesSelection = preserves; }
    bool selectsInsertedObjects() const noexcept { return m_selectsInsertedObjects; }
    void setSelectsInsertedObjects(bool selects) { m_selectsInsertedObjects = selects; }

    void addObject(Object* object);
    /// Raises NSRangeException past the end.
    void insertObjectAtArrangedObjectIndex(Object* object, std::uint32_t index);
    void removeObject(Object* object);
    /// Raises NSRangeException past the end.
    void removeObjectAtArrangedObjectIndex(std::uint32_t index);

protected:
    explicit ArrayController(Object* content);
    ~ArrayController() override;

    /// The arranged form of the content: the content in its own order here.
    virtual Ref<Array> arrangeObjects(Array* objects);

private:
    Array* contentArray() const;
    void replaceContent(Ref<Array> content, Ref<Array> selectAfter);
    Ref<IndexSet> clampedSelection(IndexSet* indexes) const;
    /// The indexes of the arranged objects identical to the members.
    Ref<IndexSet> indexesOfArrangedObjects(Array* objects) const;

    Ref<Array> m_arranged;
    Ref<IndexSet> m_selection;
    bool m_avoidsEmptySelection = true;
    bool m_preservesSelection = true;
    bool m_selectsInsertedObjects = true;
};
