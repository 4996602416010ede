#pragma once

// Additions to the platform's arrays: filters by sets and by identity, copies without chosen
// elements, selectors sent to every element and the answers collected, and factories that skip nil.
//
// Identical means the same object; equal means `isEqual`; contained means the collection's own
// `containsObject` answers yes (equality for ordinary sets, identity for the pointer sets). Several
// filters answer the receiver itself when nothing would change, so a caller can compare the result
// with the receiver; some answer null instead of an empty array, as each function says. Walks go by
// index over the count read once at the start. Selectors are performed by name with boxed arguments
// (a bool as a Number). Misuse the platform guards (a nil element added, an index out of range)
// raises the platform's exception.

#include "Array.h"

#include <cstdint>

class Class;
class IndexSet;
class KRUNoCopyDictionary;
class KRUPointerKeyDictionary;
class Set;

/// The elements at each index of the set, in ascending index order.
Ref<Array> objectsAtIndexes(const Array& array, const IndexSet& indexes);
Ref<Array> objectsInRange(const Array& array, Range range);
/// True for an empty array; stops at the first element that is not a kind of the class.
bool areObjectsKindOfClass(const Array& array, const Class& cls);
bool containsObjectIdenticalTo(const Array& array, const Object* object);
/// The first element that answers non-zero to "isEquivalent:" with the object when it responds to
/// that selector, or else is equal to it; `Range::NotFound` for a nil object or an empty array.
std::uint32_t indexOfObjectEquivalentTo(const Array& array, const Object* object);
/// The index of the first element that no later element undercuts by `compare`; ties keep the
/// earlier; `Range::NotFound` when empty.
std::uint32_t indexOfSmallestObject(const Array& array);
/// Null when empty; the first element when the set is nil; otherwise the first element the set
/// does not contain, or null.
Ref<Object> firstObjectNotInSet(const Array& array, const Set* set);
/// The same from the end.
Ref<Object> lastObjectNotInSet(const Array& array, const Set* set);
/// The elements (in order, duplicates kept) that the other array holds identically.
Ref<Array> intersectionWithArray(const Array& array, const Array& other);
/// The elements the set contains, in order; empty when the set is nil.
Ref<Array> arrayWithObjectsInSet(const Array& array, const Set* set);
/// The elements that the first set contains (any, when nil) and the second does not (any, when
/// nil). The receiver itself when nothing is dropped, or when both sets are nil.
Ref<Array> arrayWithObjectsInSetButNotInSet(const Array& array, const Set* inSet, const Set* notInSet);
/// The elements the set does not contain; the receiver itself when none is dropped or the set is nil.
Ref<Array> arrayWithoutObjectsInSet(const Array& array, const Set* set);
/// The receiver followed by each element of the other array (in order) that the receiver does
/// not contain, as a new mutable array; an element the receiver lacks comes as often as it occurs
/// in the other array. The receiver itself when nothing is appended.
Ref<Array> arrayByAddingNonContainedObjectsFromArray(const Array& array, const Array* other);
/// The receiver when the index is `Range::NotFound` or past the end; null when the receiver holds
/// exactly that one element; otherwise a new mutable array without it.
Ref<Array> arrayByRemovingObjectAtIndex(const Array& array, std::uint32_t index);
/// The same for the first equal element; the receiver when there is none.
Ref<Array> arrayByRemovingObject(const Array& array, const Object* object);
/// The same for the first identical element; the receiver when there is none.
Ref<Array> arrayByRemovingObjectIdenticalTo(const Array& array, const Object* object);
Ref<Array> arrayByRemovingFirstObject(const Array& array);
/// Null when the count is 0 or 1; otherwise all but the last element.
Ref<Array> arrayByRemovingLastObject(const Array& array);
/// For each element of the other array in order, the first identical occurrence is removed; the
/// receiver itself when none is found, otherwise a new mutable array.
Ref<Array> arrayByRemovingObjectsIdenticalToObjectsInArray(const Array& array, const Array* other);

/// A new mutable array of each element's answer to the selector (with the object, in the second
/// form). A nil answer cannot be stored and raises.
Ref<Array> arrayByMakingObjectsPerformSelector(const Array& array, Selector selector);
Ref<Array> arrayByMakingObjectsPerformSelector(const Array& array, Selector selector, Object* object);
Ref<MutableArray> mutableArrayByMakingObjectsPerformSelector(const Array& array, Selector selector);
Ref<MutableArray> mutableArrayByMakingObjectsPerformSelector(const Array& array, Selector selector, Object* object);
/// The same with nil answers skipped.
Ref<Array> arrayByMakingObjectsPerformSelectorIgnoringNil(const Array& array, Selector selector);
/// The elements whose answer to the selector (with the object, in the second form) is the given
/// boolean. An element that does not respond is reported and still sent the selector.
Ref<Array> arrayWithObjectsReturningBOOL(const Array& array, bool value, Selector selector);
Ref<Array> arrayWithObjectsReturningBOOL(const Array& array, bool value, Selector selector, Object* object);
/// The same, skipping the elements that do not respond, without a report.
Ref<Array> arrayWithObjectsReturningBOOLWhenPerformingSelectorIfImplemented(const Array& array, bool value,
                                                                            Selector selector);

