#include "KRDMovieMedia.h"

#include "TessaryArchiveTestSupport.h"

#include "KRDDrawableConfiguration.h"
#include "KRDMVMovieUtilities.h"
#include "KRDMoviePlaybackDelegate.h"
#include "KRDMediaInfo.h"

#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "Array.h"
#include "Movie.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

/// A GIF of one pixel with the given number of frames, a tenth of a second each.
QByteArray animatedGif(int frames)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    for (int i = 0; i < frames; ++i) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append("\x3b", 1);
    return gif;
}

/// A QuickTime movie of `frames` GIF frames: the animated GIF put into a movie file.
QByteArray gifMovie(int frames)
{
    const Ref<Movie> movie = Movie::openData(animatedGif(frames), QStringLiteral("clip.gif"));
    return movie ? movie->flatten() : QByteArray();
}

/// The movie with a user-data item "nsav" of the bytes added to its movie record (into its
/// user data when it has some). A flattened movie keeps that record last in the file, so no
/// sample moves.
QByteArray withNsavItem(QByteArray movie, const QByteArray& item)
{
    const auto be32 = [](std::uint32_t v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
        return QByteArray(bytes, 4);
    };
    const auto sizeAt = [&movie](qsizetype at) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(movie.constData()) + at;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const qsizetype moov = movie.lastIndexOf("moov") - 4;
    const std::uint32_t moovSize = sizeAt(moov);
    EXPECT_EQ(moov + qsizetype(moovSize), movie.size()) << "the movie record ends the file";
    const QByteArray nsav = be32(std::uint32_t(8 + item.size())) + "nsav" + item;
    const qsizetype udta = movie.indexOf("udta", moov) - 4;
    if (udta > moov) {
        const std::uint32_t udtaSize = sizeAt(udta);
        movie.insert(udta + udtaSize, nsav);
        movie.replace(udta, 4, be32(udtaSize + std::uint32_t(nsav.size())));
        movie.replace(moov, 4, be32(moovSize + std::uint32_t(nsav.size())));
    } else {
        const QByteArray userData = be32(std::uint32_t(8 + nsav.size())) + "udta" + nsav;
        movie.append(userData);
        movie.replace(moov, 4, be32(moovSize + std::uint32_t(userData.size())));
    }
    return movie;
}

/// A tenth of a second of 16-bit mono silence at 8 kHz.
QByteArray silentWave()
{
    const std::uint32_t samples = 800;
    const std::uint32_t bytes = samples * 2;
    QByteArray wave;
    const auto u32 = [&wave](std::uint32_t v) { for (int i = 0; i < 4; ++i) wave.append(char(v >> (8 * i) & 0xFF)); };
    const auto u16 = [&wave](std::uint16_t v) { wave.append(char(v & 0xFF)).append(char(v >> 8)); };
    wave.append("RIFF");
    u32(36 + bytes);
    wave.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wave.append("data");
    u32(bytes);
    wave.append(QByteArray(int(bytes), '\0'));
    return wave;
}

QString writeFixture(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    testsupport::writeFile(path, bytes);
    return path;
}

/// A document's data manager and a folder of movie files.
class MovieFixture {
public:
    MovieFixture() : manager(KREDataManager::create()) { tessarytest::ensureTessaryArchiving(); }

    Ref<KRDMovieMedia> gifMedia(const QString& name = QStringLiteral("clip.mov"), int frames = 2)
    {
        return KRDMovieMedia::movieMediaWithContentsOfFile(writeFixture(folder, name, gifMovie(frames)), manager.get());
    }

    QTemporaryDir folder;
    Ref<KREDataManager> manager;
};

/// Sets the drawable configuration for the scope and puts the defaults back after it.
class ConfigurationScope {
public:
    ConfigurationScope(bool showDefault, bool alwaysUseDefault)
    {
        KRDDrawableConfiguration& configuration = KRDDrawableConfiguration::sharedDrawableConfiguration();
        configuration.setShowMovieControllerDefault(showDefault);
        configuration.setAlwaysUseShowMovieControllerDefault(alwaysUseDefault);
    }
    ~ConfigurationScope()
    {
        KRDDrawableConfiguration& configuration = KRDDrawableConfiguration::sharedDrawableConfiguration();
        configuration.setShowMovieControllerDefault(false);
        configuration.setAlwaysUseShowMovieControllerDefault(true);
    }
};

