#include "MovieAtoms.h"

#include <algorithm>
#include <limits>

namespace MovieAtoms {

namespace {

std::uint32_t movieAtomsRead32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t movieAtomsRead64(const QByteArray& bytes, qsizetype at)
{
    return (std::uint64_t(movieAtomsRead32(bytes, at)) << 32) | movieAtomsRead32(bytes, at + 4);
}

void movieAtomsWrite32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    bytes[at] = char(value >> 24);
    bytes[at + 1] = char(value >> 16);
    bytes[at + 2] = char(value >> 8);
    bytes[at + 3] = char(value);
}

void movieAtomsWrite64(QByteArray& bytes, qsizetype at, std::uint64_t value)
{
    movieAtomsWrite32(bytes, at, std::uint32_t(value >> 32));
    movieAtomsWrite32(bytes, at + 4, std::uint32_t(value));
}

QByteArray movieAtomsBytes32(std::uint32_t value)
{
    QByteArray out(4, '\0');
    movieAtomsWrite32(out, 0, value);
    return out;
}

constexpr OSType kMoov = fourCharCode("moov");
constexpr OSType kTrak = fourCharCode("trak");

/// The records from "moov" down to the track's reference list, outermost first.
QList<Atom> movieAtomsReferencePath(const QByteArray& bytes, int track)
{
    QList<Atom> path;
    std::optional<Atom> moov;
    for (const Atom& atom : children(bytes, 0, bytes.size()))
        if (atom.type == kMoov) {
            moov = atom;
            break;
        }
    if (!moov)
        return {};
    path.append(*moov);
    int seen = 0;
    std::optional<Atom> trak;
    for (const Atom& atom : children(bytes, moov->bodyOffset(), moov->end()))
        if (atom.type == kTrak && seen++ == track) {
            trak = atom;
            break;
        }
    if (!trak)
        return {};
    path.append(*trak);
    for (const char* type : {"mdia", "minf", "dinf", "dref"}) {
        const OSType code = (OSType(std::uint8_t(type[0])) << 24) | (OSType(std::uint8_t(type[1])) << 16)
            | (OSType(std::uint8_t(type[2])) << 8) | OSType(std::uint8_t(type[3]));
        const std::optional<Atom> next = firstChild(bytes, path.last(), code);
        if (!next)
            return {};
        path.append(*next);
    }
    return path;
}

/// The entries of a reference list: their records and what they hold.
QList<std::pair<Atom, MovieDataReference>> movieAtomsEntries(const QByteArray& bytes, const Atom& dref)
{
    QList<std::pair<Atom, MovieDataReference>> entries;
    if (dref.bodySize() < 8)
        return entries;
    const std::uint32_t count = movieAtomsRead32(bytes, dref.bodyOffset() + 4);
    for (const Atom& atom : children(bytes, dref.bodyOffset() + 8, dref.end())) {
        if (std::uint32_t(entries.size()) >= count)
            break;
        MovieDataReference reference;
        reference.type = atom.type;
        if (atom.bodySize() >= 4) {
            const std::uint32_t versionAndFlags = movieAtomsRead32(bytes, atom.bodyOffset());
            reference.version = std::uint8_t(versionAndFlags >> 24);
            reference.flags = versionAndFlags & 0xFFFFFF;
            reference.data = bytes.mid(atom.bodyOffset() + 4, atom.bodySize() - 4);
        }
        entries.append({atom, reference});
    }
    return entries;
}

/// Adds delta to the size field of the record; false when the new size does not fit.
bool movieAtomsResize(QByteArray& bytes, const Atom& atom, qsizetype delta)
{
    const qsizetype newSize = atom.size + delta;
    if (newSize < atom.headerSize)
        return false;
    if (atom.headerSize == 16) {
        movieAtomsWrite64(bytes, atom.offset + 8, std::uint64_t(newSize));
        return true;
    }
    if (movieAtomsRead32(bytes, atom.offset) == 0)
        return true; // runs to the end of its parent, which it still does
    if (std::uint64_t(newSize) > std::numeric_limits<std::uint32_t>::max())
        return false;
    movieAtomsWrite32(bytes, atom.offset, std::uint32_t(newSize));
    return true;
}

/// Moves the chunk offsets of the track that point at or after `from` in the file by delta.
void movieAtomsShiftChunkOffsets(QByteArray& bytes, const Atom& trak, qsizetype from, qsizetype delta)
{
    std::optional<Atom> atom = trak;
    for (const char* type : {"mdia", "minf", "stbl"}) {
        const OSType code = (OSType(std::uint8_t(type[0])) << 24) | (OSType(std::uint8_t(type[1])) << 16)
            | (OSType(std::uint8_t(type[2])) << 8) | OSType(std::uint8_t(type[3]));
        atom = firstChild(bytes, *atom, code);
        if (!atom)
            return;
    }
    for (const Atom& table : children(bytes, atom->bodyOffset(), atom->end())) {
        const bool wide = table.type == fourCharCode("co64");
        if (!wide && table.type != fourCharCode("stco"))
            continue;
        if (table.bodySize() < 8)
            continue;
        const qsizetype width = wide ? 8 : 4;
        const std::uint64_t count = movieAtomsRead32(bytes, table.bodyOffset() + 4);
        const std::uint64_t room = std::uint64_t(table.bodySize() - 8) / std::uint64_t(width);
        for (std::uint64_t i = 0; i < std::min(count, room); ++i) {
            const qsizetype at = table.bodyOffset() + 8 + qsizetype(i) * width;
            const std::uint64_t offset = wide ? movieAtomsRead64(bytes, at) : movieAtomsRead32(bytes, at);
            if (offset < std::uint64_t(from))
                continue;
            const std::uint64_t moved = std::uint64_t(qint64(offset) + delta);
            if (wide)
                movieAtomsWrite64(bytes, at, moved);
            else
                movieAtomsWrite32(bytes, at, std::uint32_t(moved));
        }
    }
}

} // namespace

