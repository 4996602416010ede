#pragma once
// Reading and rewriting the atom structure of QuickTime movie files: nested records of a 32-bit
// big-endian size (1: a 64-bit size follows the type; 0: to the end of the enclosing record), a
// four-character type and a body. FFmpeg reads the samples; this walker reads what it does not
// hand out (the data references of each track, the poster time) and changes data references in
// place. Every read stays inside the record it belongs to, so damaged files give fewer answers,
// never reads outside the bytes.

#include "MovieDataReference.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

namespace MovieAtoms {

/// One record: where it starts, how long its header is and how long it is in all.
struct Atom {
    qsizetype offset = 0;
    qsizetype headerSize = 8;
    qsizetype size = 0;
    OSType type = 0;

    qsizetype bodyOffset() const noexcept { return offset + headerSize; }
    qsizetype bodySize() const noexcept { return size - headerSize; }
    qsizetype end() const noexcept { return offset + size; }
};

/// The records between begin and end in order; a record that would run past end ends the list.
QList<Atom> children(const QByteArray& bytes, qsizetype begin, qsizetype end);
/// The first child of the given type inside the parent's body.
std::optional<Atom> firstChild(const QByteArray& bytes, const Atom& parent, OSType type);

/// Whether the bytes hold a top-level movie record ("moov").
bool hasMovieAtom(const QByteArray& bytes);
/// The data references of each track ("trak" in "moov"), in the order of the tracks; a track
/// without a readable reference list has an empty one.
QList<QList<MovieDataReference>> dataReferences(const QByteArray& bytes);
/// Replaces entry `index` of the track's reference list. The sizes of the enclosing records follow
/// the new length, and chunk offsets into the file itself that lie after the change move with it.
/// False, and the bytes unchanged, when the track or the entry does not exist or a size would no
/// longer fit its field.
bool replaceDataReference(QByteArray& bytes, int track, int index, const MovieDataReference& reference);
/// The movie header's poster time in seconds; 0 without a readable header.
double posterTime(const QByteArray& bytes);
/// The body of the movie's first user-data item of the type ("moov/udta/<type>"); none without one.
std::optional<QByteArray> userDataItem(const QByteArray& bytes, OSType type);

} // namespace MovieAtoms