QString attributeOf(const QByteArray& text, const char* name)
{
    const QByteArray key = QByteArray(" kr:") + name + "=\"";
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    return QString::fromUtf8(text.mid(start, text.indexOf('"', start) - start));
}

QStringList errorNames(KRAXMLUnarchiver& unarchiver)
{
    QStringList names;
    if (const Ref<Array> errors = unarchiver.errors())
        for (const Ref<Object>& each : *errors)
            if (const Ref<KRAError> error = objectCast<KRAError>(each))
                names.append(error->name() + QStringLiteral(": ") + error->description());
    return names;
}

} // namespace

TEST(KRDMovieMediaTest, MovieTimesCompareByValueOverScaleAndAnswerFractions)
{
    EXPECT_EQ(MovieTime::make(0, 1), MovieTime::make(0, 600));
    EXPECT_EQ(MovieTime::make(300, 600), MovieTime::make(1, 2));
    EXPECT_FALSE(MovieTime::make(301, 600) == MovieTime::make(1, 2));
    EXPECT_EQ((MovieTime::make(600, 600) - MovieTime::make(1, 4)).value, 450);

    const MovieTime half = KRDMVTimeAtPercentage(MovieTime::make(600, 600), 0.5);
    EXPECT_EQ(half.value, 300);
    EXPECT_EQ(half.timeScale, 600);
    const MovieTime whole = KRDMVTimeAtPercentage(MovieTime::make(599, 601), 1.0);
    EXPECT_EQ(whole.value, 599) << "a whole fraction is the time itself, not a rounded one";
    EXPECT_EQ(whole.timeScale, 601);
    EXPECT_FLOAT_EQ(KRDMVTimeDividedByMVTime(MovieTime::make(150, 600), MovieTime::make(1, 1)), 0.25f);
}

