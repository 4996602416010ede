#pragma once

#include "QPDumpType.h"

#include <cstdint>

/// Raw bytes, written as "row" elements of up to 16 bytes each with their "offset" (four
/// upper-case hexadecimal digits), "hex" (each byte as two digits and a space) and "chars" (the
/// printable ASCII bytes, a dot for the others). The input's end ends the blob.
class QPDumpBlob : public QPDumpType {
    TV_OBJECT(QPDumpBlob)
public:
    static Ref<QPDumpBlob> create(std::int32_t size);

    std::int32_t size() const noexcept { return mSize; }
    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

    /// Dumps `size` bytes into the node, as a blob of that size does.
    static void dumpBytes(std::FILE* file, xmlNodePtr node, std::int64_t size);

protected:
    explicit QPDumpBlob(std::int32_t size) : mSize(size) {}
    ~QPDumpBlob() override = default;

private:
    std::int32_t mSize;
};
