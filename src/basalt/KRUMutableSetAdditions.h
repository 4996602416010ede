#pragma once

#include "MutableSet.h"

/// Adds the object, or the null object when the object is nil.
void smartAddObject(MutableSet& set, const Ref<Object>& object);