TEST(KRDMovieMediaTest, FilesBecomeMoviesByTheirNameAndWhatTheyHold)
{
    QTemporaryDir folder;
    const QByteArray movie = gifMovie(2);
    ASSERT_FALSE(movie.isEmpty());
    {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(folder.filePath(QStringLiteral("real.png")), "PNG");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool movie;
    };
    const Case cases[] = {
        {"clip.mov", movie, true},
        {"clip.MOV", movie, true},
        {"clip.PDF", movie, false},       // refused by its name whatever it holds
        {"broken.mov", QByteArray("not a movie at all"), false},
        {"moving.gif", animatedGif(2), true},
        {"still.gif", animatedGif(1), false},
        {"fake.png", movie, true},        // named PNG, holding a movie
        {"clip.txt", movie, false},
        {"sound.wav", silentWave(), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(KRDMVMovieCanInitWithFile(writeFixture(folder, test.name, test.bytes)), test.movie);
    }
    EXPECT_FALSE(KRDMVMovieCanInitWithFile(folder.filePath(QStringLiteral("real.png"))));
    EXPECT_EQ(KRDMVMovieMIMEType(), QStringLiteral("video/motivo"));
    for (const QString& excluded : {QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("pdf")})
        EXPECT_FALSE(KRDMVMovieFileTypes().contains(excluded)) << excluded.toStdString();
}

TEST(KRDMovieMediaTest, AMovieFileGivesItsWholeLengthAsPlayRangeAndItsFramesAsPictures)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->duration(), MovieTime::make(120, 600)) << "two frames of a tenth of a second";
    EXPECT_EQ(media->startTime(), KRDMovieZeroTime);
    EXPECT_EQ(media->endTime(), media->duration());
    EXPECT_EQ(media->endPosterTime(), media->duration());
    EXPECT_TRUE(media->hasVideo());
    EXPECT_FALSE(media->hasAudio());
    EXPECT_TRUE(media->usesGIFCodec());
    EXPECT_EQ(media->naturalSize(), Size::make(1, 1));
    EXPECT_FALSE(media->showMovieController()) << "the configuration's default";
    EXPECT_EQ(media->displayName(), QStringLiteral("clip.mov"));
    EXPECT_EQ(media->getMediaPaths(), QStringList {fixture.folder.filePath(QStringLiteral("clip.mov"))});
    EXPECT_EQ(media->inspectableProperties(),
              (QStringList {KRDMovieStartTimeProperty, KRDMovieEndTimeProperty, KRDMovieLoopProperty,
                            KRDMovieShowControllerProperty, KRDMovieAutoPlayProperty, KRDMoviePosterProperty,
                            KRDMovieEndPosterProperty}));

    KRRImageBinary* poster = media->posterImageBinary();
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->naturalImageSize(), Size::make(1, 1));
    EXPECT_EQ(poster->data()->displayName(), QStringLiteral("clip.png"));
    ASSERT_TRUE(media->endPosterImageBinary());
    EXPECT_EQ(media->endPosterImageBinary()->data()->displayName(), QStringLiteral("clip-end.png"));

    media->setPosterTime(media->posterTime());
    EXPECT_EQ(media->posterImageBinary(), poster) << "the same time keeps the picture";
    media->setValueForProperty(Number::fromFloat(1).get(), KRDMoviePosterProperty);
    EXPECT_EQ(media->posterTime().value, 120) << "1 is exactly the duration";
    EXPECT_EQ(media->posterTime().timeScale, 600);
    EXPECT_NE(media->posterImageBinary(), poster) << "a new time renders a new picture";
    media->setValueForProperty(Number::fromFloat(0.5f).get(), KRDMoviePosterProperty);
    EXPECT_EQ(media->posterTime(), MovieTime::make(60, 600));
    const Ref<Number> fraction = objectCast<Number>(media->valueForProperty(KRDMoviePosterProperty));
    ASSERT_TRUE(fraction);
    EXPECT_FLOAT_EQ(fraction->floatValue(), 0.5f);
}

TEST(KRDMovieMediaTest, ASoundWithoutPicturesShowsTheAudioOnlyPictureAndOffersItsVolume)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media
        = KRDMovieMedia::movieMediaWithContentsOfFile(writeFixture(fixture.folder, "sound.wav", silentWave()),
                                                      fixture.manager.get());
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->audioOnly());
    EXPECT_TRUE(media->hasAudio());
    EXPECT_EQ(media->inspectableProperties(),
              (QStringList {KRDMovieStartTimeProperty, KRDMovieEndTimeProperty, KRDMovieLoopProperty,
                            KRDMovieShowControllerProperty, KRDMovieAutoPlayProperty, KRDMovieSoundVolumeProperty}));
    EXPECT_EQ(media->propertiesToPersistOnReplace(),
              (QStringList {KRDMovieLoopProperty, KRDMovieShowControllerProperty, KRDMovieAutoPlayProperty,
                            KRDMovieSoundVolumeProperty}));
    ASSERT_FALSE(KRDMovieMedia::pathForAudioOnlyImage().isEmpty());
    const QImage standard(KRDMovieMedia::pathForAudioOnlyImage());
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(media->naturalSize(), Size::make(standard.width(), standard.height()));
    EXPECT_FALSE(media->audioOnlyImageIsReplaced());
    EXPECT_EQ(media->posterImageBinary(), nullptr) << "no frames to picture";
}

