#pragma once

#include "Geometry.h"
#include "MovieTime.h"
#include "Object.h"

#include "KRAXMLCoding.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class Error;
class KREData;
class KREDataManager;
class KRDMoviePlaybackDelegate;
class KRRImageBinary;
class Movie;
class Set;

// Property keys of movie media, as the inspectors and the media info use them.
extern const QString KRDMovieAutoPlayProperty;       // "movieAutoPlay"
extern const QString KRDMovieShowControllerProperty; // "movieShowController"
extern const QString KRDMovieAudioOnlyImageProperty; // "movieAudioOnlyImage"
extern const QString KRDMovieSoundVolumeProperty;    // "movieSoundVolume"
extern const QString KRDMovieLoopProperty;           // "movieLoop"
extern const QString KRDMovieEndTimeProperty;        // "movieEndTime"
extern const QString KRDMovieStartTimeProperty;      // "movieStartTime"
extern const QString KRDMovieEndPosterProperty;      // "movieEndPoster"
extern const QString KRDMoviePosterProperty;         // "moviePoster"
// Values of the loop property.
extern const QString KRDMovieLooping;           // "KRDMovieLooping"
extern const QString KRDMoviePalindromeLooping; // "KRDMoviePalindromeLooping"
extern const QString KRDMovieNoLoop;            // "KRDMovieNoLoop"
/// 0/1.
extern const MovieTime KRDMovieZeroTime;
/// Archiver metadata: when true, movies kept outside the document are written into it.
extern const QString kKRDMovieArchiveSelfContainedKey; // "KRDArchiveSelfContained"
/// Archiver metadata shared by all movies of one write: file path to the data file made for it,
/// so that movies of one file share one data file.
extern const QString KRDMoviePathsToDataFilesKey; // "KRMPathsToKREFilesDictionary"
/// The data manager's table of movie data files, and the object it keeps on each.
extern const QString KRDMovieMediaDataDescriptionKey; // "KRDMovieMediaDataDescription"

