#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

/// One run of an attribute table: it begins at `offset` and lasts up to the next run's offset (the
/// last run up to the table's character count). The record owns one reference to its object,
/// which is the table's null value for an empty run.
class KRWPAttribute {
public:
    KRWPAttribute(std::uint32_t offset, Ref<Object> object) : offset(offset), object(std::move(object)) {}
    KRWPAttribute(const KRWPAttribute&) = default;
    KRWPAttribute& operator=(const KRWPAttribute&) = default;
    virtual ~KRWPAttribute();

    virtual QString Description() const;

    std::uint32_t offset = 0;
    Ref<Object> object;
};
