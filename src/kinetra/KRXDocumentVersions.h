#pragma once

// The document versions that effect settings are read and written against: a document's version
// is an unsigned 64-bit number, and an effect's archiving upgrade or downgrade compares with these.

#include <cstdint>

extern const std::uint64_t KRX06MinimumDocumentVersion; // 60000000000
extern const std::uint64_t KRX07MinimumDocumentVersion; // 70000000000
extern const std::uint64_t KRX09MinimumDocumentVersion; // 90000000000