QList<Atom> children(const QByteArray& bytes, qsizetype begin, qsizetype end)
{
    QList<Atom> atoms;
    end = std::min(end, bytes.size());
    qsizetype at = begin;
    while (at >= 0 && end - at >= 8) {
        Atom atom;
        atom.offset = at;
        atom.type = movieAtomsRead32(bytes, at + 4);
        const std::uint32_t size = movieAtomsRead32(bytes, at);
        if (size == 1) {
            if (end - at < 16)
                break;
            const std::uint64_t wide = movieAtomsRead64(bytes, at + 8);
            if (wide < 16 || wide > std::uint64_t(end - at))
                break;
            atom.headerSize = 16;
            atom.size = qsizetype(wide);
        } else if (size == 0) {
            atom.size = end - at;
        } else {
            if (size < 8 || size > std::uint64_t(end - at))
                break;
            atom.size = qsizetype(size);
        }
        atoms.append(atom);
        at += atom.size;
    }
    return atoms;
}

std::optional<Atom> firstChild(const QByteArray& bytes, const Atom& parent, OSType type)
{
    for (const Atom& atom : children(bytes, parent.bodyOffset(), parent.end()))
        if (atom.type == type)
            return atom;
    return std::nullopt;
}

bool hasMovieAtom(const QByteArray& bytes)
{
    for (const Atom& atom : children(bytes, 0, bytes.size()))
        if (atom.type == kMoov)
            return true;
    return false;
}

