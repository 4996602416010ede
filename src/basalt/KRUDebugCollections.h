#pragma once

// A developer's check on the collections: while it is installed, every object that enters an
// array, a set or a dictionary's keys is examined, and one whose class overrides isEqual without
// overriding hash (so that equal objects may hash apart, which breaks hashed collections) is
// logged with the collection's class.

#include "Object.h"

/// Makes every collection of the process check what enters it.
void KRUInstallDebugCollections();
/// Stops the checks.
void KRURemoveDebugCollections();

/// Logs when the object's class overrides isEqual but inherits the root's hash.
void validateCollectionObject(const Object& object, const Class& collectionClass);
/// The logging part of the check, kept apart so that a debugger can stop in it.
void reportBadHash(const Object& object, const Class& collectionClass);
/// The nearest definitions of isEqual and hash that the object runs; either out may be null.
void getMethods(const Object& object, const void** equality, const void** hash);
