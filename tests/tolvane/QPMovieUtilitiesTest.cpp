#include "QPCommonMessages.h"
#include "QPMessageContext.h"
#include "QPMessageEntry.h"
#include "QPMotivoUtils.h"
#include "QPMovieDataDocument.h"
#include "QPMovieDataFromWAVData.h"
#include "QPMovieUtilities.h"
#include "QPProgramBundle.h"

#include "KREFileAlias.h"

#include "FileWrapper.h"
#include "Movie.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

/// A second of 8-bit mono sound at 8000 Hz as a WAVE file.
QByteArray movieUtilitiesTestWAV()
{
    QByteArray fmt = QByteArray::fromHex("01000100401F0000401F000001000800");
    QByteArray data(8000, '\x80');
    QByteArray body = QByteArray("WAVE") + "fmt " + QByteArray::fromHex("10000000") + fmt + "data"
        + QByteArray::fromHex("401F0000") + data;
    QByteArray size(4, '\0');
    qToLittleEndian<std::uint32_t>(std::uint32_t(body.size()), size.data());
    return QByteArray("RIFF") + size + body;
}

bool movieUtilitiesTestWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray movieUtilitiesTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MovieDataReference movieUtilitiesTestURL(const QString& path)
{
    MovieDataReference reference;
    reference.type = MovieDataReference::URLType;
    reference.data = QUrl::fromLocalFile(path).toEncoded() + QByteArray(1, '\0');
    return reference;
}

MovieDataReference movieUtilitiesTestAlias(const QString& path)
{
    MovieDataReference reference;
    reference.type = MovieDataReference::AliasType;
    reference.data = KREFileAlias::fileAliasWithPath(path)->record();
    return reference;
}

/// A movie file whose sound lies in another file, referred to as given.
QByteArray movieUtilitiesTestExternalMovie(const MovieDataReference& reference)
{
    const Ref<Movie> movie = Movie::openData(QPMovieDataFromWAVData(movieUtilitiesTestWAV()));
    EXPECT_TRUE(movie && movie->setDataReference(0, 0, reference));
    return movie ? movie->flatten() : QByteArray();
}

class QPMovieUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPMessageContext::createContextForCurrentThread();
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override { QPMessageContext::removeContextForCurrentThread(); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

class MovieUtilitiesTestDocument : public QPMovieDataDocument {
public:
    explicit MovieUtilitiesTestDocument(QString folder) : m_folder(std::move(folder)) {}
    QString addOtherData(const QByteArray& data, const QString& preferredName) override
    {
        const QString name = QStringLiteral("stored-") + preferredName;
        return movieUtilitiesTestWrite(QDir(m_folder).filePath(name), data) ? name : QString();
    }
    QString binaryDirectory() const override { return m_folder; }

private:
    QString m_folder;
};

} // namespace

TEST_F(QPMovieUtilitiesTest, OpensMoviesAndReportsOnlyWhereTold)
{
    EXPECT_FALSE(QPOpenMovieAtPath(path(QStringLiteral("missing.mov"))));
    EXPECT_FALSE(QPOpenMovieAtPath(QString()));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 0);

    const QByteArray movie = QPMovieDataFromWAVData(movieUtilitiesTestWAV());
    ASSERT_TRUE(movieUtilitiesTestWrite(path(QStringLiteral("sound.mov")), movie));
    const Ref<Movie> opened = QPOpenMovieAtPath(path(QStringLiteral("sound.mov")));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->trackIsAudible(0));

    EXPECT_FALSE(QPMovieFromData(QByteArray("nothing of the sort")));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 0);
    EXPECT_TRUE(QPMovieFromDataWithName(movieUtilitiesTestWAV(), QStringLiteral("x.wav")));
    EXPECT_FALSE(QPMovieFromDataWithName(QByteArray("nothing of the sort"), QString(300, QLatin1Char('n')) + ".mov"));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 1) << "the named opener reports";

    const QByteArray flattened = QPDataFromMovie(opened.get());
    const Ref<Movie> again = QPMovieFromData(flattened);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->duration(), 1.0, 0.01);
    EXPECT_TRUE(QPDataFromMovie(nullptr).isEmpty());
}

