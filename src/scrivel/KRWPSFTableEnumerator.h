#pragma once

#include "Range.h"

#include <cstdint>

class KRWPAttributeTable;
class Object;

/// Walks the objects of a field table over a range, run by run, skipping empty runs. A plain
/// value: `initWithRange` places it on the first object, `next` steps to the following one, and
/// `object` is none once the walk is over.
struct KRWPSFTableEnumerator {
    KRWPAttributeTable* table = nullptr;
    Object* currentObject = nullptr;
    std::uint32_t currentIndex = 0;
    std::uint32_t endIndex = 0;

    explicit KRWPSFTableEnumerator(KRWPAttributeTable* table) : table(table) {}
    void initWithRange(Range range);
    /// Steps to the next run with an object before the end; false when there is none.
    bool next();
    Object* object() const { return currentObject; }

private:
    void settle();
};