TEST(KRDMovieMediaTest, TheNotToSaveMarkIsReadFromTheMoviesUserData)
{
    MovieFixture fixture;
    struct Case {
        const char* name;
        QByteArray item;
        bool nsav;
        bool noSave;
    };
    const Case cases[] = {
        {"one", QByteArray("\0\0\0\1", 4), true, true},
        {"two", QByteArray("\0\0\0\2", 4), false, true},
        {"zero", QByteArray("\0\0\0\0", 4), false, false},
        {"one and more", QByteArray("\0\0\0\1\7", 5), true, false},
        {"too short", QByteArray("\1", 1), false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = writeFixture(fixture.folder, QStringLiteral("%1.mov").arg(test.name),
                                          withNsavItem(gifMovie(2), test.item));
        const Ref<KRDMovieMedia> media = KRDMovieMedia::movieMediaWithContentsOfFile(path, fixture.manager.get());
        ASSERT_TRUE(media);
        EXPECT_EQ(media->p_isNsav(), test.nsav);
        EXPECT_EQ(media->isNoSave(), test.noSave);
    }
    const Ref<KRDMovieMedia> plain = fixture.gifMedia();
    EXPECT_FALSE(plain->p_isNsav() || plain->isNoSave());
}

TEST(KRDMovieMediaTest, LoopingAndPlayRangeFollowTheirProperties)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    const auto loop = [&media] { return objectCast<String>(media->valueForProperty(KRDMovieLoopProperty))->string(); };
    EXPECT_EQ(loop(), KRDMovieNoLoop);
    media->setValueForProperty(String::make(KRDMoviePalindromeLooping).get(), KRDMovieLoopProperty);
    EXPECT_TRUE(media->palindromeLooping());
    EXPECT_EQ(loop(), KRDMoviePalindromeLooping);
    media->setValueForProperty(String::make(KRDMovieLooping).get(), KRDMovieLoopProperty);
    EXPECT_EQ(loop(), KRDMovieLooping) << "plain looping wins when both are on";
    media->setValueForProperty(String::make(KRDMovieNoLoop).get(), KRDMovieLoopProperty);
    EXPECT_FALSE(media->looping() || media->palindromeLooping());

    media->setValueForProperty(Number::fromLongLong(30).get(), KRDMovieStartTimeProperty);
    media->setValueForProperty(Number::fromLongLong(90).get(), KRDMovieEndTimeProperty);
    EXPECT_EQ(media->playableDuration(), MovieTime::make(60, 600));
    EXPECT_EQ(objectCast<Number>(media->valueForProperty(KRDMovieStartTimeProperty))->longLongValue(), 30);
    EXPECT_EQ(media->valueForProperty(QStringLiteral("unknown")), nullptr);
}

namespace {

/// A view that records the commands it is sent.
class RecordingPlayer : public KRDMoviePlaybackDelegate {
public:
    void play() override { commands.append(QStringLiteral("play")); }
    void stop() override { commands.append(QStringLiteral("stop")); }
    void gotoBeginning() override { commands.append(QStringLiteral("beginning")); }
    void gotoEnd() override { commands.append(QStringLiteral("end")); }
    MovieTime time() const override { return MovieTime::make(7, 600); }
    void setTime(MovieTime time) override { commands.append(QStringLiteral("time %1").arg(time.value)); }
    float rate() const override { return 2; }
    void setRate(float rate) override { commands.append(QStringLiteral("rate %1").arg(rate)); }

    QStringList commands;
};

} // namespace

TEST(KRDMovieMediaTest, PlaybackGoesToTheRegisteredViewAndNewTimesMoveIt)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    media->play();
    EXPECT_EQ(media->rate(), 0) << "nothing plays without a view";
    RecordingPlayer player;
    RecordingPlayer other;
    media->registerPlaybackDelegate(&player);
    media->play();
    media->setRate(0.5f);
    media->gotoEnd();
    EXPECT_EQ(media->time(), MovieTime::make(7, 600));
    EXPECT_EQ(media->rate(), 2);
    media->setStartTime(media->startTime());
    media->setEndTime(media->endTime());
    media->setPosterTime(media->posterTime());
    EXPECT_EQ(player.commands, (QStringList {"play", "rate 0.5", "end"})) << "unchanged times move nothing";
    media->setStartTime(MovieTime::make(30, 600));
    media->setPosterTime(MovieTime::make(40, 600));
    media->setEndPosterTime(MovieTime::make(50, 600));
    EXPECT_EQ(player.commands.mid(3), (QStringList {"time 30", "time 40"})) << "the end poster moves no view";

    media->unregisterPlaybackDelegate(&other);
    EXPECT_EQ(media->playbackDelegate(), &player) << "only the registered view lets go";
    media->unregisterPlaybackDelegate(&player);
    EXPECT_EQ(media->playbackDelegate(), nullptr);
}

