#pragma once

#include "Coder.h"

#include <memory>

/// Reads the object graph of a sequential archive that `Archiver` wrote (see `Coder`).
class Unarchiver final : public Coder {
    TV_OBJECT(Unarchiver)
public:
    /// The root object of the archive (null when nil was archived). Raises
    /// NSInconsistentArchiveException when the data is no archive, is damaged or cut short,
    /// holds data after the root, names a class that registered no decoder, or when a decoder
    /// reads other types or more or fewer values than were coded for its object.
    static Ref<Object> unarchiveObjectWithData(const QByteArray& data);

    Ref<Object> decodeObject() override;
    std::int8_t decodeChar() override;
    std::int32_t decodeInt() override;
    std::int64_t decodeLongLong() override;
    float decodeFloat() override;
    double decodeDouble() override;
    QByteArray decodeBytes() override;

    std::int32_t versionForClassName(const QString& className) const override;

protected:
    ~Unarchiver() override;

private:
    explicit Unarchiver(const QByteArray& data);
    struct Private;
    std::unique_ptr<Private> d;
};
