#include "QPMotivoUtils.h"

#include "QPMovieUtilities.h"
#include "QPProgramBundle.h"

#include "Movie.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

QByteArray motivoUtilsResource(const QString& name)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    if (!bundle)
        return QByteArray();
    QFile file(bundle->pathForResource(name, QStringLiteral("png")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray QPMotivoUtils::externalDataFromMovieData(const QByteArray& movieData)
{
    const Ref<Movie> movie = QPMovieFromData(movieData);
    if (!movie)
        return QByteArray();
    for (int track = 0; track < movie->trackCount(); ++track) {
        if (movie->dataReferenceCount(track) == 0)
            continue;
        const MovieDataReference first = movie->dataReference(track, 0);
        if (first.type != MovieDataReference::AliasType || first.isSelfContained())
            return QByteArray();
        const QString path = QPPathFromAliasData(first.data);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }
    return QByteArray();
}

_TTMotivoPlaceholder QPMotivoUtils::placeholderFromMovie(Movie* movie)
{
    _TTMotivoPlaceholder placeholder;
    if (!movie)
        return placeholder;
    QImage picture = movie->posterImage();
    if (QPIsPictureEmpty(picture))
        picture = movie->frameAtTime(0);
    if (!QPIsPictureEmpty(picture)) {
        QBuffer buffer(&placeholder.data);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, "PNG")) {
            placeholder.type = _TTMotivoPlaceholder::PNG;
            return placeholder;
        }
        placeholder.data.clear();
    }
    bool visual = false, audible = false;
    for (int track = 0; track < movie->trackCount(); ++track) {
        visual = visual || movie->trackIsVisual(track);
        audible = audible || movie->trackIsAudible(track);
    }
    if (visual || audible) {
        placeholder.data = motivoUtilsResource(visual ? QStringLiteral("TTMotivoIcon") : QStringLiteral("TTAudioIcon"));
        if (!placeholder.data.isEmpty())
            placeholder.type = _TTMotivoPlaceholder::PNG;
    }
    return placeholder;
}