TEST_F(QPMovieUtilitiesTest, ReportsMovieErrorsAsWarnings)
{
    QPReportMovieError(0);
    EXPECT_EQ(QPMessageContext::getWarningCount(), 0);
    QPReportMovieError(-2126);
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getMessageTag(), kQPMessageIncompatibleMedia->tag);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getMessageText(), QStringLiteral("Incompatible media."));
    QPReportMovieError(-1856);
    EXPECT_EQ(QPMessageContext::getWarningCount(), 1) << "merged with the same warning";
    QPReportMovieError(-39);
    ASSERT_EQ(QPMessageContext::getWarningCount(), 2);
    EXPECT_EQ(QPMessageContext::getWarning(1)->getMessageTag(), kQPMessageMediaNotConverted->tag);
    EXPECT_EQ(QPMessageContext::getWarning(1)->getMessageText(), QStringLiteral("Couldn\u2019t convert Motivo media."));
}

TEST_F(QPMovieUtilitiesTest, ProbesWrappersAndPaths)
{
    bool isMovie = true, hasSound = true, hasVideo = true;
    Rect bounds = Rect::makeXYWH(1, 2, 3, 4);
    const Ref<FileWrapper> wave = FileWrapper::createRegularFile(QByteArray("not even sound"));
    wave->setPreferredFilename(QStringLiteral("x.WAV"));
    QPProbeMovieMedia(QString(), wave.get(), &isMovie, &hasSound, &hasVideo, &bounds);
    EXPECT_TRUE(isMovie);
    EXPECT_TRUE(hasSound);
    EXPECT_FALSE(hasVideo);
    EXPECT_EQ(bounds, Rect::zero());

    const Ref<FileWrapper> other = FileWrapper::createRegularFile(QPMovieDataFromWAVData(movieUtilitiesTestWAV()));
    other->setPreferredFilename(QStringLiteral("x.aif"));
    QPProbeMovieMedia(QString(), other.get(), &isMovie, &hasSound, &hasVideo, &bounds);
    EXPECT_FALSE(isMovie) << "a wrapper of another kind is ignored";
    EXPECT_FALSE(hasSound);

    other->setPreferredFilename(QStringLiteral("x.mov"));
    QPProbeMovieMedia(QString(), other.get(), &isMovie, &hasSound, &hasVideo, &bounds);
    EXPECT_TRUE(isMovie);
    EXPECT_TRUE(hasSound);
    EXPECT_FALSE(hasVideo);

    QPProbeMovieMedia(path(QStringLiteral("missing.mov")), nullptr, &isMovie, &hasSound, &hasVideo, &bounds);
    EXPECT_FALSE(isMovie);
}

TEST_F(QPMovieUtilitiesTest, FolderCopierCopiesOnlyFromTheSourceFolderAndRepointsTheMovie)
{
    const QString outside = path(QStringLiteral("b/x.aif"));
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("b")) && QDir(m_folder.path()).mkpath(QStringLiteral("dest")));
    ASSERT_TRUE(movieUtilitiesTestWrite(outside, QByteArray("sound of x")));
    ASSERT_TRUE(movieUtilitiesTestWrite(path(QStringLiteral("refers.mov")), movieUtilitiesTestExternalMovie(movieUtilitiesTestURL(outside))));

    // Another source folder: nothing is copied and the reference stays.
    Ref<Movie> movie = QPOpenMovieAtPath(path(QStringLiteral("refers.mov")));
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->isSelfContained());
    QPCopyMovieDependentsToFolder(movie.get(), path(QStringLiteral("a")), path(QStringLiteral("dest")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("dest/x.aif"))));
    EXPECT_EQ(QPMovieExternalFileURLs(movie.get(), QString()), QList<QUrl>{QUrl::fromLocalFile(outside)});
    EXPECT_TRUE(QPMovieExternalFileURLs(movie.get(), path(QStringLiteral("a"))).isEmpty());

    // The folder holding it: copied, and the flattened movie names the copy.
    QPCopyMovieDependentsToFolder(movie.get(), path(QStringLiteral("b")), path(QStringLiteral("dest")));
    EXPECT_EQ(movieUtilitiesTestRead(path(QStringLiteral("dest/x.aif"))), QByteArray("sound of x"));
    const Ref<Movie> flattened = QPMovieFromData(QPDataFromMovie(movie.get()));
    ASSERT_TRUE(flattened);
    EXPECT_EQ(flattened->dataReference(0, 0), movieUtilitiesTestURL(path(QStringLiteral("dest/x.aif"))));
    EXPECT_TRUE(flattened->trackIsAudible(0));
}