TEST(KRDMovieMediaTest, MoviesOfAnEditingProjectAreNamedAfterIt)
{
    EXPECT_EQ(KRDMVMovieCinestraProjectName(QStringLiteral("/Users/a/Holiday.rcproject/Media/clip.mov")), QStringLiteral("Holiday"));
    EXPECT_EQ(KRDMVMovieCinestraProjectName(QStringLiteral("/a/Outer.rcproject/Inner.rcproject/clip.mov")), QStringLiteral("Inner"))
        << "the nearest project wins";
    EXPECT_TRUE(KRDMVMovieCinestraProjectName(QStringLiteral("/a/b/clip.rcproject")).isNull()) << "the file itself is no folder";
    EXPECT_TRUE(KRDMVMovieCinestraProjectName(QStringLiteral("/a/b/clip.mov")).isNull());

    MovieFixture fixture;
    ASSERT_TRUE(QDir(fixture.folder.path()).mkpath(QStringLiteral("Holiday.rcproject/Media")));
    const Ref<KRDMovieMedia> media = fixture.gifMedia(QStringLiteral("Holiday.rcproject/Media/clip.mov"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->displayName(), QStringLiteral("Holiday-clip.mov"));
    EXPECT_EQ(media->p_filename(), QStringLiteral("Holiday-clip.mov"));
}

TEST(KRDMovieMediaTest, EqualityIsThePlayRangeAndTheAudioPictureNotTheMovie)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> two = fixture.gifMedia(QStringLiteral("two.mov"), 2);
    const Ref<KRDMovieMedia> other = fixture.gifMedia(QStringLiteral("other.mov"), 2);
    ASSERT_TRUE(two && other);
    EXPECT_TRUE(two->isEqual(other.get())) << "different movies, same play range";
    other->setEndTime(MovieTime::make(60, 600));
    EXPECT_FALSE(two->isEqual(other.get()));
    const Ref<KRDMovieMedia> copy = objectCast<KRDMovieMedia>(two->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(two.get()));
    EXPECT_EQ(copy->movieOriginal(), two->movieOriginal());

    // By name, numbered copies of one file are the same movie; the generic name never is.
    const Ref<KRDMovieMedia> numbered = fixture.gifMedia(QStringLiteral("two-3.mov"), 2);
    EXPECT_TRUE(two->isHeuristicallyEqualToMovieMedia(numbered.get()));
    EXPECT_FALSE(two->isHeuristicallyEqualToMovieMedia(other.get()));
    const Ref<KRDMovieMedia> generic = fixture.gifMedia(QStringLiteral("movie.mov"), 2);
    const Ref<KRDMovieMedia> generic2 = fixture.gifMedia(QStringLiteral("movie-2.mov"), 2);
    EXPECT_FALSE(generic->isHeuristicallyEqualToMovieMedia(generic2.get()));
}

TEST(KRDMovieMediaTest, UsageCountsReachTheDataAndStopAtZero)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    KRRImageBinary* poster = media->posterImageBinary();
    ASSERT_TRUE(poster);
    media->incrementUsageCount();
    media->incrementUsageCount();
    EXPECT_EQ(poster->usageCount(), 1u) << "the picture counts the media once";
    const Ref<KRRImageBinary> formerPoster = Ref<KRRImageBinary>::retain(poster);
    media->loadPosterImage();
    poster = media->posterImageBinary();
    ASSERT_TRUE(poster);
    EXPECT_NE(poster, formerPoster.get());
    EXPECT_EQ(formerPoster->usageCount(), 0u) << "a picture loaded again takes the media's use over";
    EXPECT_EQ(poster->usageCount(), 1u);
    media->decrementUsageCount();
    media->decrementUsageCount();
    EXPECT_EQ(poster->usageCount(), 0u);
    {
        testsupport::AssertionsAsInProgram asInProgram;
        media->decrementUsageCount();
    }
    EXPECT_EQ(media->usageCount(), 0u);

    const Ref<Set> datas = media->buildDataDescriptorSet();
    const Ref<Set> again = fixture.gifMedia()->buildDataDescriptorSet();
    ASSERT_TRUE(datas && again);
    EXPECT_EQ(datas->count(), 1u);
    EXPECT_TRUE(datas->isEqual(again.get())) << "the same movie file gives the same data";
}

