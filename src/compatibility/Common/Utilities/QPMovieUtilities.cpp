#include "QPMovieUtilities.h"

#include "QPCommonMessages.h"
#include "QPCopySingleDependentToADMovie.h"
#include "QPCopySingleDependentToFolder.h"
#include "QPCopySingleDependentToSDMovie.h"
#include "QPMessageContext.h"
#include "QPMovieDataDocument.h"

#include "KREFileAlias.h"

#include "FileWrapper.h"
#include "Movie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <deque>
#include <sys/stat.h>

namespace {

constexpr int kMovieUtilitiesMaxNameBytes = 255;
constexpr int kFindFileMaxDepth = 16;
constexpr int kFindFileMaxEntries = 200000;

/// The path a data reference names: an alias resolved, a file URL's path; null for anything else.
QString movieUtilitiesReferencePath(const MovieDataReference& reference)
{
    if (reference.isSelfContained())
        return QString();
    if (reference.type == MovieDataReference::AliasType)
        return QPPathFromAliasData(reference.data);
    if (reference.type == MovieDataReference::URLType) {
        const qsizetype end = reference.data.indexOf('\0');
        const QUrl url = QUrl::fromEncoded(end < 0 ? reference.data : reference.data.left(end));
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

MovieDataReference movieUtilitiesURLReference(const MovieDataReference& old, const QString& path)
{
    MovieDataReference reference = old;
    reference.data = QUrl::fromLocalFile(path).toEncoded();
    reference.data.append('\0');
    return reference;
}

MovieDataReference movieUtilitiesAliasReference(const MovieDataReference& old, const QString& path, const QString& base)
{
    MovieDataReference reference = old;
    reference.data = KREFileAlias::fileAliasWithPath(path, base)->record();
    return reference;
}

} // namespace

Ref<Movie> QPOpenMovieAtPath(const QString& path)
{
    // The file must exist; names longer than a file specification holds are still opened.
    FSRef ref;
    if (path.isEmpty() || FSPathMakeRef(QFile::encodeName(path), &ref) != FileStatus::NoError)
        return nullptr;
    return Movie::openFile(path);
}

Ref<Movie> QPMovieFromData(const QByteArray& bytes)
{
    return Movie::openData(bytes);
}

Ref<Movie> QPMovieFromDataWithName(const QByteArray& bytes, const QString& fileName)
{
    QByteArray name = QFile::encodeName(fileName);
    if (name.size() > kMovieUtilitiesMaxNameBytes)
        name = name.right(kMovieUtilitiesMaxNameBytes);
    OSStatus status = 0;
    Ref<Movie> movie = Movie::openData(bytes, QFile::decodeName(name), &status);
    if (!movie)
        QPReportMovieError(std::int16_t(status));
    return movie;
}

QByteArray QPDataFromMovie(Movie* movie)
{
    if (!movie)
        return QByteArray();
    OSStatus status = 0;
    QByteArray data = movie->flatten(&status);
    if (data.isEmpty()) {
        QPReportMovieError(std::int16_t(status ? status : MovieStatus::InvalidMovie));
        return QByteArray();
    }
    return data;
}

void QPReportMovieError(std::int16_t error)
{
    if (error == 0)
        return;
    if (error == -1856 || error == -2126)
        QPMessageContext::reportWarning(kQPMessageIncompatibleMedia);
    else
        QPMessageContext::reportWarning(kQPMessageMediaNotConverted, int(error));
}

void QPProbeMovieMedia(const QString& path, const FileWrapper* wrapper, bool* isMovie, bool* hasSound, bool* hasVideo,
    Rect* naturalBounds)
{
    bool movieFlag = false, soundFlag = false, videoFlag = false;
    Rect bounds = Rect::zero();
    const auto deliver = [&] {
        if (isMovie)
            *isMovie = movieFlag;
        if (hasSound)
            *hasSound = soundFlag;
        if (hasVideo)
            *hasVideo = videoFlag;
        if (naturalBounds)
            *naturalBounds = bounds;
    };

    QByteArray contents;
    bool useContents = false;
    if (wrapper) {
        const QString extension = QFileInfo(wrapper->preferredFilename()).suffix().toLower();
        if (extension == QLatin1String("wav")) {
            movieFlag = soundFlag = true;
            deliver();
            return;
        }
        if (extension == QLatin1String("mov")) {
            contents = wrapper->regularFileContents();
            useContents = true;
        }
    }
    Ref<Movie> movie;
    if (!path.isEmpty())
        movie = QPOpenMovieAtPath(path);
    else if (useContents)
        movie = QPMovieFromData(contents);
    if (movie) {
        movieFlag = true;
        for (int track = 0; track < movie->trackCount(); ++track) {
            soundFlag = soundFlag || movie->trackIsAudible(track);
            videoFlag = videoFlag || movie->trackIsVisual(track);
        }
        if (videoFlag)
            bounds = Rect::make(Point::make(0, 0), movie->naturalBounds().size);
    }
    deliver();
}

QList<QUrl> QPMovieExternalFileURLs(Movie* movie, const QString& pathPrefix)
{
    QList<QUrl> urls;
    if (!movie)
        return urls;
    QSet<QString> seen;
    for (int track = 0; track < movie->trackCount(); ++track)
        for (int index = 0; index < movie->dataReferenceCount(track); ++index) {
            const QString path = movieUtilitiesReferencePath(movie->dataReference(track, index));
            if (path.isEmpty() || (!pathPrefix.isEmpty() && !path.startsWith(pathPrefix)) || seen.contains(path))
                continue;
            seen.insert(path);
            urls.append(QUrl::fromLocalFile(path));
        }
    return urls;
}

void QPCopyMovieDependents(Movie* movie, QPCopySingleDependent& copier)
{
    if (!movie)
        return;
    for (int track = 0; track < movie->trackCount(); ++track)
        for (int index = 0; index < movie->dataReferenceCount(track); ++index) {
            const MovieDataReference reference = movie->dataReference(track, index);
            const QString path = movieUtilitiesReferencePath(reference);
            if (path.isEmpty())
                continue;
            const QString copy = copier.copySingleDependent(path);
            if (copy.isEmpty())
                continue;
            movie->setDataReference(track, index,
                reference.type == MovieDataReference::AliasType ? movieUtilitiesAliasReference(reference, copy, QString())
                                                                : movieUtilitiesURLReference(reference, copy));
        }
}

void QPCopyMovieDependentsToFolder(Movie* movie, const QString& sourceFolder, const QString& destinationFolder)
{
    const Ref<QPCopySingleDependentToFolder> copier = QPCopySingleDependentToFolder::create(sourceFolder, destinationFolder);
    QPCopyMovieDependents(movie, *copier);
}

void QPCopyMovieDependentsToADMovie(Movie* movie, QPMovieDataDocument* movieDocument)
{
    const Ref<QPCopySingleDependentToADMovie> copier = QPCopySingleDependentToADMovie::create(movieDocument);
    QPCopyMovieDependents(movie, *copier);
}

void QPCopyMovieDependentsToSDMovie(Movie* movie, QPMovieDataDocument* movieDocument)
{
    const Ref<QPCopySingleDependentToSDMovie> copier = QPCopySingleDependentToSDMovie::create(movieDocument);
    QPCopyMovieDependents(movie, *copier);
}

QString QPCopyDependentIntoMovieDocument(QPMovieDataDocument* movieDocument, const QString& path)
{
    if (!movieDocument)
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString name = movieDocument->addOtherData(file.readAll(), QFileInfo(path).fileName());
    if (name.isEmpty())
        return QString();
    return QDir(movieDocument->binaryDirectory()).filePath(name);
}

void QPRetargetMovieAliases(Movie* movie, const QString& folder)
{
    if (!movie)
        return;
    const QDir destination(folder);
    for (int track = 0; track < movie->trackCount(); ++track)
        for (int index = 0; index < movie->dataReferenceCount(track); ++index) {
            const MovieDataReference reference = movie->dataReference(track, index);
            if (reference.type != MovieDataReference::AliasType || reference.isSelfContained())
                continue;
            const QString resolved = QPPathFromAliasData(reference.data);
            if (resolved.isEmpty())
                continue;
            const QString candidate = destination.filePath(QFileInfo(resolved).fileName());
            const QString target = QFileInfo::exists(candidate) ? candidate : resolved;
            movie->setDataReference(track, index, movieUtilitiesAliasReference(reference, target, target));
        }
}

QString QPPathFromAliasData(const QByteArray& aliasRecord)
{
    if (aliasRecord.isEmpty())
        return QString();
    return KREFileAlias::fileAliasWithRecord(aliasRecord)->path();
}

QString QPPathFromFileSpec(const FSSpec& spec)
{
    FSRef ref;
    QString path;
    if (FSpMakeFSRef(spec, &ref) != FileStatus::NoError || FSRefMakePath(ref, &path) != FileStatus::NoError)
        return QString();
    return path;
}

OSStatus QPFileSpecFromPath(const QString& path, FSSpec* spec)
{
    if (!spec)
        return FileStatus::BadParameter;
    *spec = FSSpec();
    FSRef ref;
    OSStatus status = FSPathMakeRef(QFile::encodeName(path), &ref);
    if (status != FileStatus::NoError)
        return status;
    FSRef parent;
    status = FSGetParentRef(ref, &parent);
    if (status != FileStatus::NoError)
        return status;
    return FSMakeFSSpec(parent, QFile::encodeName(QFileInfo(ref.path).fileName()), spec);
}

QString QPPOSIXPathFromForeignPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QStringList names;
    if (path.contains(QLatin1Char(':'))) {
        // Colon-separated names, the first the volume's; a '/' inside a name is a ':' on disk.
        for (QString name : path.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            names.append(name.replace(QLatin1Char('/'), QLatin1Char(':')));
    } else if (path.contains(QLatin1Char('\\'))) {
        names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    } else {
        return QUrl::fromLocalFile(path).toLocalFile();
    }
    QString posix = QStringLiteral("/") + names.join(QLatin1Char('/'));
    return QUrl::fromLocalFile(posix).toLocalFile();
}

QString QPExistingPathFromForeignPath(const QString& path)
{
    const QString converted = QPPOSIXPathFromForeignPath(path);
    if (converted.isEmpty())
        return QString();
    if (QFileInfo::exists(converted))
        return converted;
    const QString onVolumes = QStringLiteral("/Volumes") + converted;
    return QFileInfo::exists(onVolumes) ? onVolumes : QString();
}

QString QPFindFileOnVolume(const QString& path, const QString& volumeRoot)
{
    const QString converted = QPPOSIXPathFromForeignPath(path);
    const QString name = QFileInfo(converted).fileName();
    if (name.isEmpty())
        return QString();
    struct stat rootInfo {};
    if (::stat(QFile::encodeName(volumeRoot).constData(), &rootInfo) != 0)
        return QString();
    // Breadth first, so that the shallowest file of the name is found; other file systems mounted
    // below the root are not the volume and are not entered.
    std::deque<std::pair<QString, int>> folders{{volumeRoot, 0}};
    int entries = 0;
    while (!folders.empty()) {
        const auto [folder, depth] = folders.front();
        folders.pop_front();
        const QFileInfoList list =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& info : list) {
            if (++entries > kFindFileMaxEntries)
                return QString();
            if (info.isSymLink())
                continue;
            if (info.fileName() == name && info.isFile())
                return info.absoluteFilePath();
            if (info.isDir() && depth + 1 < kFindFileMaxDepth) {
                struct stat folderInfo {};
                if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &folderInfo) == 0
                    && folderInfo.st_dev == rootInfo.st_dev)
                    folders.emplace_back(info.absoluteFilePath(), depth + 1);
            }
        }
    }
    return QString();
}

bool QPIsPictureEmpty(const QImage& picture)
{
    return picture.isNull() || picture.width() == 0 || picture.height() == 0;
}
