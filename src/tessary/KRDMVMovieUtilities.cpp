#include "KRDMVMovieUtilities.h"

#include "KRDMediaUtilities.h"

#include "Movie.h"

#include <QFileInfo>

const QStringList& KRDMVMovieUnsupportedFileTypes()
{
    static const QStringList types {QStringLiteral("pdf"), QStringLiteral("'PDF '"), QStringLiteral("m3u"),
                                    QStringLiteral("pls"), QStringLiteral("sdp"), QStringLiteral("'sdp '")};
    return types;
}

const QStringList& KRDMVMovieConditionallySupportedFileTypes()
{
    static const QStringList types {QStringLiteral("gif"), QStringLiteral("'GIFf'"), QStringLiteral("png")};
    return types;
}

const QStringList& KRDMVMovieFileTypes()
{
    // The containers and sound files FFmpeg's readers take that designers bring as movies; none of
    // them is an unsupported or a conditionally supported type.
    static const QStringList types {
        QStringLiteral("mov"),    QStringLiteral("qt"),     QStringLiteral("mp4"),    QStringLiteral("m4v"),
        QStringLiteral("m4a"),    QStringLiteral("m4b"),    QStringLiteral("3gp"),    QStringLiteral("3g2"),
        QStringLiteral("mpg"),    QStringLiteral("mpeg"),   QStringLiteral("m1v"),    QStringLiteral("mp3"),
        QStringLiteral("mp2"),    QStringLiteral("avi"),    QStringLiteral("dv"),     QStringLiteral("flc"),
        QStringLiteral("fli"),    QStringLiteral("wav"),    QStringLiteral("aif"),    QStringLiteral("aiff"),
        QStringLiteral("aifc"),   QStringLiteral("au"),     QStringLiteral("snd"),    QStringLiteral("caf"),
        QStringLiteral("ac3"),    QStringLiteral("'MooV'"), QStringLiteral("'mpg4'"), QStringLiteral("'MPEG'"),
        QStringLiteral("'Mp3 '"), QStringLiteral("'WAVE'"), QStringLiteral("'AIFF'"), QStringLiteral("'AIFC'")};
    return types;
}

const QStringList& KRDMVMovieMIMETypes()
{
    static const QStringList types {KRDMVMovieMIMEType()};
    return types;
}

QString KRDMVMovieMIMEType()
{
    return QStringLiteral("video/motivo");
}

bool KRDMVMovieIsCandidateFile(const QString& path)
{
    // Files carry no four-character types here: the extension alone speaks for the file's kind.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (!extension.isEmpty() && KRDMVMovieUnsupportedFileTypes().contains(extension))
        return false;
    return (!extension.isEmpty() && KRDMVMovieFileTypes().contains(extension)) || KRDMUIsAnimatedGif(path)
        || (KRDMUClaimsToBePng(path) && !KRDMUReallyIsPng(path));
}

bool KRDMVMovieCanInitWithFile(const QString& path)
{
    return KRDMVMovieIsCandidateFile(path) && Movie::openFile(path);
}

QString KRDMVMovieCinestraProjectName(const QString& moviePath)
{
    const QStringList components = moviePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = components.size() - 2; i >= 0; --i) {
        const QFileInfo component(components.at(i));
        if (component.suffix() == QLatin1String("rcproject"))
            return component.completeBaseName();
    }
    return QString();
}

MovieTime KRDMVTimeAtPercentage(MovieTime time, double fraction)
{
    if (fraction == 1.0)
        return time;
    return MovieTime::fromSeconds(time.seconds() * fraction, time.timeScale);
}

float KRDMVTimeDividedByMVTime(MovieTime a, MovieTime b)
{
    return float(a.seconds() / b.seconds());
}