TEST(KRDMovieMediaTest, AMovieWrittenIntoTheDocumentReadsBackWithItsSettings)
{
    MovieFixture fixture;
    ConfigurationScope configuration(false, false);
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    media->setStartTime(MovieTime::make(30, 600));
    media->setEndTime(MovieTime::make(90, 600));
    media->setPosterTime(MovieTime::make(60, 600));
    media->setVolume(0.5f);
    media->setMuted(true);
    media->setPalindromeLooping(true);
    media->setShowMovieController(true);

    const QString path = fixture.folder.filePath(QStringLiteral("site.tvpkg"));
    {
        Ref<KRAXMLArchiver> archiver
            = KRAXMLArchiver::create(path, KRACurrentArchivedVersions, fixture.manager, KRASaveAsType, 1);
        archiver->setMetadata(Number::fromBool(true), kKRDMovieArchiveSelfContainedKey);
        archiver->encodeObjectAsRootNodeNamed(media.get(), "movie-media", KeyrackNamespace);
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
        archiver->finishArchivingWithFinalPath(path);
    }
    EXPECT_TRUE(media->isSelfContained()) << "the media now lives in the document";
    ASSERT_TRUE(media->selfContainedMovieData());

    const Ref<KREDataManager> readManager = KREDataManager::create();
    const Ref<KRAXMLUnarchiver> unarchiver
        = KRAXMLUnarchiver::createFromPath(path, QStringLiteral("index.xml"), readManager);
    ASSERT_TRUE(unarchiver && unarchiver->rootNode());
    const Ref<KRDMovieMedia> read = objectCast<KRDMovieMedia>(
        unarchiver->createObjectOfClass(&KRDMovieMedia::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(errorNames(*unarchiver).isEmpty()) << errorNames(*unarchiver).join(u'\n').toStdString();
    EXPECT_FALSE(read->isBroken());
    EXPECT_TRUE(read->isSelfContained());
    ASSERT_TRUE(read->selfContainedMovieData());
    EXPECT_EQ(read->duration(), media->duration());
    EXPECT_TRUE(read->isEqual(media.get()));
    EXPECT_EQ(read->startTime(), MovieTime::make(30, 600));
    EXPECT_EQ(read->endTime(), MovieTime::make(90, 600));
    EXPECT_EQ(read->posterTime(), MovieTime::make(60, 600));
    EXPECT_EQ(read->endPosterTime(), read->duration());
    EXPECT_FLOAT_EQ(read->volume(), 0.5f);
    EXPECT_TRUE(read->muted());
    EXPECT_TRUE(read->palindromeLooping());
    EXPECT_FALSE(read->looping());
    EXPECT_TRUE(read->showMovieController());
    EXPECT_EQ(read->dataManager(), readManager.get());
    ASSERT_TRUE(read->posterImageBinary()) << "the stored poster picture";
    EXPECT_EQ(read->posterImageBinary()->naturalImageSize(), Size::make(1, 1));
}

TEST(KRDMovieMediaTest, MoviesOfOneFileWrittenIntoOneDocumentShareTheirData)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> first = fixture.gifMedia();
    const Ref<KRDMovieMedia> second
        = KRDMovieMedia::movieMediaWithContentsOfFile(first->movieOriginal()->path(), fixture.manager.get());
    const Ref<KRDMovieMedia> other = fixture.gifMedia(QStringLiteral("other.mov"), 3);
    ASSERT_TRUE(first && second && other);
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(fixture.folder.filePath(QStringLiteral("site.tvpkg")),
                                                          KRACurrentArchivedVersions, fixture.manager, KRASaveAsType, 1);
    archiver->setMetadata(Number::fromBool(true), kKRDMovieArchiveSelfContainedKey);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    for (KRDMovieMedia* media : {first.get(), second.get(), other.get()})
        archiver->encodeObjectAsChildOf(media, root, KeyrackNamespace);
    ASSERT_TRUE(first->selfContainedMovieData() && other->selfContainedMovieData());
    EXPECT_EQ(first->selfContainedMovieData(), second->selfContainedMovieData());
    EXPECT_NE(first->selfContainedMovieData(), other->selfContainedMovieData());
}

TEST(KRDMovieMediaTest, TheAttributesFollowTheDocumentVersion)
{
    MovieFixture fixture;
    const Ref<KRDMovieMedia> media = fixture.gifMedia();
    ASSERT_TRUE(media);
    media->setVolume(0.5f);
    // The whole movie as play range: no range is written.
    const QByteArray whole = tessarytest::writeArchivedObject(*media, "movie-media", KRACurrentArchivedVersions.documentVersion);
    EXPECT_TRUE(attributeOf(whole, "start-time").isNull()) << whole.toStdString();
    EXPECT_TRUE(attributeOf(whole, "end-time").isNull());
    EXPECT_EQ(attributeOf(whole, "volume").toDouble(), 0.5);
    EXPECT_EQ(attributeOf(whole, "looping"), QStringLiteral("no"));
    EXPECT_TRUE(attributeOf(whole, "show-controller").isNull()) << "the default is not written";
    EXPECT_TRUE(whole.contains("external-movie")) << "a movie from outside stays outside";
    EXPECT_TRUE(whole.contains("src=\"file://"));

    media->setStartTime(MovieTime::make(30, 600));
    media->setEndTime(MovieTime::make(90, 600));
    media->setPosterTime(MovieTime::make(60, 600));
    const QByteArray trimmed = tessarytest::writeArchivedObject(*media, "movie-media", KRACurrentArchivedVersions.documentVersion);
    EXPECT_EQ(attributeOf(trimmed, "start-time"), QStringLiteral("30"));
    EXPECT_EQ(attributeOf(trimmed, "end-time"), QStringLiteral("90"));
    EXPECT_EQ(attributeOf(trimmed, "poster"), QStringLiteral("60"));

    const KRAVersion old = KRA07MinimumDocumentVersion - 1;
    Ref<KRAXMLArchiver> olderArchiver;
    const QByteArray older = tessarytest::writeArchivedObject(*media, "movie-media", old, [&](KRAXMLArchiver& archiver) {
        olderArchiver = Ref<KRAXMLArchiver>::retain(&archiver);
    });
    ASSERT_TRUE(olderArchiver && olderArchiver->errors());
    ASSERT_EQ(olderArchiver->errors()->count(), 1u) << "the play range cannot be kept";
    const Ref<KRAError> warning = objectCast<KRAError>(olderArchiver->errors()->objectAtIndex(0));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->name(), KRAXMLArchiver::exportWarningName());
    EXPECT_TRUE(warning->description().contains(QStringLiteral("“clip.mov” couldn’t be trimmed")));
    EXPECT_EQ(attributeOf(older, "volume").toDouble(), 127.5) << older.toStdString();
    EXPECT_TRUE(attributeOf(older, "start-time").isNull());
    EXPECT_EQ(attributeOf(older, "poster"), QStringLiteral("60")) << "the whole movie is stored, so its poster stays";
}