QList<QList<MovieDataReference>> dataReferences(const QByteArray& bytes)
{
    QList<QList<MovieDataReference>> tracks;
    std::optional<Atom> moov;
    for (const Atom& atom : children(bytes, 0, bytes.size()))
        if (atom.type == kMoov) {
            moov = atom;
            break;
        }
    if (!moov)
        return tracks;
    int track = 0;
    for (const Atom& atom : children(bytes, moov->bodyOffset(), moov->end())) {
        if (atom.type != kTrak)
            continue;
        QList<MovieDataReference> references;
        const QList<Atom> path = movieAtomsReferencePath(bytes, track++);
        if (!path.isEmpty())
            for (const auto& entry : movieAtomsEntries(bytes, path.last()))
                references.append(entry.second);
        tracks.append(references);
    }
    return tracks;
}

bool replaceDataReference(QByteArray& bytes, int track, int index, const MovieDataReference& reference)
{
    if (track < 0 || index < 0)
        return false;
    const QList<Atom> path = movieAtomsReferencePath(bytes, track);
    if (path.isEmpty())
        return false;
    const auto entries = movieAtomsEntries(bytes, path.last());
    if (index >= entries.size())
        return false;
    const Atom old = entries.at(index).first;

    QByteArray entry;
    const qsizetype entrySize = 12 + reference.data.size();
    if (std::uint64_t(entrySize) > std::numeric_limits<std::uint32_t>::max())
        return false;
    entry += movieAtomsBytes32(std::uint32_t(entrySize));
    entry += movieAtomsBytes32(reference.type);
    entry += movieAtomsBytes32((std::uint32_t(reference.version) << 24) | (reference.flags & 0xFFFFFF));
    entry += reference.data;
    const qsizetype delta = entry.size() - old.size;

    QByteArray changed = bytes;
    for (const Atom& ancestor : path)
        if (!movieAtomsResize(changed, ancestor, delta))
            return false;
    changed.replace(old.offset, old.size, entry);

    // Samples in the movie's own file that lie after the change have moved. The offsets of a track
    // whose references all name other files point into those files and stay.
    if (delta != 0) {
        const Atom moov = path.first();
        const QList<QList<MovieDataReference>> all = dataReferences(changed);
        const Atom changedMoov{moov.offset, moov.headerSize, moov.size + delta, moov.type};
        int number = 0;
        for (const Atom& atom : children(changed, changedMoov.bodyOffset(), changedMoov.end())) {
            if (atom.type != kTrak)
                continue;
            const QList<MovieDataReference> references = all.value(number++);
            const bool ownFile = std::any_of(references.begin(), references.end(),
                [](const MovieDataReference& each) { return each.isSelfContained(); });
            if (ownFile)
                movieAtomsShiftChunkOffsets(changed, atom, old.end(), delta);
        }
    }
    bytes = changed;
    return true;
}

double posterTime(const QByteArray& bytes)
{
    for (const Atom& atom : children(bytes, 0, bytes.size())) {
        if (atom.type != kMoov)
            continue;
        const std::optional<Atom> header = firstChild(bytes, atom, fourCharCode("mvhd"));
        if (!header || header->bodySize() < 4)
            return 0;
        const bool wide = std::uint8_t(bytes.at(header->bodyOffset())) == 1;
        const qsizetype scaleAt = header->bodyOffset() + (wide ? 20 : 12);
        const qsizetype posterAt = header->bodyOffset() + (wide ? 92 : 80);
        if (posterAt + 4 > header->end())
            return 0;
        const std::uint32_t scale = movieAtomsRead32(bytes, scaleAt);
        return scale == 0 ? 0 : double(movieAtomsRead32(bytes, posterAt)) / scale;
    }
    return 0;
}

std::optional<QByteArray> userDataItem(const QByteArray& bytes, OSType type)
{
    for (const Atom& atom : children(bytes, 0, bytes.size())) {
        if (atom.type != kMoov)
            continue;
        const std::optional<Atom> userData = firstChild(bytes, atom, fourCharCode("udta"));
        const std::optional<Atom> item = userData ? firstChild(bytes, *userData, type) : std::nullopt;
        if (!item)
            return std::nullopt;
        return bytes.mid(item->bodyOffset(), item->bodySize());
    }
    return std::nullopt;
}

} // namespace MovieAtoms
