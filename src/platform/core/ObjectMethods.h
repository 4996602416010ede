#pragma once

// Which code an object runs for the root's own virtual methods, so that diagnostics can tell
// whether a class overrides one of them (a class that overrides isEqual must override hash).

#include "Object.h"

enum class RootMethod { IsEqual, Hash };

/// The address of the function the object runs for the method: the same for all objects whose
/// classes share one definition of it.
const void* implementationOf(const Object& object, RootMethod method);
/// The root's own definition of the method.
const void* rootImplementation(RootMethod method);