TEST(KRDMovieMediaTest, StoredVolumesLoopingAndControllerAreReadAsTheirVersionMeans)
{
    MovieFixture fixture;
    const QString moviePath = writeFixture(fixture.folder, "clip.mov", gifMovie(2));
    const QByteArray src = QUrl::fromLocalFile(moviePath).toString().toUtf8();
    const auto element = [&src](const char* name, const char* attributes) {
        return QByteArray("<?xml version=\"1.0\"?><kr:") + name
            + " xmlns:kra=\"urn:tolvane:archive:kra\" xmlns:kr=\"urn:tolvane:archive:kr\" kr:version=\"92008102400\""
              " kra:ID=\"KRDMovieMedia-0\" " + attributes
            + "><kr:external-movie kr:src=\"" + src + "\"/></kr:" + name + ">";
    };
    struct Case {
        const char* name;
        const char* element;
        const char* attributes;
        float volume;
        bool looping;
        bool palindrome;
    };
    const Case cases[] = {
        {"old element counts to 255", "media", "kr:volume=\"0.5\" kr:looping=\"yes\"", 0.5f / 255, true, false},
        {"a fraction stays", "movie-media", "kr:volume=\"0.5\" kr:looping=\"palindrome\"", 0.5f, false, true},
        {"above one counts to 255", "movie-media", "kr:volume=\"128\" kr:looping=\"sometimes\"", 128.0f / 255, false, false},
        {"nothing stored", "movie-media", "", 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray text = element(test.element, test.attributes);
        const Ref<KRDMovieMedia> read = tessarytest::readArchived<KRDMovieMedia>(text);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->isBroken());
        EXPECT_FLOAT_EQ(read->volume(), test.volume);
        EXPECT_EQ(read->looping(), test.looping);
        EXPECT_EQ(read->palindromeLooping(), test.palindrome);
        EXPECT_EQ(read->startTime(), KRDMovieZeroTime);
        EXPECT_EQ(read->endTime(), read->duration());
    }

    // Older documents, or a program that always wants its default, take the configuration's flag.
    const QByteArray shown = element("movie-media", "kr:show-controller=\"true\"");
    {
        ConfigurationScope configuration(false, false);
        EXPECT_TRUE(tessarytest::readArchived<KRDMovieMedia>(shown)->showMovieController());
    }
    {
        ConfigurationScope configuration(false, true);
        EXPECT_FALSE(tessarytest::readArchived<KRDMovieMedia>(shown)->showMovieController());
    }
}

