#include "KRDMovieMedia.h"

#include "KRDDrawableConfiguration.h"
#include "KRDMVMovieUtilities.h"
#include "KRDMovieData.h"
#include "KRDMoviePlaybackDelegate.h"

#include "KRRImageBinary.h"

#include "KREData.h"
#include "KREDataManager.h"
#include "KRUAssert.h"
#include "KRUUIDNamespace.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Error.h"
#include "Movie.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <optional>

TV_DEFINE_CLASS(KRDMovieMedia, Object)

const QString KRDMovieAutoPlayProperty = QStringLiteral("movieAutoPlay");
const QString KRDMovieShowControllerProperty = QStringLiteral("movieShowController");
const QString KRDMovieAudioOnlyImageProperty = QStringLiteral("movieAudioOnlyImage");
const QString KRDMovieSoundVolumeProperty = QStringLiteral("movieSoundVolume");
const QString KRDMovieLoopProperty = QStringLiteral("movieLoop");
const QString KRDMovieEndTimeProperty = QStringLiteral("movieEndTime");
const QString KRDMovieStartTimeProperty = QStringLiteral("movieStartTime");
const QString KRDMovieEndPosterProperty = QStringLiteral("movieEndPoster");
const QString KRDMoviePosterProperty = QStringLiteral("moviePoster");
const QString KRDMovieLooping = QStringLiteral("KRDMovieLooping");
const QString KRDMoviePalindromeLooping = QStringLiteral("KRDMoviePalindromeLooping");
const QString KRDMovieNoLoop = QStringLiteral("KRDMovieNoLoop");
const MovieTime KRDMovieZeroTime = MovieTime::make(0, 1);
const QString kKRDMovieArchiveSelfContainedKey = QStringLiteral("KRDArchiveSelfContained");
const QString KRDMoviePathsToDataFilesKey = QStringLiteral("KRMPathsToKREFilesDictionary");
const QString KRDMovieMediaDataDescriptionKey = QStringLiteral("KRDMovieMediaDataDescription");

[[maybe_unused]] const bool gKRDMovieMediaFactorySet = [] {
    KRDMovieMedia::staticClass().setFactory([] { return Ref<Object>(KRDMovieMedia::p_make()); });
    return true;
}();

namespace {

/// The picture as PNG bytes; empty for a null picture or one that does not encode.
QByteArray pngBytes(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

} // namespace

QString KRDMovieMedia::p_localized(const QString& text)
{
    const Ref<Bundle> bundle = Bundle::forClass(KRDMovieMedia::staticClass());
    return bundle ? bundle->localizedString(text, text) : text;
}

QString KRDMovieMedia::p_nameStem(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

KRDMovieMedia::KRDMovieMedia() = default;

KRDMovieMedia::~KRDMovieMedia() = default;

Ref<KRDMovieMedia> KRDMovieMedia::p_make()
{
    return Ref<KRDMovieMedia>::adopt(new KRDMovieMedia);
}

Ref<KRDMovieMedia> KRDMovieMedia::movieMediaWithContentsOfFile(const QString& path, KREDataManager* dataManager)
{
    const Ref<Movie> movie = Movie::openFile(path);
    return movie ? initWithMovie(movie.get(), dataManager) : nullptr;
}

Ref<KRDMovieMedia> KRDMovieMedia::initWithMovie(Movie* movie, KREDataManager* dataManager)
{
    if (!movie)
        return nullptr;
    const MovieTime duration = MovieTime::fromSeconds(movie->duration(), MovieTime::DefaultTimeScale);
    return initWithMovie(movie, dataManager, KRDMovieZeroTime, duration,
                         KRDDrawableConfiguration::sharedDrawableConfiguration().showMovieControllerDefault());
}

Ref<KRDMovieMedia> KRDMovieMedia::initWithMovie(Movie* movie, KREDataManager* dataManager, MovieTime startTime,
                                                MovieTime endTime, bool showMovieController)
{
    if (!movie)
        return nullptr;
    Ref<KRDMovieMedia> media = p_make();
    media->p_setMovie(Ref<Movie>::retain(movie));
    media->mDataManager = Ref<KREDataManager>::retain(dataManager);
    media->mStartTime = startTime;
    media->mEndTime = endTime;
    media->mEndPosterTime = endTime;
    media->mShowMovieController = showMovieController;
    return media;
}

Ref<KRDMovieMedia> KRDMovieMedia::initWithFlattenedMovieData(KREData* data)
{
    Ref<Error> error;
    const Ref<Movie> movie = data ? KRDNewMVMovieFromKREData(data, false, &error) : nullptr;
    if (!movie) {
        KRU_CFAIL("Failed to create MVMovie from KREData %@.  %@", data, error ? error->localizedFailureReason() : QString());
        return nullptr;
    }
    Ref<KRDMovieMedia> media = initWithMovie(movie.get(), data->manager());
    media->mIsSelfContained = true;
    media->mSelfContainedMovieData = Ref<KREData>::retain(data);
    return media;
}

void KRDMovieMedia::p_setMovie(Ref<Movie> movie)
{
    mMovie = std::move(movie);
    mPosterTime = mMovie ? MovieTime::fromSeconds(mMovie->posterTime(), timeScale()) : MovieTime();
    mDeterminedUsesGIFCodec = false;
}

MovieTime KRDMovieMedia::duration() const
{
    return mMovie ? MovieTime::fromSeconds(mMovie->duration(), timeScale()) : MovieTime::make(0, timeScale());
}

void KRDMovieMedia::unregisterPlaybackDelegate(KRDMoviePlaybackDelegate* delegate) noexcept
{
    if (mPlaybackDelegate == delegate)
        mPlaybackDelegate = nullptr;
}

void KRDMovieMedia::play()
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->play();
}

void KRDMovieMedia::stop()
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->stop();
}

