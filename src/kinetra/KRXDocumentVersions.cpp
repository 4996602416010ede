#include "KRXDocumentVersions.h"

const std::uint64_t KRX06MinimumDocumentVersion = 60000000000ULL;
const std::uint64_t KRX07MinimumDocumentVersion = 70000000000ULL;
const std::uint64_t KRX09MinimumDocumentVersion = 90000000000ULL;