TEST(KRDMovieMediaTest, AMovieThatCannotBeFoundIsReadBrokenAndReported)
{
    tessarytest::ensureTessaryArchiving();
    struct Case {
        const char* name;
        const char* children;
        QString report;
    };
    const Case cases[] = {
        {"no source", "<kr:external-movie/>", QStringLiteral("Couldn't Load External Movie: No URL on movie node")},
        {"no external node", "", QStringLiteral("Couldn't Load External Movie: No external movie node")},
        {"missing file", "<kr:external-movie kr:src=\"file:///nowhere/gone.mov\"/>", QString()},
        {"no main movie", "<kr:self-contained-movie/>", QStringLiteral("Couldn't Load Bundled Movie: ")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray text = QByteArray("<?xml version=\"1.0\"?><kr:movie-media "
                                           "xmlns:kra=\"urn:tolvane:archive:kra\" xmlns:kr=\"urn:tolvane:archive:kr\" "
                                           "kr:version=\"92008102400\" kra:ID=\"KRDMovieMedia-0\" kr:volume=\"1\">")
            + test.children + "</kr:movie-media>";
        QStringList reported;
        const Ref<KRDMovieMedia> read = objectCast<KRDMovieMedia>(tessarytest::readArchivedObject(
            text, KRDMovieMedia::staticClass(), {}, [&reported](KRAXMLUnarchiver& unarchiver) {
                reported = errorNames(unarchiver);
            }));
        ASSERT_TRUE(read) << "a broken movie still stands in its place";
        EXPECT_TRUE(read->isBroken());
        EXPECT_EQ(read->movieOriginal(), nullptr);
        ASSERT_EQ(reported.size(), 1) << reported.join(u'\n').toStdString();
        if (!test.report.isNull())
            EXPECT_EQ(reported.front(), test.report);
        else
            EXPECT_TRUE(reported.front().startsWith(QStringLiteral("Couldn't Load External Movie: ")));
        EXPECT_EQ(read->duration().value, 0);
        EXPECT_FALSE(read->hasVideo());
    }
}
