#pragma once

// Additions to the platform's mutable arrays: bulk insertion and replacement at index sets, and
// removal by identity. Misuse the platform guards (a nil element, an index out of range) raises the
// platform's exception.

#include "KRUArrayAdditions.h"

#include "MutableArray.h"

class IndexSet;

/// A new mutable array of the elements in reverse order; null for a nil array.
Ref<MutableArray> arrayWithReverseOfArray(const Array* array);
/// A new mutable array holding a copy of each element, in order.
Ref<MutableArray> mutableArrayWithCopiedContentsOfArray(const Array& array);

/// Appends the objects of a C array in order.
void addObjects(MutableArray& array, Object* const* objects, std::size_t count);
/// Appends each element of the other array that the receiver does not contain at the moment it is
/// tested, so duplicates in the other array are added once.
void addNonContainedObjectsFromArray(MutableArray& array, const Array& other);
/// Inserts the elements at the index (which may be the count).
void insertObjects(MutableArray& array, const Array& objects, std::size_t index);
/// Inserts element k at the k-th index of the set, in ascending index order.
void insertObjects(MutableArray& array, const Array& objects, const IndexSet& indexes);
/// Replaces the element at the k-th index of the set with element k, ascending.
void replaceObjectsAtIndexes(MutableArray& array, const IndexSet& indexes, const Array& objects);
/// Removes the elements at the set's indexes, from the last index down.
void removeObjectsAtIndexes(MutableArray& array, const IndexSet& indexes);
/// Removes every occurrence of each element of the other array.
void removeObjectsIdenticalToObjectsInArray(MutableArray& array, const Array& other);
/// One merged walk for an other array that lists objects in the order they occur in the receiver:
/// where the receiver's element is the other's current one, it is removed and the other advances;
/// otherwise the receiver advances. Objects listed out of order are not removed.
void removeObjectsIdenticalToObjectsInOrderedArray(MutableArray& array, const Array& other);

/// Carries out a stacking-order move (see `canPerformOrderingOperation`). A move that cannot be
/// performed is reported and then carried out all the same, which leaves the order as it was; an
/// unknown operation is reported and changes nothing. Bringing forward or sending backward moves
/// each object one step, and an object that cannot move blocks the one behind it.
void performOrderingOperation(MutableArray& array, KRUArrayOrderingOperation operation,
                              const KRUOrderingObjects& objects);
/// The same within the two layers of a layered array, without asking first: an object never passes
/// the separator, except by the two layer moves, which take it to the front of the other layer.
void performLayeredOrderingOperation(MutableArray& array, KRUArrayOrderingOperation operation,
                                     const KRUOrderingObjects& objects);