TEST_F(QPMovieUtilitiesTest, FolderCopierUsesAFileAlreadyThereOnlyWhenItIsTheSame)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("src")) && QDir(m_folder.path()).mkpath(QStringLiteral("dest")));
    const QString source = path(QStringLiteral("src/x.aif"));
    ASSERT_TRUE(movieUtilitiesTestWrite(source, QByteArray("the real sound")));
    const QByteArray external = movieUtilitiesTestExternalMovie(movieUtilitiesTestAlias(source));

    ASSERT_TRUE(movieUtilitiesTestWrite(path(QStringLiteral("dest/x.aif")), QByteArray("another sound")));
    Ref<Movie> movie = QPMovieFromData(external);
    QPCopyMovieDependentsToFolder(movie.get(), QString(), path(QStringLiteral("dest")));
    EXPECT_EQ(QPPathFromAliasData(movie->dataReference(0, 0).data), source) << "an unrelated file is not taken";
    EXPECT_EQ(movieUtilitiesTestRead(path(QStringLiteral("dest/x.aif"))), QByteArray("another sound"));

    ASSERT_TRUE(movieUtilitiesTestWrite(path(QStringLiteral("dest/x.aif")), QByteArray("the real sound")));
    QPCopyMovieDependentsToFolder(movie.get(), QString(), path(QStringLiteral("dest")));
    EXPECT_EQ(QPPathFromAliasData(movie->dataReference(0, 0).data), path(QStringLiteral("dest/x.aif")));
    EXPECT_EQ(movie->dataReference(0, 0).type, MovieDataReference::AliasType);
}

TEST_F(QPMovieUtilitiesTest, MovieDocumentCopiersStoreTheFileAndAliasesResolveAndRetarget)
{
    const QString source = path(QStringLiteral("x.aif"));
    ASSERT_TRUE(movieUtilitiesTestWrite(source, QByteArray("outside sound")));
    const QByteArray external = movieUtilitiesTestExternalMovie(movieUtilitiesTestAlias(source));
    EXPECT_EQ(QPMotivoUtils::externalDataFromMovieData(external), QByteArray("outside sound"));
    EXPECT_TRUE(QPMotivoUtils::externalDataFromMovieData(QPMovieDataFromWAVData(movieUtilitiesTestWAV())).isEmpty())
        << "a self-contained movie has no outside data";

    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("binary")));
    MovieUtilitiesTestDocument document(path(QStringLiteral("binary")));
    for (const bool ad : {true, false}) {
        Ref<Movie> movie = QPMovieFromData(external);
        if (ad)
            QPCopyMovieDependentsToADMovie(movie.get(), &document);
        else
            QPCopyMovieDependentsToSDMovie(movie.get(), &document);
        EXPECT_EQ(QPPathFromAliasData(movie->dataReference(0, 0).data), path(QStringLiteral("binary/stored-x.aif")));
    }

    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("moved")));
    ASSERT_TRUE(movieUtilitiesTestWrite(path(QStringLiteral("moved/x.aif")), QByteArray("moved sound")));
    Ref<Movie> movie = QPMovieFromData(external);
    QPRetargetMovieAliases(movie.get(), path(QStringLiteral("moved")));
    EXPECT_EQ(QPPathFromAliasData(movie->dataReference(0, 0).data), path(QStringLiteral("moved/x.aif")));
    QPRetargetMovieAliases(movie.get(), path(QStringLiteral("nowhere")));
    EXPECT_EQ(QPPathFromAliasData(movie->dataReference(0, 0).data), path(QStringLiteral("moved/x.aif")))
        << "without a file of the name the resolved file stays";
}

TEST_F(QPMovieUtilitiesTest, PlaceholdersComeFromPicturesOrTheBundlesIcons)
{
    const Ref<Movie> sound = QPMovieFromData(QPMovieDataFromWAVData(movieUtilitiesTestWAV()));
    const _TTMotivoPlaceholder placeholder = QPMotivoUtils::placeholderFromMovie(sound.get());
    EXPECT_EQ(placeholder.type, _TTMotivoPlaceholder::PNG);
    QFile icon(QPProgramBundle()->pathForResource(QStringLiteral("TTAudioIcon"), QStringLiteral("png")));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_EQ(placeholder.data, icon.readAll());
    EXPECT_EQ(QPMotivoUtils::placeholderFromMovie(nullptr).type, _TTMotivoPlaceholder::None);
}