/// The movie of a movie or sound drawable: the movie, its play range, poster and end-poster
/// frames as pictures, the picture shown for a movie without pictures, whether views show the
/// controller, and the document's data files the movie was made from or saved into. The movie's
/// playback settings (volume, muted, looping, poster time, auto-play) are kept here, since the
/// movie library's movies carry no settings of their own. The media itself does not play: the
/// view that plays it registers as its playback delegate and receives the commands.
class KRDMovieMedia : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDMovieMedia)
public:
    /// A media of the movie in the file; none when the movie library cannot open it.
    static Ref<KRDMovieMedia> movieMediaWithContentsOfFile(const QString& path, KREDataManager* dataManager);
    /// The whole movie as play range, the controller shown as the drawable configuration says.
    static Ref<KRDMovieMedia> initWithMovie(Movie* movie, KREDataManager* dataManager);
    /// None without a movie.
    static Ref<KRDMovieMedia> initWithMovie(Movie* movie, KREDataManager* dataManager, MovieTime startTime,
                                            MovieTime endTime, bool showMovieController);
    /// A self-contained media of a data file holding a whole movie; reported, and none, when the
    /// data holds no movie.
    static Ref<KRDMovieMedia> initWithFlattenedMovieData(KREData* data);
    /// An empty media for the archive's reader to fill in.
    static Ref<KRDMovieMedia> p_make();

    // The movie and its play range. Times are at the movie's time scale.
    Movie* movieOriginal() const noexcept { return mMovie.get(); }
    std::int32_t timeScale() const noexcept { return MovieTime::DefaultTimeScale; }
    MovieTime duration() const;
    MovieTime startTime() const noexcept { return mStartTime; }
    /// Nothing changes when the time is the stored one; otherwise a playing view jumps there.
    void setStartTime(MovieTime time);
    MovieTime endTime() const noexcept { return mEndTime; }
    void setEndTime(MovieTime time);
    MovieTime playableDuration() const { return mEndTime - mStartTime; }
    MovieTime posterTime() const noexcept { return mPosterTime; }
    /// A new time drops the poster picture, which is made again on demand.
    void setPosterTime(MovieTime time);
    MovieTime endPosterTime() const noexcept { return mEndPosterTime; }
    void setEndPosterTime(MovieTime time);

    // Playback, passed to the delegate unchanged; nothing happens without one.
    /// Replaces the delegate, which is not retained.
    void registerPlaybackDelegate(KRDMoviePlaybackDelegate* delegate) noexcept { mPlaybackDelegate = delegate; }
    /// Clears the delegate only when it is the given one.
    void unregisterPlaybackDelegate(KRDMoviePlaybackDelegate* delegate) noexcept;
    KRDMoviePlaybackDelegate* playbackDelegate() const noexcept { return mPlaybackDelegate; }
    void play();
    void stop();
    void gotoBeginning();
    void gotoEnd();
    /// Zero without a delegate.
    MovieTime time() const;
    void setTime(MovieTime time);
    float rate() const;
    void setRate(float rate);

    // Pictures.
    /// The frame at the poster time, else the movie's own poster; none for a movie without one.
    KRRImageBinary* posterImageBinary();
    void loadPosterImage();
    /// The frame at the end-poster time; none when it gives none.
    KRRImageBinary* endPosterImageBinary();
    void loadEndPosterImage();
    /// The picture shown for a movie without pictures, made from the library's default on first use.
    KRRImageBinary* audioOnlyImageBinary();
    void setAudioOnlyImageBinary(KRRImageBinary* binary);
    static QString pathForAudioOnlyImage();
    bool audioOnlyImageIsReplaceable() const;
    bool audioOnlyImageIsReplaced();

    // Facts about the movie; a media without a movie answers no, zero or nothing.
    bool hasAudio() const;
    bool hasVideo() const;
    bool audioOnly() const { return !hasVideo(); }
    /// For a movie without pictures the audio-only picture's size.
    Size naturalSize();
    std::int64_t totalSizeInBytes() const;
    /// Whether the first visual track's samples are GIF pictures; worked out once.
    bool usesGIFCodec();
    bool isBroken() const noexcept { return mIsBroken; }
    bool allResourcesFound() const noexcept { return !mIsBroken; }
    bool isSelfContained() const noexcept { return mIsSelfContained; }
    /// The movie's "nsav" item is 4 bytes and not zero: the movie asks not to be saved into the
    /// document.
    bool isNoSave() const;
    /// The movie's "nsav" item starts with the big-endian 1: the movie is stored as its own file.
    bool p_isNsav() const;
    bool canBeFlattened() const;

    // Playback settings.
    float volume() const noexcept { return mVolume; }
    void setVolume(float volume) noexcept { mVolume = volume; }
    bool muted() const noexcept { return mMuted; }
    void setMuted(bool muted) noexcept { mMuted = muted; }
    bool looping() const noexcept { return mLooping; }
    void setLooping(bool looping) noexcept { mLooping = looping; }
    bool palindromeLooping() const noexcept { return mPalindromeLooping; }
    void setPalindromeLooping(bool looping) noexcept { mPalindromeLooping = looping; }
    bool autoPlay() const noexcept { return mAutoPlay; }
    void setAutoPlay(bool autoPlay) noexcept { mAutoPlay = autoPlay; }
    bool showMovieController() const noexcept { return mShowMovieController; }
    void setShowMovieController(bool show) noexcept { mShowMovieController = show; }

    // Inspectable properties: the keys above, by the movie's tracks.
    QStringList inspectableProperties() const;
    /// The inspectable set less the play range and the two posters.
    QStringList propertiesToPersistOnReplace() const;
    /// Fractions of the duration for the posters, movie-time values (the value at the movie's
    /// scale) for the play range, the loop constant, numbers for the rest; none for other keys.
    Ref<Object> valueForProperty(const QString& property) const;
    void setValueForProperty(Object* value, const QString& property);

    // Identity and data.
    QString displayName() const;
    QString p_filename() const;
    /// The data the movie stands on: stub, self-contained or not-to-save data, else a new data
    /// file of the movie's file; none otherwise.
    Ref<KREData> displayData() const;
    /// The distinct files the movie's tracks take their samples from.
    QStringList getMediaPaths() const;
    static QStringList getMediaPaths(const Movie* movie);
    /// The data files the movie is made of; equal movies give equal sets. None when empty.
    Ref<Set> buildDataDescriptorSet() const;
    /// The movie as one movie file, as it is stored; empty without a movie.
    QByteArray storableMovieData() const;
    bool isHeuristicallyEqualToMovieMedia(const KRDMovieMedia* other) const;
    /// Same class, equal audio-only pictures and equal play ranges; the movies are not compared.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// The same movie, data manager, play range and settings.
    Ref<Object> copy() const override;
    QString description() const override;

    KREData* stubData() const noexcept { return mStubData.get(); }
    KREData* bundledNSavData() const noexcept { return mBundledNSavData.get(); }
    KREData* selfContainedMovieData() const noexcept { return mSelfContainedMovieData.get(); }

    // Document membership.
    KREDataManager* dataManager() const noexcept { return mDataManager.get(); }
    void setDataManager(KREDataManager* dataManager);
    std::uint32_t usageCount() const noexcept { return mUsageCount; }
    void incrementUsageCount();
    /// Reported, and nothing changed, at zero.
    void decrementUsageCount();

    /// "movie-media" (or, for documents before the media-info version, "media") with the playback
    /// settings as attributes, the movie self-contained or external, and its poster or
    /// audio-only picture.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Always this media: one that cannot be read is marked broken and reported.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMovieMedia();
    ~KRDMovieMedia() override;