void KRDMovieMedia::gotoBeginning()
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->gotoBeginning();
}

void KRDMovieMedia::gotoEnd()
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->gotoEnd();
}

MovieTime KRDMovieMedia::time() const
{
    return mPlaybackDelegate ? mPlaybackDelegate->time() : MovieTime();
}

void KRDMovieMedia::setTime(MovieTime time)
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->setTime(time);
}

float KRDMovieMedia::rate() const
{
    return mPlaybackDelegate ? mPlaybackDelegate->rate() : 0;
}

void KRDMovieMedia::setRate(float rate)
{
    if (mPlaybackDelegate)
        mPlaybackDelegate->setRate(rate);
}

void KRDMovieMedia::setStartTime(MovieTime time)
{
    if (!mMovie || time == mStartTime)
        return;
    mStartTime = time;
    setTime(time);
}

void KRDMovieMedia::setEndTime(MovieTime time)
{
    if (!mMovie || time == mEndTime)
        return;
    mEndTime = time;
    setTime(time);
}

void KRDMovieMedia::setPosterTime(MovieTime time)
{
    if (!mMovie || time == mPosterTime)
        return;
    mPosterTime = time;
    p_replaceHeldPicture(mPosterImageBinary, nullptr);
    setTime(time);
}

void KRDMovieMedia::setEndPosterTime(MovieTime time)
{
    if (!mMovie)
        return;
    mEndPosterTime = time;
    p_replaceHeldPicture(mEndPosterImageBinary, nullptr);
}

QByteArray KRDMovieMedia::p_frameImageAtTime(MovieTime time) const
{
    if (!mMovie)
        return QByteArray();
    return pngBytes(mMovie->frameAtTime(time.seconds()));
}

Ref<KRRImageBinary> KRDMovieMedia::p_pictureBinary(const QByteArray& png, const QString& suffix) const
{
    if (png.isEmpty())
        return nullptr;
    const QString name = p_nameStem(p_filename()) + suffix + QStringLiteral(".png");
    return KRRImageBinary::unsharedImageBinaryWithData(png, name, 0, mDataManager.get());
}

void KRDMovieMedia::loadPosterImage()
{
    QByteArray png = p_frameImageAtTime(mPosterTime);
    if (png.isEmpty() && mMovie)
        png = pngBytes(mMovie->posterImage());
    // A picture loaded again replaces one the media may hold, and the media's use moves to it.
    const Ref<KRRImageBinary> binary = p_pictureBinary(png, QString());
    p_replaceHeldPicture(mPosterImageBinary, binary.get());
}

void KRDMovieMedia::loadEndPosterImage()
{
    const Ref<KRRImageBinary> binary = p_pictureBinary(p_frameImageAtTime(mEndPosterTime), QStringLiteral("-end"));
    p_replaceHeldPicture(mEndPosterImageBinary, binary.get());
}

