#pragma once

#include "Object.h"

/// Whether the class defines the method itself (or through one of its additions) rather than
/// answering its superclass's: the implementations the two classes run differ.
bool overridesClassMethod(const Class& cls, Selector selector);
