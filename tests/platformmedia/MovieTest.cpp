#include "Movie.h"
#include "MovieAtoms.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// red-then-blue.mov: two 16 × 8 frames coded as PNG, solid red at 0 s and solid blue at 0.1 s,
// written by FFmpeg's QuickTime muxer.
QString movieTestFixture()
{
    return QStringLiteral(TOLVANE_TEST_DATA_DIR "/red-then-blue.mov");
}

QByteArray movieTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray movieTestAtom(const char* type, const QByteArray& body)
{
    QByteArray atom(4, '\0');
    qToBigEndian<std::uint32_t>(std::uint32_t(8 + body.size()), atom.data());
    return atom + QByteArray(type, 4) + body;
}

QByteArray movieTest32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<std::uint32_t>(value, bytes.data());
    return bytes;
}

/// A movie record with the samples after it: moov (one track whose reference list holds the
/// entries, whose chunk offsets are given) followed by an mdat.
QByteArray movieTestFile(const QByteArray& entries, int entryCount, const QList<std::uint32_t>& chunkOffsets)
{
    QByteArray stco = movieTest32(0) + movieTest32(std::uint32_t(chunkOffsets.size()));
    for (const std::uint32_t offset : chunkOffsets)
        stco += movieTest32(offset);
    const QByteArray dref = movieTestAtom("dref", movieTest32(0) + movieTest32(std::uint32_t(entryCount)) + entries);
    const QByteArray minf = movieTestAtom("minf", movieTestAtom("dinf", dref) + movieTestAtom("stbl", movieTestAtom("stco", stco)));
    const QByteArray moov = movieTestAtom("moov", movieTestAtom("trak", movieTestAtom("mdia", minf)));
    return moov + movieTestAtom("mdat", QByteArray("samples"));
}

QByteArray movieTestEntry(const char* type, std::uint32_t flags, const QByteArray& data)
{
    return movieTestAtom(type, movieTest32(flags) + data);
}

} // namespace

TEST(MovieTest, OpensAVideoFileWithItsTracksBoundsAndFrames)
{
    OSStatus status = -1;
    const Ref<Movie> movie = Movie::openFile(movieTestFixture(), &status);
    ASSERT_TRUE(movie) << status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(movie->path(), movieTestFixture());
    EXPECT_TRUE(movie->formatName().startsWith(QStringLiteral("mov")));
    ASSERT_EQ(movie->trackCount(), 1);
    EXPECT_TRUE(movie->trackIsVisual(0));
    EXPECT_FALSE(movie->trackIsAudible(0));
    EXPECT_FALSE(movie->trackIsVisual(1));
    EXPECT_EQ(movie->naturalBounds(), Rect::makeXYWH(0, 0, 16, 8));
    EXPECT_EQ(movie->dataReferenceCount(0), 1);
    EXPECT_TRUE(movie->isSelfContained());

    const QImage poster = movie->posterImage();
    ASSERT_EQ(poster.size(), QSize(16, 8));
    EXPECT_EQ(poster.pixel(3, 3), qRgb(255, 0, 0));
    const QImage later = movie->frameAtTime(0.1);
    ASSERT_FALSE(later.isNull());
    EXPECT_EQ(later.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(movie->frameAtTime(0).pixel(0, 0), qRgb(255, 0, 0)) << "frames can be asked for again";
}

TEST(MovieTest, FlattensASelfContainedMovieByRemuxing)
{
    const QByteArray original = movieTestRead(movieTestFixture());
    const Ref<Movie> movie = Movie::openData(original, QStringLiteral("clip.mov"));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->path().isNull());
    OSStatus status = -1;
    const QByteArray flat = movie->flatten(&status);
    EXPECT_EQ(status, 0);
    const Ref<Movie> again = Movie::openData(flat);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->naturalBounds(), Rect::makeXYWH(0, 0, 16, 8));
    EXPECT_EQ(again->frameAtTime(0.1).pixel(1, 1), qRgb(0, 0, 255));
}

TEST(MovieTest, RefusesWhatIsNoMovie)
{
    struct Case {
        QString path;
        QByteArray bytes;
        OSStatus status;
    };
    const Case cases[] = {
        {QStringLiteral("/nonexistent/movie.mov"), {}, MovieStatus::FileNotFound},
        {QString(), {}, MovieStatus::FileNotFound},
    };
    for (const Case& c : cases) {
        OSStatus status = 0;
        EXPECT_FALSE(Movie::openFile(c.path, &status));
        EXPECT_EQ(status, c.status);
    }
    OSStatus status = 0;
    EXPECT_FALSE(Movie::openData(QByteArray(), QString(), &status));
    EXPECT_EQ(status, MovieStatus::NoMovieFound);
    EXPECT_FALSE(Movie::openData(QByteArray(64, '\x5A'), QStringLiteral("x.mov"), &status));
    EXPECT_EQ(status, MovieStatus::NoMovieFound);
}

