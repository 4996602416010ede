#pragma once

#include "Object.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

/// Reads a keyed archive that `KeyedArchiver` wrote. Only the classes the caller allows are
/// made (besides the platform's values and collections), so an archive from outside cannot make
/// the reader build objects it did not ask for.
class KeyedUnarchiver final : public Object {
    TV_OBJECT(KeyedUnarchiver)
public:
    using Factory = std::function<Ref<Object>()>;
    /// Registers the factory of a class that adopts `KeyedCoding`; once per class name.
    static void registerClass(const QString& className, Factory factory);

    /// The root of the archive (null when nil was archived). Raises
    /// NSInconsistentArchiveException when the data is no keyed archive or is damaged, and
    /// NSInvalidUnarchiveOperationException for a class that is not allowed or not registered.
    static Ref<Object> unarchiveObjectWithData(const QByteArray& data, const QSet<QString>& allowedClasses);

    bool containsValueForKey(const QString& key) const;
    /// The object under the key; null when there is none.
    Ref<Object> decodeObjectForKey(const QString& key);
    template <class T>
    Ref<T> decodeObjectOfClassForKey(const QString& key)
    {
        return objectCast<T>(decodeObjectForKey(key));
    }
    /// The values under the key; false, 0, 0.0 and a null string when absent or of another type.
    bool decodeBoolForKey(const QString& key);
    std::int64_t decodeInt64ForKey(const QString& key);
    double decodeDoubleForKey(const QString& key);
    QString decodeStringForKey(const QString& key);

protected:
    ~KeyedUnarchiver() override;

private:
    KeyedUnarchiver();
    Ref<Object> objectForUID(std::int64_t uid);
    Ref<Object> objectForReference(const Object* reference);
    struct Private;
    std::unique_ptr<Private> d;
};
