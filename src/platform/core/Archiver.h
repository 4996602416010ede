#pragma once

#include "Coder.h"

#include <memory>

/// Writes an object graph into a sequential archive (see `Coder`). An object met again is
/// written as a reference to its first coding, so shared objects stay shared when read back.
class Archiver final : public Coder {
    TV_OBJECT(Archiver)
public:
    /// The archive of the graph under the root (a null root archives nil). Raises
    /// NSInvalidArchiveOperationException for an object that can neither code itself nor is a
    /// value the platform codes, and for an object that contains itself (graphs with cycles
    /// cannot be read back by decoders that make an object from its finished parts).
    static QByteArray archivedDataWithRootObject(const Object* root);

    void encodeObject(const Object* object) override;
    void encodeChar(std::int8_t value) override;
    void encodeInt(std::int32_t value) override;
    void encodeLongLong(std::int64_t value) override;
    void encodeFloat(float value) override;
    void encodeDouble(double value) override;
    void encodeBytes(const QByteArray& bytes) override;

    std::int32_t versionForClassName(const QString& className) const override;

protected:
    ~Archiver() override;

private:
    Archiver();
    struct Private;
    std::unique_ptr<Private> d;
};
