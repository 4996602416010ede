#pragma once

// The records of the zip format that the reader and the writer share. All numbers in an archive
// are little-endian.

#include <QtEndian>

#include <cstdint>

inline constexpr std::uint32_t KRUZipLocalFileHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t KRUZipLocalFileHeaderFixedSize = 30;
inline constexpr std::uint32_t KRUZipCentralFileHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t KRUZipCentralFileHeaderFixedSize = 46;
inline constexpr std::uint32_t KRUZipEndOfCentralDirectorySignature = 0x06054b50;
inline constexpr std::uint32_t KRUZipEndOfCentralDirectoryFixedSize = 22;
/// The fixed part and the longest comment.
inline constexpr std::uint32_t KRUZipEndOfCentralDirectoryMaxSize = 65557;
inline constexpr std::uint32_t KRUZip64EndOfCentralDirectoryLocatorSignature = 0x07064b50;
inline constexpr std::uint32_t KRUZip64EndOfCentralDirectoryLocatorSize = 20;
inline constexpr std::uint32_t KRUZip64EndOfCentralDirectorySignature = 0x06064b50;
inline constexpr std::uint32_t KRUZip64EndOfCentralDirectoryFixedSize = 56;
inline constexpr std::uint32_t KRUZipRecordSignatureSize = 4;

// The private extra fields of password-protected packages: each payload begins with its tag.
inline constexpr char KRUZipPassphraseVerifierExtraFieldSignature[] = "tvpv";
inline constexpr char KRUZipPassphraseHintExtraFieldSignature[] = "tvph";
inline constexpr char KRUZipEncryptedDocumentUuidExtraFieldSignature[] = "tvuu";

/// Extra-field identifiers.
inline constexpr std::uint16_t KRUZip64ExtraFieldIdentifier = 1;
inline constexpr std::uint16_t KRUZipPassphraseVerifierExtraFieldIdentifier = 25453;
inline constexpr std::uint16_t KRUZipPassphraseHintExtraFieldIdentifier = 25454;
inline constexpr std::uint16_t KRUZipEncryptedDocumentUuidExtraFieldIdentifier = 25455;

/// Compression methods: the standard ones, and those of encrypted entries.
inline constexpr std::uint16_t KRUZipMethodStored = 0;
inline constexpr std::uint16_t KRUZipMethodDeflated = 8;
inline constexpr std::uint16_t KRUZipMethodEncryptedStored = 25451;
inline constexpr std::uint16_t KRUZipMethodEncryptedDeflated = 25452;

namespace kru_zip {
inline std::uint16_t read16(const std::uint8_t* p) { return qFromLittleEndian<quint16>(p); }
inline std::uint32_t read32(const std::uint8_t* p) { return qFromLittleEndian<quint32>(p); }
inline std::uint64_t read64(const std::uint8_t* p) { return qFromLittleEndian<quint64>(p); }
inline void write16(std::uint8_t* p, std::uint16_t value) { qToLittleEndian<quint16>(value, p); }
inline void write32(std::uint8_t* p, std::uint32_t value) { qToLittleEndian<quint32>(value, p); }
inline void write64(std::uint8_t* p, std::uint64_t value) { qToLittleEndian<quint64>(value, p); }
} // namespace kru_zip
