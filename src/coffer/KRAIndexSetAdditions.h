#pragma once

// The archive form of index sets: nothing for an empty set, otherwise one kra:index-set child
// whose text lists the runs of consecutive indexes in ascending order, "0-2,5,7-8".
//
// Reading takes the numbers as the C library reads unsigned numbers (decimal, "0x" hexadecimal,
// "0" octal), a run as two numbers around "-", and skips one character after each number; it
// stops at the first place where no number can be read.

#include "Object.h"

class IndexSet;
class MutableIndexSet;
class MutableSet;

/// One unsigned number per index.
Ref<MutableSet> setOfNSNumbers(const IndexSet& indexes);
/// The unsigned values of the numbers of a set or an array; other members are left out.
Ref<MutableIndexSet> indexSetFromSetOfNSNumbers(const Object& numbers);

/// IndexSet and MutableIndexSet.
void kraRegisterIndexSetCoding();
