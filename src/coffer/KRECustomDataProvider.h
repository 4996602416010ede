#pragma once

#include "KREDataWriteListener.h"

#include <cstdint>

class KRUOutputStream;

/// Writes the bytes of a data file itself, straight into the entry of a single-file package
/// (movies whose media are assembled while saving).
class KRECustomDataProvider : public KREDataWriteListener {
public:
    /// Writes the bytes and answers their CRC-32, or 0 when it did not compute one.
    virtual std::uint32_t writeToOutputStream(KRUOutputStream& stream) = 0;
};
