#pragma once

// Applying one value to many inspectable objects (styles among them) at once. Elements that are
// not inspectable are skipped.

#include "Object.h"

#include <QString>

class Array;
class Dictionary;

/// Sets the value on every element that may change the key (a locked style may not).
void makeObjectsSetValue(const Array& objects, const Ref<Object>& value, const QString& key);
/// The same with one scope per element, walked in step; the null object stands for no scope.
void makeObjectsSetValue(const Array& objects, const Ref<Object>& value, const QString& key, const Array& scopes);
/// Every mutable element gets its own copy of the value.
void makeObjectsSetCopiedValue(const Array& objects, const Ref<Object>& value, const QString& key);
/// Every element gets the values, without a mutability test.
void setValuesForProperties(const Array& objects, const Dictionary& values);
