#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

/// The platform's sequential (non-keyed) coder: values and objects are written one after the
/// other and read back in the same order and with the same types, without keys.
///
///     void Shadow::encodeWithCoder(Coder& coder) const
///     {
///         coder.encodeFloat(m_angle);
///         coder.encodeObject(m_color.get());
///     }
///
/// `Archiver` writes, `Unarchiver` reads; each answers the other direction's calls by raising
/// NSInvalidArgumentException. Objects that adopt `Coding` and the platform's values (strings,
/// numbers, data, dates, null, arrays, dictionaries, sets) can be coded; an object coded twice
/// is read back as one object.
class Coder : public Object {
    TV_OBJECT(Coder)
public:
    virtual void encodeObject(const Object* object);
    virtual void encodeChar(std::int8_t value);
    virtual void encodeInt(std::int32_t value);
    virtual void encodeLongLong(std::int64_t value);
    virtual void encodeFloat(float value);
    virtual void encodeDouble(double value);
    virtual void encodeBytes(const QByteArray& bytes);

    /// The next object; null when a nil object was coded there.
    virtual Ref<Object> decodeObject();
    virtual std::int8_t decodeChar();
    virtual std::int32_t decodeInt();
    virtual std::int64_t decodeLongLong();
    virtual float decodeFloat();
    virtual double decodeDouble();
    virtual QByteArray decodeBytes();

    /// The version of the named class that the coded objects were written with: while writing,
    /// the class's current version; while reading, the version the stream records, or NotFound
    /// (0x7FFFFFFF) when the stream holds no object of that class.
    virtual std::int32_t versionForClassName(const QString& className) const = 0;

protected:
    Coder() = default;
    ~Coder() override = default;

private:
    [[noreturn]] void raiseWrongDirection(const char* selector) const;
};
