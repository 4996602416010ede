#pragma once

// The archive form of sets: one child element per member, in the set's enumeration order.

/// Set and MutableSet.
void kraRegisterSetCoding();
