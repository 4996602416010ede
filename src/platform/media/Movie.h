#pragma once

#include "FileReference.h"
#include "Geometry.h"
#include "MovieDataReference.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QImage;

/// Result codes of the movie library; 0 is success. File errors are the file manager's.
namespace MovieStatus {
constexpr OSStatus NoError = 0;
constexpr OSStatus FileNotFound = FileStatus::FileNotFound;
/// The file or bytes hold nothing the library reads as a movie.
constexpr OSStatus NoMovieFound = -2048;
/// A movie could be read, but flattening or decoding it failed.
constexpr OSStatus InvalidMovie = -2010;
/// A track's media is of a kind no decoder of the library handles.
constexpr OSStatus IncompatibleMedia = -2126;
} // namespace MovieStatus

/// A movie of the platform's movie library, on FFmpeg: opened from a file or from bytes, with its
/// tracks (in the file's order), their audible and visual characteristics, its natural bounds and
/// duration, frames as pictures, the data references of QuickTime media (read and rewritten by
/// `MovieAtoms`) and flattening into a movie file.
///
/// A movie belongs to one thread at a time.
class Movie : public Object {
    TV_OBJECT(Movie)
public:
    /// The movie in the file, or null with the status (FileNotFound for a missing file).
    static Ref<Movie> openFile(const QString& path, OSStatus* status = nullptr);
    /// The movie in the bytes, which it keeps. The file name, when given, lets the library choose
    /// the reader by the name's extension where the bytes alone do not tell.
    static Ref<Movie> openData(const QByteArray& bytes, const QString& fileNameHint = QString(), OSStatus* status = nullptr);

    /// The file the movie was opened from; null for a movie from bytes.
    const QString& path() const noexcept { return m_path; }
    /// The name of the reader that took the movie ("mov,mp4,m4a,3gp,3g2,mj2", "wav", …).
    QString formatName() const;

    int trackCount() const;
    /// The track makes sound.
    bool trackIsAudible(int track) const;
    /// The track shows pictures (an attached cover picture does not count).
    bool trackIsVisual(int track) const;
    /// The four-character code of the track's sample format as a QuickTime file names it ("gif ",
    /// "avc1", "sowt" …); 0 when the container gives none.
    OSType trackFormat(int track) const;
    /// (0, 0, width, height) of the first visual track; the zero rectangle without one.
    Rect naturalBounds() const;
    /// Seconds; 0 when unknown.
    double duration() const;

    /// The poster time the movie header gives, in seconds; 0 for movies other than QuickTime files.
    double posterTime() const;
    /// The body of the movie's first user-data item of the type; none without one, and none for
    /// movies other than QuickTime files.
    std::optional<QByteArray> userDataItem(OSType type) const;

    /// The data references of the track's media; none for movies other than QuickTime files.
    int dataReferenceCount(int track) const;
    MovieDataReference dataReference(int track, int index) const;
    /// Replaces a data reference in the movie's file image (not on disk). False when the track or
    /// entry does not exist.
    bool setDataReference(int track, int index, const MovieDataReference& reference);
    /// The movie's own file and no other holds every track's samples.
    bool isSelfContained() const;

    /// The picture at the poster time (0 unless the movie header says otherwise), as 32-bit
    /// premultiplied words; null without a visual track or when no frame decodes.
    QImage posterImage() const;
    QImage frameAtTime(double seconds) const;

    /// The movie as one QuickTime file. A self-contained movie is remuxed into a new file; one whose
    /// media lie in other files keeps its records as they stand, references included, since
    /// remuxing would lose them. Empty with the status on failure.
    QByteArray flatten(OSStatus* status = nullptr) const;

protected:
    Movie();
    ~Movie() override;

private:
    struct Source;
    static Ref<Movie> open(std::unique_ptr<Source> source, OSStatus* status);
    /// The file image the data references are read from; loaded on first use.
    const QByteArray& atomBytes() const;

    std::unique_ptr<Source> m_source;
    QString m_path;
    mutable QByteArray m_atomBytes;
    mutable bool m_atomBytesLoaded = false;
    bool m_isQuickTime = false;
};
