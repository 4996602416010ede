#pragma once

// Which files can become movie drawables, the MIME type of published movies, and movie times as
// fractions.

#include "MovieTime.h"

#include <QString>
#include <QStringList>

/// The file extensions and quoted four-character file types the movie library reads, without the
/// unsupported and the conditionally supported ones.
const QStringList& KRDMVMovieFileTypes();
/// "pdf", "'PDF '", "m3u", "pls", "sdp", "'sdp '": never movies.
const QStringList& KRDMVMovieUnsupportedFileTypes();
/// "gif", "'GIFf'", "png": movies only when animated, or not really PNG.
const QStringList& KRDMVMovieConditionallySupportedFileTypes();
const QStringList& KRDMVMovieMIMETypes();
/// "video/motivo".
QString KRDMVMovieMIMEType();

/// Whether the file may be a movie, without opening it: never by an unsupported extension; a
/// candidate by a movie extension, as an animated GIF, or as a file named PNG that is none.
bool KRDMVMovieIsCandidateFile(const QString& path);
/// Whether the file becomes a movie: a candidate the movie library opens.
bool KRDMVMovieCanInitWithFile(const QString& path);

/// The name of the movie-editing project a movie file lies in: the nearest enclosing folder named
/// "<name>.rcproject" gives "<name>"; null when there is none.
QString KRDMVMovieCinestraProjectName(const QString& moviePath);

/// The time at the fraction of the given one, at its scale; a fraction of exactly 1 gives the time
/// itself.
MovieTime KRDMVTimeAtPercentage(MovieTime time, double fraction);
/// a over b, in seconds.
float KRDMVTimeDividedByMVTime(MovieTime a, MovieTime b);