KRRImageBinary* KRDMovieMedia::posterImageBinary()
{
    if (!mPosterImageBinary)
        loadPosterImage();
    return mPosterImageBinary.get();
}

KRRImageBinary* KRDMovieMedia::endPosterImageBinary()
{
    if (!mEndPosterImageBinary)
        loadEndPosterImage();
    return mEndPosterImageBinary.get();
}

QString KRDMovieMedia::pathForAudioOnlyImage()
{
    const Ref<Bundle> bundle = Bundle::forClass(KRDMovieMedia::staticClass());
    return bundle ? bundle->pathForResource(QStringLiteral("AudioOnlyMovie"), QStringLiteral("tiff")) : QString();
}

KRRImageBinary* KRDMovieMedia::audioOnlyImageBinary()
{
    if (!mAudioOnlyImageBinary && mDataManager) {
        const QString path = pathForAudioOnlyImage();
        if (!path.isEmpty())
            mAudioOnlyImageBinary = KRRImageBinary::imageBinaryFromFile(path, *mDataManager);
        if (mAudioOnlyImageBinary && mUsageCount > 0)
            mAudioOnlyImageBinary->incrementUsageCount();
    }
    return mAudioOnlyImageBinary.get();
}

void KRDMovieMedia::setAudioOnlyImageBinary(KRRImageBinary* binary)
{
    p_replaceHeldPicture(mAudioOnlyImageBinary, binary);
}

bool KRDMovieMedia::audioOnlyImageIsReplaceable() const
{
    return !hasVideo() && KRDDrawableConfiguration::sharedDrawableConfiguration().audioOnlyImageIsReplaceable();
}

bool KRDMovieMedia::audioOnlyImageIsReplaced()
{
    if (hasVideo() || !mAudioOnlyImageBinary || !mAudioOnlyImageBinary->data())
        return false;
    QFile standard(pathForAudioOnlyImage());
    const QByteArray standardBytes = standard.open(QIODevice::ReadOnly) ? standard.readAll() : QByteArray();
    return mAudioOnlyImageBinary->data()->data() != standardBytes;
}

bool KRDMovieMedia::hasAudio() const
{
    for (int track = 0; mMovie && track < mMovie->trackCount(); ++track)
        if (mMovie->trackIsAudible(track))
            return true;
    return false;
}

bool KRDMovieMedia::hasVideo() const
{
    for (int track = 0; mMovie && track < mMovie->trackCount(); ++track)
        if (mMovie->trackIsVisual(track))
            return true;
    return false;
}

Size KRDMovieMedia::naturalSize()
{
    if (!mMovie)
        return Size();
    if (!hasVideo()) {
        KRRImageBinary* picture = audioOnlyImageBinary();
        return picture ? picture->naturalImageSize() : Size();
    }
    return mMovie->naturalBounds().size;
}

std::int64_t KRDMovieMedia::totalSizeInBytes() const
{
    if (mSelfContainedMovieData)
        return std::int64_t(mSelfContainedMovieData->data().size());
    return mMovie && !mMovie->path().isEmpty() ? QFileInfo(mMovie->path()).size() : 0;
}

bool KRDMovieMedia::usesGIFCodec()
{
    if (!mDeterminedUsesGIFCodec) {
        mUsesGIFCodec = false;
        for (int track = 0; mMovie && track < mMovie->trackCount(); ++track) {
            if (mMovie->trackIsVisual(track)) {
                mUsesGIFCodec = mMovie->trackFormat(track) == fourCharCode("gif ");
                break;
            }
        }
        mDeterminedUsesGIFCodec = true;
    }
    return mUsesGIFCodec;
}

