#pragma once
// The program's functions around the platform's movies and the file system: opening movies from
// paths and bytes, flattening them, probing media files, the files a movie depends on (listing,
// copying and re-pointing them) and paths written in other systems' styles. Movie errors are
// reported as warnings to the calling thread's message context, and only by the functions that
// say so; none raises.

#include "FileReference.h"
#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>

class FileWrapper;
class Movie;
class QImage;
class QPCopySingleDependent;
class QPMovieDataDocument;

/// The movie in the file, or null on any error (a missing file included); reports nothing.
Ref<Movie> QPOpenMovieAtPath(const QString& path);
/// The movie in the bytes, or null; reports nothing.
Ref<Movie> QPMovieFromData(const QByteArray& bytes);
/// The same, the library choosing its reader by the file name as well (the last 255 bytes of its
/// file-system form); a failure is reported.
Ref<Movie> QPMovieFromDataWithName(const QByteArray& bytes, const QString& fileName);
/// The movie flattened into one file; empty, and reported, on failure.
QByteArray QPDataFromMovie(Movie* movie);
/// 0 reports nothing; -1856 and -2126 report "Incompatible media." as a warning; any other code
/// the movie-conversion warning (with the code as its argument).
void QPReportMovieError(std::int16_t error);

/// Whether a media file is a movie, has sound and has pictures, and the pictures' size at the
/// origin. A wrapper named *.wav (any case) is a movie with sound without being opened; one named
/// *.mov is opened from its contents; any other wrapper is ignored. A path is opened as a file.
void QPProbeMovieMedia(const QString& path, const FileWrapper* wrapper, bool* isMovie, bool* hasSound, bool* hasVideo,
    Rect* naturalBounds);

/// The distinct files that the movie's tracks refer to by alias or by file URL, in the order met;
/// with a prefix, only paths that begin with it.
QList<QUrl> QPMovieExternalFileURLs(Movie* movie, const QString& pathPrefix);
/// Hands every file the movie refers to to the copier and points the reference at the copy it
/// answers (a reference of the same kind); a copier that answers nothing leaves the reference.
void QPCopyMovieDependents(Movie* movie, QPCopySingleDependent& copier);
void QPCopyMovieDependentsToFolder(Movie* movie, const QString& sourceFolder, const QString& destinationFolder);
void QPCopyMovieDependentsToADMovie(Movie* movie, QPMovieDataDocument* movieDocument);
void QPCopyMovieDependentsToSDMovie(Movie* movie, QPMovieDataDocument* movieDocument);
/// The file read and stored in the document; the copy's path in the document's binary folder, or
/// a null QString. The work of both movie-document copiers.
QString QPCopyDependentIntoMovieDocument(QPMovieDataDocument* movieDocument, const QString& path);
/// Points every alias of the movie at the file of the same name in the folder where there is one
/// (else at the file it resolves to), each alias made anew.
void QPRetargetMovieAliases(Movie* movie, const QString& folder);

/// The file an alias record resolves to, or a null QString.
QString QPPathFromAliasData(const QByteArray& aliasRecord);
/// The path of the file, or a null QString when it does not exist.
QString QPPathFromFileSpec(const FSSpec& spec);
/// The file specification of an existing path (zeroed first), or the file system's error.
OSStatus QPFileSpecFromPath(const QString& path, FSSpec* spec);

/// A path written in the classic colon-separated style ("Volume:Folder:File"), the backslash
/// style or as a POSIX path, as a POSIX path ("/Volume/Folder/File"); null for null or "".
QString QPPOSIXPathFromForeignPath(const QString& path);
/// The converted path when a file is there, else "/Volumes" followed by it when a file is there,
/// else null.
QString QPExistingPathFromForeignPath(const QString& path);
/// A file of the foreign path's last name found on the volume by a breadth-first walk (the same
/// file system only, at most 16 folders deep and 200,000 entries), or null.
QString QPFindFileOnVolume(const QString& path, const QString& volumeRoot = QStringLiteral("/"));
/// True for a null picture or one of no width or no height.
bool QPIsPictureEmpty(const QImage& picture);
