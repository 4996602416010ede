#pragma once

#include "MutableArray.h"

// A mutable array used as a stack whose top is its last element.

void push(MutableArray& stack, Ref<Object> object);
/// The last element, or nil when empty.
Ref<Object> top(const MutableArray& stack);
/// Removes and answers the last element (the caller's handle keeps it alive); nil when empty.
Ref<Object> pop(MutableArray& stack);
