#pragma once

class KRWPAttributeTable;
class KRWPStorage;
class Object;

#include "Object.h"

/// Decides what stands for each object of a range copied into a new storage.
class KRWPStorageCopyDelegate {
public:
    virtual ~KRWPStorageCopyDelegate() = default;
    /// The object the copy holds in place of the source's; the same object to share it.
    virtual Ref<Object> copyObject(Object* object, KRWPAttributeTable* table, KRWPStorage* sourceStorage,
                                   KRWPStorage* destinationStorage) = 0;
};
