#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

/// Writes an object graph as a keyed archive: an XML property list whose "$objects" array holds
/// every object once (shared objects stay shared, and back references are allowed), with
/// references written as {"CF$UID": index} and the root under "$top"/"root". Objects adopting
/// `KeyedCoding` are written as dictionaries of their keys with the class name under "$class";
/// strings, numbers, data and dates are written as themselves; arrays, sets and dictionaries as
/// "NSArray", "NSSet" and "NSDictionary" with "NS.objects" (and "NS.keys").
class KeyedArchiver final : public Object {
    TV_OBJECT(KeyedArchiver)
public:
    /// The archive of the graph. Raises NSInvalidArchiveOperationException for an object that
    /// can neither code itself nor is one of the platform's values, and for a graph nested more
    /// than `MaximumNesting` deep.
    static QByteArray archivedDataWithRootObject(const Object* root);
    static constexpr int MaximumNesting = 2000;

    void encodeObject(const Object* object, const QString& key);
    void encodeBool(bool value, const QString& key);
    void encodeInt64(std::int64_t value, const QString& key);
    void encodeDouble(double value, const QString& key);
    /// A null string is written as nil.
    void encodeString(const QString& value, const QString& key);

protected:
    ~KeyedArchiver() override;

private:
    KeyedArchiver();
    std::int64_t uidForObject(const Object* object);
    struct Private;
    std::unique_ptr<Private> d;
};