namespace {

std::optional<std::uint32_t> movieNsavValue(const Movie* movie, bool exactly4Bytes)
{
    const std::optional<QByteArray> item = movie ? movie->userDataItem(fourCharCode("nsav")) : std::nullopt;
    if (!item || item->size() < 4 || (exactly4Bytes && item->size() != 4))
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(item->constData());
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

bool KRDMovieMedia::isNoSave() const
{
    const std::optional<std::uint32_t> value = movieNsavValue(mMovie.get(), true);
    return value && *value != 0;
}

bool KRDMovieMedia::p_isNsav() const
{
    const std::optional<std::uint32_t> value = movieNsavValue(mMovie.get(), false);
    return value && *value == 1;
}

bool KRDMovieMedia::canBeFlattened() const
{
    // MPEG streams are not remuxed into movie files.
    if (!mMovie)
        return true;
    return !mMovie->formatName().contains(QStringLiteral("mpeg"), Qt::CaseInsensitive);
}

QStringList KRDMovieMedia::inspectableProperties() const
{
    QStringList properties {KRDMovieStartTimeProperty, KRDMovieEndTimeProperty, KRDMovieLoopProperty,
                            KRDMovieShowControllerProperty, KRDMovieAutoPlayProperty};
    if (hasAudio())
        properties.append(KRDMovieSoundVolumeProperty);
    if (hasVideo())
        properties << KRDMoviePosterProperty << KRDMovieEndPosterProperty;
    return properties;
}

QStringList KRDMovieMedia::propertiesToPersistOnReplace() const
{
    QStringList properties = inspectableProperties();
    properties.removeIf([](const QString& key) {
        return key == KRDMovieStartTimeProperty || key == KRDMovieEndTimeProperty || key == KRDMoviePosterProperty
            || key == KRDMovieEndPosterProperty;
    });
    return properties;
}

Ref<Object> KRDMovieMedia::valueForProperty(const QString& property) const
{
    if (property == KRDMoviePosterProperty)
        return Number::fromFloat(KRDMVTimeDividedByMVTime(mPosterTime, duration()));
    if (property == KRDMovieEndPosterProperty)
        return Number::fromFloat(KRDMVTimeDividedByMVTime(mEndPosterTime, duration()));
    if (property == KRDMovieStartTimeProperty)
        return Number::fromLongLong(mStartTime.rescaled(timeScale()).value);
    if (property == KRDMovieEndTimeProperty)
        return Number::fromLongLong(mEndTime.rescaled(timeScale()).value);
    if (property == KRDMovieLoopProperty)
        return String::make(mLooping ? KRDMovieLooping : mPalindromeLooping ? KRDMoviePalindromeLooping : KRDMovieNoLoop);
    if (property == KRDMovieSoundVolumeProperty)
        return Number::fromFloat(mVolume);
    if (property == KRDMovieShowControllerProperty)
        return Number::fromBool(mShowMovieController);
    if (property == KRDMovieAutoPlayProperty)
        return Number::fromBool(mAutoPlay);
    return nullptr;
}

void KRDMovieMedia::setValueForProperty(Object* value, const QString& property)
{
    const Number* number = objectCast<Number>(value);
    const auto posterTimeOf = [&]() {
        // A fraction of the duration; a time value when the value is no number.
        return number ? KRDMVTimeAtPercentage(duration(), number->doubleValue()) : MovieTime::make(0, timeScale());
    };
    if (property == KRDMoviePosterProperty)
        setPosterTime(posterTimeOf());
    else if (property == KRDMovieEndPosterProperty)
        setEndPosterTime(posterTimeOf());
    else if (property == KRDMovieStartTimeProperty && number)
        setStartTime(MovieTime::make(number->longLongValue(), timeScale()));
    else if (property == KRDMovieEndTimeProperty && number)
        setEndTime(MovieTime::make(number->longLongValue(), timeScale()));
    else if (property == KRDMovieLoopProperty) {
        const String* text = objectCast<String>(value);
        const QString loop = text ? text->string() : QString();
        if (loop == KRDMovieNoLoop) {
            setLooping(false);
            setPalindromeLooping(false);
        } else if (loop == KRDMoviePalindromeLooping) {
            setPalindromeLooping(true);
        } else {
            setLooping(true);
        }
    } else if (property == KRDMovieSoundVolumeProperty && number)
        setVolume(number->floatValue());
    else if (property == KRDMovieShowControllerProperty && number)
        setShowMovieController(number->boolValue());
    else if (property == KRDMovieAutoPlayProperty && number)
        setAutoPlay(number->boolValue());
}

QString KRDMovieMedia::displayName() const
{
    QString name;
    if (mSelfContainedMovieData)
        name = mSelfContainedMovieData->displayName();
    else if (mMovie && !mMovie->path().isEmpty())
        name = QFileInfo(mMovie->path()).fileName();
    if (name.isNull()) {
        if (mStubData && !mStubData->displayName().isNull())
            name = mStubData->displayName();
        else
            return p_localized(QStringLiteral("movie"));
    }
    // Movies of an editing project are named after it too, so that its clips stay apart.
    const QString project = mMovie ? KRDMVMovieCinestraProjectName(mMovie->path()) : QString();
    return project.isEmpty() ? name : formatted("%@-%@", project, name);
}

QString KRDMovieMedia::p_filename() const
{
    if (mSelfContainedMovieData && !mSelfContainedMovieData->displayName().isEmpty())
        return mSelfContainedMovieData->displayName();
    if (mMovie && !mMovie->path().isEmpty()) {
        const QString file = QFileInfo(mMovie->path()).fileName();
        const QString project = KRDMVMovieCinestraProjectName(mMovie->path());
        return project.isEmpty() ? file : formatted("%@-%@", project, file);
    }
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("movie.mov") : name;
}

Ref<KREData> KRDMovieMedia::displayData() const
{
    if (mStubData)
        return mStubData;
    if (mSelfContainedMovieData)
        return mSelfContainedMovieData;
    if (mBundledNSavData)
        return mBundledNSavData;
    if (mMovie && !mMovie->path().isEmpty())
        return KREData::createWithPath(mMovie->path());
    return nullptr;
}

QStringList KRDMovieMedia::getMediaPaths() const
{
    return getMediaPaths(mMovie.get());
}

QStringList KRDMovieMedia::getMediaPaths(const Movie* movie)
{
    QStringList paths;
    if (!movie)
        return paths;
    const auto add = [&paths](const QString& path) {
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    };
    bool anyReference = false;
    for (int track = 0; track < movie->trackCount(); ++track) {
        for (int index = 0; index < movie->dataReferenceCount(track); ++index) {
            anyReference = true;
            const MovieDataReference reference = movie->dataReference(track, index);
            if (reference.isSelfContained()) {
                add(movie->path());
            } else if (reference.type == MovieDataReference::URLType) {
                const QUrl url(QString::fromUtf8(reference.data.constData(), qstrnlen(reference.data.constData(), reference.data.size())));
                if (url.isLocalFile())
                    add(url.toLocalFile());
            }
            // Alias records name files the program resolves; they are not followed here.
        }
    }
    // Containers without reference lists hold their samples themselves.
    if (!anyReference)
        add(movie->path());
    return paths;
}

Ref<Set> KRDMovieMedia::buildDataDescriptorSet() const
{
    std::vector<Ref<Object>> datas;
    if (mSelfContainedMovieData)
        datas.push_back(mSelfContainedMovieData);
    else if (mBundledNSavData)
        datas.push_back(mBundledNSavData);
    else if (mDataManager) {
        for (const QString& path : getMediaPaths()) {
            if (Ref<KREData> data = mDataManager->dataFromFilePath(path, p_filename(), true))
                datas.push_back(data);
        }
    }
    return datas.empty() ? nullptr : Set::make(datas);
}

QByteArray KRDMovieMedia::storableMovieData() const
{
    return mMovie ? mMovie->flatten() : QByteArray();
}

bool KRDMovieMedia::isHeuristicallyEqualToMovieMedia(const KRDMovieMedia* other) const
{
    if (!other)
        return false;
    if (mSelfContainedMovieData && other->mSelfContainedMovieData)
        return mSelfContainedMovieData->isEqual(other->mSelfContainedMovieData.get());
    if (mBundledNSavData && other->mBundledNSavData)
        return mBundledNSavData->isEqual(other->mBundledNSavData.get());
    // By name, a trailing number set aside: "clip-2.mov" is the same as "clip.mov".
    const auto baseName = [](const QString& name) {
        const QString stem = p_nameStem(name);
        int number = 0;
        return KRUUIDNamespace::parseNumberOutOfBasename(stem, &number) + name.mid(stem.size());
    };
    const QString mine = displayName();
    const QString theirs = other->displayName();
    if (mine.isEmpty() || theirs.isEmpty() || mine.compare(QStringLiteral("movie.mov"), Qt::CaseInsensitive) == 0)
        return false;
    return baseName(mine) == baseName(theirs);
}

bool KRDMovieMedia::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* media = dynamic_cast<const KRDMovieMedia*>(other);
    if (!media || &media->objectClass() != &objectClass())
        return false;
    const bool sameAudioPicture = media->mAudioOnlyImageBinary == mAudioOnlyImageBinary
        || (mAudioOnlyImageBinary && mAudioOnlyImageBinary->isEqual(media->mAudioOnlyImageBinary.get()));
    return sameAudioPicture && media->mStartTime == mStartTime && media->mEndTime == mEndTime;
}

std::size_t KRDMovieMedia::hash() const
{
    return std::hash<double>()(mStartTime.seconds()) ^ (std::hash<double>()(mEndTime.seconds()) << 1);
}

Ref<Object> KRDMovieMedia::copy() const
{
    // Movies here are read, never changed, so the copy may share the movie itself.
    Ref<KRDMovieMedia> media = p_make();
    media->p_setMovie(mMovie);
    media->mDataManager = mDataManager;
    media->mStartTime = mStartTime;
    media->mEndTime = mEndTime;
    media->mEndPosterTime = mEndPosterTime;
    media->mPosterTime = mPosterTime;
    media->mShowMovieController = mShowMovieController;
    media->mVolume = mVolume;
    media->mMuted = mMuted;
    media->mLooping = mLooping;
    media->mPalindromeLooping = mPalindromeLooping;
    media->mAutoPlay = mAutoPlay;
    media->mAudioOnlyImageBinary = mAudioOnlyImageBinary;
    return media;
}

QString KRDMovieMedia::description() const
{
    return formatted("<%@ %p: Motivo movie =%@", className(), this, mMovie ? mMovie->path() : QStringLiteral("(null)"));
}

void KRDMovieMedia::setDataManager(KREDataManager* dataManager)
{
    mDataManager = Ref<KREDataManager>::retain(dataManager);
}

template <typename Visit>
void KRDMovieMedia::p_forEachHeldItem(Visit&& visit) const
{
    for (KRRImageBinary* picture : {mAudioOnlyImageBinary.get(), mPosterImageBinary.get(), mEndPosterImageBinary.get()})
        if (picture)
            visit(*picture);
    for (KREData* data : {mStubData.get(), mBundledNSavData.get(), mSelfContainedMovieData.get()})
        if (data)
            visit(*data);
}

void KRDMovieMedia::incrementUsageCount()
{
    const bool wasZero = mUsageCount == 0;
    ++mUsageCount;
    if (!wasZero)
        return;
    p_forEachHeldItem([](auto& item) { item.incrementUsageCount(); });
    // The data may have moved or been rewritten while the media was out of use.
    if (mUsageCountPreviouslyNonZero && mMovie && mSelfContainedMovieData) {
        Ref<Error> error;
        if (Ref<Movie> movie = KRDNewMVMovieFromKREData(mSelfContainedMovieData.get(), false, &error); movie && !error) {
            const MovieTime poster = mPosterTime;
            p_setMovie(std::move(movie));
            mPosterTime = poster;
        }
    }
    mUsageCountPreviouslyNonZero = true;
}

void KRDMovieMedia::decrementUsageCount()
{
    if (mUsageCount == 0) {
        KRU_FAIL("Attempt to decrement the usage count of KRDMovieMedia <%p> whose usage count is 0", this);
        return;
    }
    if (--mUsageCount > 0)
        return;
    p_forEachHeldItem([](auto& item) { item.decrementUsageCount(); });
}

namespace {

/// Puts the item in the field; while the media is in use, the use passes from the former item to it.
template <typename Item>
void replaceHeldItem(Ref<Item>& field, Item* item, bool inUse)
{
    if (field.get() == item)
        return;
    if (inUse) {
        if (item)
            item->incrementUsageCount();
        if (field)
            field->decrementUsageCount();
    }
    field = Ref<Item>::retain(item);
}

} // namespace

void KRDMovieMedia::p_replaceHeldData(Ref<KREData>& field, KREData* data)
{
    replaceHeldItem(field, data, mUsageCount > 0);
}

void KRDMovieMedia::p_replaceHeldPicture(Ref<KRRImageBinary>& field, KRRImageBinary* picture)
{
    replaceHeldItem(field, picture, mUsageCount > 0);
}