TEST_F(QPMovieUtilitiesTest, ConvertsForeignPathsAndFindsFiles)
{
    struct Case {
        QString foreign;
        QString posix;
    };
    const Case cases[] = {
        {QStringLiteral("Macintosh HD:Users:me:song.aif"), QStringLiteral("/Macintosh HD/Users/me/song.aif")},
        {QStringLiteral("Disk:a/b:c"), QStringLiteral("/Disk/a:b/c")},
        {QStringLiteral("\\share\\folder\\movie.mov"), QStringLiteral("/share/folder/movie.mov")},
        {QStringLiteral("/already/posix"), QStringLiteral("/already/posix")},
        {QString(), QString()},
        {QStringLiteral(""), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QPPOSIXPathFromForeignPath(c.foreign), c.posix) << c.foreign.toStdString();
    const QString longName = QString(400, QLatin1Char('n'));
    EXPECT_EQ(QPPOSIXPathFromForeignPath(QStringLiteral("V:") + longName), QStringLiteral("/V/") + longName);

    const QString found = path(QStringLiteral("one/two/target.mov"));
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("one/two")));
    ASSERT_TRUE(movieUtilitiesTestWrite(found, QByteArray("x")));
    const QString foreign = QString(m_folder.path()).replace(QLatin1Char('/'), QLatin1Char(':')) + ":one:two:target.mov";
    EXPECT_EQ(QPExistingPathFromForeignPath(foreign), found);
    EXPECT_TRUE(QPExistingPathFromForeignPath(QStringLiteral("NoSuchVolume:nothing")).isNull());
    EXPECT_EQ(QPFindFileOnVolume(QStringLiteral("Old Disk:Movies:target.mov"), m_folder.path()), found);
    EXPECT_TRUE(QPFindFileOnVolume(QStringLiteral("Old Disk:absent.mov"), m_folder.path()).isNull());

    FSSpec spec;
    ASSERT_EQ(QPFileSpecFromPath(found, &spec), 0);
    EXPECT_EQ(QPPathFromFileSpec(spec), found);
    EXPECT_NE(QPFileSpecFromPath(path(QStringLiteral("absent")), &spec), 0);

    EXPECT_TRUE(QPIsPictureEmpty(QImage()));
    EXPECT_TRUE(QPIsPictureEmpty(QImage(0, 5, QImage::Format_ARGB32)));
    EXPECT_FALSE(QPIsPictureEmpty(QImage(1, 1, QImage::Format_ARGB32)));
}

TEST_F(QPMovieUtilitiesTest, VideoMoviesProbeWithTheirBoundsAndGiveTheirPosterAsPNG)
{
    // red-then-blue.mov: two 16 × 8 frames, solid red then solid blue.
    const QString clip = QStringLiteral(TOLVANE_TEST_DATA_DIR "/red-then-blue.mov");
    bool isMovie = false, hasSound = true, hasVideo = false;
    Rect bounds;
    QPProbeMovieMedia(clip, nullptr, &isMovie, &hasSound, &hasVideo, &bounds);
    EXPECT_TRUE(isMovie);
    EXPECT_FALSE(hasSound);
    EXPECT_TRUE(hasVideo);
    EXPECT_EQ(bounds, Rect::makeXYWH(0, 0, 16, 8));

    const Ref<Movie> movie = QPOpenMovieAtPath(clip);
    ASSERT_TRUE(movie);
    const _TTMotivoPlaceholder placeholder = QPMotivoUtils::placeholderFromMovie(movie.get());
    ASSERT_EQ(placeholder.type, _TTMotivoPlaceholder::PNG);
    const QImage poster = QImage::fromData(placeholder.data, "PNG");
    ASSERT_EQ(poster.size(), QSize(16, 8));
    EXPECT_EQ(poster.pixel(8, 4), qRgb(255, 0, 0));
    EXPECT_TRUE(QPMovieExternalFileURLs(movie.get(), QString()).isEmpty()) << "its samples are its own";
}
