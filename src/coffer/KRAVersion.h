#pragma once

#include <cstdint>

/// A document version: the decimal digits read G YYYYMMDD NN, a generation digit, the date of the
/// format change and a two-digit serial (92008102400 is generation 9, 2008-10-24, serial 00).
/// Versions compare as plain unsigned integers.
using KRAVersion = std::uint64_t;

/// What an archive contains (documentVersion) and the oldest reader that can open it
/// (compatibleVersion).
struct KRAArchivedVersions {
    KRAVersion documentVersion = 0;
    KRAVersion compatibleVersion = 0;
};

inline constexpr KRAVersion KRA05MinimumDocumentVersion = 50000000000ULL;
inline constexpr KRAVersion KRA06MinimumDocumentVersion = 60000000000ULL;
/// Below this, version numbers are stored without their generation digit.
inline constexpr KRAVersion KRA07MinimumDocumentVersion = 70000000000ULL;
inline constexpr KRAVersion KRA09MinimumDocumentVersion = 90000000000ULL;
inline constexpr KRAVersion KRACurrentMinimumDocumentVersion = 90000000000ULL;
inline constexpr KRAVersion KRA05DocumentVersion = 52004102100ULL;
/// Documents up to this version have their streamed elements read whole as soon as they open.
inline constexpr KRAVersion KRAResolveStreamingUpToDocumentVersion = 72006111599ULL;
inline constexpr KRAArchivedVersions KRA06ArchivedVersions{62005112100ULL, 62005112100ULL};
inline constexpr KRAArchivedVersions KRA07ArchivedVersions{72007061400ULL, 72007061400ULL};
/// The versions of the current format, which the program passes for its saves.
inline constexpr KRAArchivedVersions KRACurrentArchivedVersions{92008102400ULL, 92008102400ULL};

/// Sets the process-wide version that element-name lookups without a version argument use. Every
/// archiver sets it when it is made; it is one value without a lock, so archivers writing
/// different versions must not work at the same time.
void kraxmlSetCurrentDocumentArchivingVersion(KRAVersion version);
/// The process-wide current archiving version (the current document version until an archiver
/// sets another).
KRAVersion kraxmlCurrentDocumentArchivingVersion();

/// The number as stored on a root element: versions up to 69999999999 lose their generation digit.
KRAVersion kraxmlDowngradeDocumentVersion(KRAVersion version);
/// The generation-qualified version of a stored number; the inverse of the downgrade for every
/// version of generations 5 to 9.
KRAVersion kraxmlUpgradeDocumentVersion(KRAVersion stored);