private:
    /// The text in the class's bundle's language; the text itself without a translation.
    static QString p_localized(const QString& text);
    /// The name without what follows its last "." (a leading "." starts no extension).
    static QString p_nameStem(const QString& name);
    void p_setMovie(Ref<Movie> movie);
    /// A frame as PNG bytes; empty when none decodes.
    QByteArray p_frameImageAtTime(MovieTime time) const;
    Ref<KRRImageBinary> p_pictureBinary(const QByteArray& png, const QString& suffix) const;
    /// The pictures and data files the media holds, whose use follows the media's own.
    template <typename Visit>
    void p_forEachHeldItem(Visit&& visit) const;
    void p_replaceHeldData(Ref<KREData>& field, KREData* data);
    void p_replaceHeldPicture(Ref<KRRImageBinary>& field, KRRImageBinary* picture);
    bool p_isMovieTrimmedForVersion(KRAVersion version) const;
    bool p_shouldEncodeSelfContainedWithArchiver(KRAXMLArchiver& archiver) const;
    void p_encodePropertiesOnNode(xmlNodePtr node, KRAVersion version) const;
    void p_encodeSelfContainedWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version);
    void p_encodeExternalWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node);
    void encodePosterImageBinariesWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node);
    void p_initSelfContainedWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    void p_initExternalWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);
    Ref<KRRImageBinary> p_makeImageBinaryWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) const;
    void p_initPropertiesFromNode(xmlNodePtr node, KRAVersion version);

    Ref<Movie> mMovie;
    Ref<KRRImageBinary> mAudioOnlyImageBinary;
    MovieTime mStartTime;
    MovieTime mEndTime;
    MovieTime mEndPosterTime;
    MovieTime mPosterTime;
    bool mShowMovieController = false;
    Ref<KRRImageBinary> mPosterImageBinary;
    Ref<KRRImageBinary> mEndPosterImageBinary;
    bool mIsSelfContained = false;
    Ref<KREData> mStubData;
    Ref<KREData> mBundledNSavData;
    Ref<KREData> mSelfContainedMovieData;
    bool mIsBroken = false;
    Ref<KREDataManager> mDataManager;
    KRDMoviePlaybackDelegate* mPlaybackDelegate = nullptr;
    bool mDeterminedUsesGIFCodec = false;
    bool mUsesGIFCodec = false;
    std::uint32_t mUsageCount = 0;
    bool mUsageCountPreviouslyNonZero = false;
    float mVolume = 1;
    bool mMuted = false;
    bool mLooping = false;
    bool mPalindromeLooping = false;
    bool mAutoPlay = false;
};