TEST(MovieAtomsTest, ReadsAndReplacesDataReferencesKeepingSizesAndOffsets)
{
    const QByteArray entries = movieTestEntry("alis", 1, {}) + movieTestEntry("url ", 0, QByteArray("file:///a\0", 10));
    QByteArray file = movieTestFile(entries, 2, {0, 1000000});
    const qsizetype mdatData = file.indexOf("samples");
    file = movieTestFile(entries, 2, {std::uint32_t(mdatData), 1000000});

    const QList<QList<MovieDataReference>> references = MovieAtoms::dataReferences(file);
    ASSERT_EQ(references.size(), 1);
    ASSERT_EQ(references[0].size(), 2);
    EXPECT_TRUE(references[0][0].isSelfContained());
    EXPECT_EQ(references[0][1].type, MovieDataReference::URLType);
    EXPECT_EQ(references[0][1].data, QByteArray("file:///a\0", 10));

    MovieDataReference longer;
    longer.type = MovieDataReference::URLType;
    longer.data = QByteArray("file:///somewhere/much/longer.aif", 34);
    QByteArray changed = file;
    ASSERT_TRUE(MovieAtoms::replaceDataReference(changed, 0, 1, longer));
    EXPECT_EQ(MovieAtoms::dataReferences(changed)[0][1], longer);
    const qsizetype delta = changed.size() - file.size();
    EXPECT_EQ(delta, longer.data.size() - 10);
    // Every record still spans its contents, and the samples in the file moved with the change.
    const QList<MovieAtoms::Atom> top = MovieAtoms::children(changed, 0, changed.size());
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].size, file.indexOf("mdat") - 4 + delta);
    const qsizetype stco = changed.indexOf("stco") + 4;
    EXPECT_EQ(qFromBigEndian<std::uint32_t>(changed.constData() + stco + 8), std::uint32_t(mdatData + delta));
    EXPECT_EQ(qFromBigEndian<std::uint32_t>(changed.constData() + stco + 12), 1000000u + std::uint32_t(delta));
    EXPECT_EQ(changed.mid(qFromBigEndian<std::uint32_t>(changed.constData() + stco + 8), 7), QByteArray("samples"));

    QByteArray untouched = file;
    EXPECT_FALSE(MovieAtoms::replaceDataReference(untouched, 0, 2, longer));
    EXPECT_FALSE(MovieAtoms::replaceDataReference(untouched, 1, 0, longer));
    EXPECT_FALSE(MovieAtoms::replaceDataReference(untouched, -1, 0, longer));
    EXPECT_EQ(untouched, file);
}

TEST(MovieAtomsTest, DamagedRecordsGiveFewerAnswersAndNeverReadOutside)
{
    const QByteArray entries = movieTestEntry("alis", 1, {});
    const QByteArray file = movieTestFile(entries, 5, {8}); // claims five entries, holds one
    EXPECT_EQ(MovieAtoms::dataReferences(file).value(0).size(), 1);
    for (qsizetype cut = 0; cut < file.size(); cut += 3) {
        const QByteArray shorter = file.left(cut);
        const QList<QList<MovieDataReference>> references = MovieAtoms::dataReferences(shorter);
        EXPECT_LE(references.size(), 1) << cut;
        QByteArray copy = shorter;
        MovieDataReference reference;
        reference.type = MovieDataReference::AliasType;
        MovieAtoms::replaceDataReference(copy, 0, 0, reference);
        EXPECT_EQ(MovieAtoms::posterTime(shorter), 0);
    }
    // A size of 1 announces a 64-bit size; 0 runs to the end.
    QByteArray wide = QByteArray::fromHex("00000001") + "moov" + QByteArray::fromHex("0000000000000010");
    EXPECT_TRUE(MovieAtoms::hasMovieAtom(wide));
    EXPECT_TRUE(MovieAtoms::hasMovieAtom(QByteArray::fromHex("00000000") + "moov" + "rest"));
    EXPECT_FALSE(MovieAtoms::hasMovieAtom(QByteArray::fromHex("00000004") + "moov"));
}

TEST(MovieAtomsTest, UserDataItemsAreTheMovieRecordsOwn)
{
    const QByteArray nsav = movieTestAtom("nsav", movieTest32(1));
    const QByteArray track = movieTestAtom("trak", movieTestAtom("udta", movieTestAtom("name", QByteArray("t"))));
    const QByteArray file = movieTestAtom("moov", track + movieTestAtom("udta", nsav)) + movieTestAtom("mdat", QByteArray("x"));
    ASSERT_TRUE(MovieAtoms::userDataItem(file, fourCharCode("nsav")));
    EXPECT_EQ(*MovieAtoms::userDataItem(file, fourCharCode("nsav")), movieTest32(1));
    EXPECT_FALSE(MovieAtoms::userDataItem(file, fourCharCode("name"))) << "a track's user data is not the movie's";
    EXPECT_FALSE(MovieAtoms::userDataItem(movieTestAtom("moov", track), fourCharCode("nsav")));
    // A record that runs past its user data ends the list.
    const QByteArray cut = movieTestAtom("moov", movieTestAtom("udta", nsav.left(10)));
    EXPECT_FALSE(MovieAtoms::userDataItem(cut, fourCharCode("nsav")));
}