void makeObjectsPerformSelectorWithBool(const Array& array, Selector selector, bool value);
void makeObjectsPerformSelectorWithObjectWithObject(const Array& array, Selector selector, Object* first,
                                                    Object* second);
/// Element i gets argument i. Different counts are reported, and the walk goes over the
/// receiver's count (an argument array that is too short then raises).
void makeObjectsPerformSelectorArguments(const Array& array, Selector selector, const Array& arguments);
/// Only the elements that respond to the selector are sent it (with the object).
void makeObjectsPerformSelectorIfImplemented(const Array& array, Selector selector, Object* object = nullptr);

/// Null when both are nil; a one-element array of the one that is not; otherwise both in order.
Ref<Array> arrayWithObject(const Ref<Object>& first, const Ref<Object>& second);
/// A non-empty array with the object appended (the array itself for a nil object); otherwise a
/// one-element array of the object, or null.
Ref<Array> arrayWithArrayObject(const Ref<Array>& array, const Ref<Object>& object);
/// Both non-empty: the first with the second appended; one non-empty: that array itself; neither: null.
Ref<Array> arrayWithArrayArray(const Ref<Array>& first, const Ref<Array>& second);
/// An immutable array of a copy of each element.
Ref<Array> arrayWithCopiedContentsOfArray(const Array& array);

// Stacking order --------------------------------------------------------------------------------
//
// Index 0 is the back (bottom) of a stacking order, the last index the front (top). A layered array
// holds two layers separated by the null object: the lower layer before it, the upper after it; the
// separator never moves. Elements are located in the array by identity; whether an element is among
// the objects to move is the objects' own `containsObject`.

/// A stacking-order move. Values outside the list are reported where they are used.
enum KRUArrayOrderingOperation : std::int32_t {
    KRUArrayOrderingBringToFront = 0,
    KRUArrayOrderingSendToBack = 1,
    KRUArrayOrderingBringForward = 2,
    KRUArrayOrderingSendBackward = 3,
    /// Layered arrays only: the objects of the upper layer go to the front of the lower layer.
    KRUArrayOrderingToLowerLayer = 4,
    /// Layered arrays only: the objects of the lower layer go to the front of the upper layer.
    KRUArrayOrderingToUpperLayer = 5,
};

/// The objects an ordering moves: a set (by equality; a pointer set by identity) or an array (by
/// equality), asked only for its count and `containsObject`. It refers to the collection, which
/// must outlive it.
class KRUOrderingObjects {
public:
    KRUOrderingObjects(const Set& set) : m_set(&set) {}
    KRUOrderingObjects(const Array& array) : m_array(&array) {}

    std::size_t count() const;
    bool containsObject(const Object* object) const;

private:
    const Set* m_set = nullptr;
    const Array* m_array = nullptr;
};

/// Whether the move would change anything: no for an empty collection, and no when the objects
/// already sit at the end the move goes to (for one-step moves too: objects that are all at the
/// front cannot be brought forward).
bool canPerformOrderingOperation(const Array& array, KRUArrayOrderingOperation operation,
                                 const KRUOrderingObjects& objects);
/// The same per layer, for the layers that hold some of the objects; the layer moves answer
/// whether some object is in the layer they move from. An array without a separator is reported
/// and answers no.
bool canPerformLayeredOrderingOperation(const Array& array, KRUArrayOrderingOperation operation,
                                        const KRUOrderingObjects& objects);

// Clustering ------------------------------------------------------------------------------------
//
// Each element answers the selector with its key; the answer is a dictionary from key to a pointer
// set of the elements that gave that key. The sets do not keep the elements alive: the array does.
// An element whose key is nil is reported and left out.

/// Keys compared by identity, so elements answering new but equal keys get one set each. The
/// dictionary keeps its keys alive, since an element's answer may be a fresh object.
Ref<KRUPointerKeyDictionary> clusterObjectsUsingSelector(const Array& array, Selector selector);
/// Keys compared by `isEqual` (retained, not copied): equal keys share one set.
Ref<KRUNoCopyDictionary> clusterObjectsByIdentityUsingSelector(const Array& array, Selector selector);
