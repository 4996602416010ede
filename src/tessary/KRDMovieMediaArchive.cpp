// How a movie media is written into and read from the document: its settings as attributes, its
// movie inside the document (a data file of the whole movie) or outside it (the movie's URL), and
// its poster or audio-only picture.

#include "KRDMovieMedia.h"

#include "KRDArchiving.h"
#include "KRDDrawableConfiguration.h"
#include "KRDMediaInfo.h"
#include "KRDMovieData.h"

#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Error.h"
#include "Movie.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <QFileInfo>
#include <QUrl>

#include <libxml/tree.h>

namespace {

/// Document version from which media infos write their movies as "movie-media".
constexpr KRAVersion kShowControllerStoredVersion = 72007012500ULL;

const QString kDowngradeWarningCategory = QStringLiteral("KRDDrawableDowngradeWarningCategory");

/// Sets a metadata flag for the life of the scope, then puts the former value back.
template <typename Coder>
class MovieArchiveMetadataFlag {
public:
    MovieArchiveMetadataFlag(Coder& coder, const QString& key) : mCoder(coder), mKey(key), mFormer(coder.metadataForKey(key))
    {
        mCoder.setMetadata(Number::fromBool(true), mKey);
    }
    ~MovieArchiveMetadataFlag() { mCoder.setMetadata(mFormer ? mFormer : Ref<Object>(Number::fromBool(false)), mKey); }

private:
    Coder& mCoder;
    QString mKey;
    Ref<Object> mFormer;
};

} // namespace

// Writing.

bool KRDMovieMedia::p_isMovieTrimmedForVersion(KRAVersion version) const
{
    if (version >= KRA07MinimumDocumentVersion)
        return false;
    return !(mStartTime == KRDMovieZeroTime) || !(mEndTime == duration());
}

void KRDMovieMedia::p_encodePropertiesOnNode(xmlNodePtr node, KRAVersion version) const
{
    kraxmlSetBoolNsPropOrRaise(node, KeyrackNamespace, "muted", mMuted);
    const double volume = version < KRA07MinimumDocumentVersion ? double(mVolume) * 255 : double(mVolume);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "volume", volume);
    // A poster counted from the play range's start only fits a movie cut to that range; movies
    // are stored whole here, so the poster keeps its place in the whole movie.
    const MovieTime poster = mPosterTime;
    kraxmlSetLongLongNsPropOrRaise(node, KeyrackNamespace, "poster", poster.value);
    if (poster.timeScale != duration().timeScale)
        kraxmlSetLongNsPropOrRaise(node, KeyrackNamespace, "poster-time-scale", poster.timeScale);
    const char* looping = mPalindromeLooping ? "palindrome" : mLooping ? "yes" : "no";
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "looping", looping);
    if (version >= KRA07MinimumDocumentVersion) {
        if (!(mStartTime == KRDMovieZeroTime))
            kraxmlSetLongLongNsPropOrRaise(node, KeyrackNamespace, "start-time", mStartTime.rescaled(timeScale()).value);
        if (!(mEndTime == duration()))
            kraxmlSetLongLongNsPropOrRaise(node, KeyrackNamespace, "end-time", mEndTime.rescaled(timeScale()).value);
    }
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "show-controller", mShowMovieController, false);
}

bool KRDMovieMedia::p_shouldEncodeSelfContainedWithArchiver(KRAXMLArchiver& archiver) const
{
    if (mIsSelfContained)
        return !(archiver.isForPasteboard() && !mSelfContainedMovieData);
    return archiver.boolValueOfMetadataForKey(kKRDMovieArchiveSelfContainedKey);
}

void KRDMovieMedia::p_encodeSelfContainedWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    xmlNodePtr container = xmlNewChild(node, KeyrackNamespace, BAD_CAST "self-contained-movie", nullptr);
    KREDataManager* manager = archiver.dataManager() ? archiver.dataManager() : mDataManager.get();
    Ref<KREData> data = mSelfContainedMovieData ? mSelfContainedMovieData : mBundledNSavData;
    // Movies of one file written in one document share one data file.
    Ref<MutableDictionary> pathMap = objectCast<MutableDictionary>(archiver.metadataForKey(KRDMoviePathsToDataFilesKey));
    if (!pathMap) {
        pathMap = MutableDictionary::make();
        archiver.setMetadata(pathMap, KRDMoviePathsToDataFilesKey);
    }
    const QString moviePath = mMovie ? mMovie->path() : QString();
    const QString mapKey = moviePath.isEmpty() ? p_filename() : moviePath;
    if (!data)
        data = objectCast<KREData>(pathMap->objectForKey(mapKey));
    if (!data && manager && mMovie) {
        if (!moviePath.isEmpty()) {
            data = manager->dataFromFilePath(moviePath, p_filename(), true);
        } else {
            const QByteArray bytes = mMovie->flatten();
            if (!bytes.isEmpty())
                data = manager->dataFromNSData(bytes, p_nameStem(p_filename()) + QStringLiteral(".mov"),
                                               fourCharCode("MooV"), true);
        }
    }
    if (!data) {
        archiver.reportError(p_localized(QStringLiteral("Couldn’t save movie.")), displayName(), 0,
                             archiver.metadataForKey(kKRDMediaInfoKey));
        return;
    }
    pathMap->setObject(data, mapKey);
    archiver.encodeObjectAsChildOf(data.get(), container, "main-movie", KeyrackNamespace);
    if (!archiver.isSaveTo()) {
        // A bundle keeps a movie marked not to be saved as the movie file itself.
        const bool encrypted = manager && manager->cryptoKey();
        if (archiver.packageType() != 0 && !encrypted && p_isNsav() && !mSelfContainedMovieData)
            p_replaceHeldData(mBundledNSavData, data.get());
        else
            p_replaceHeldData(mSelfContainedMovieData, data.get());
        mIsSelfContained = true;
    }
}

void KRDMovieMedia::p_encodeExternalWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node)
{
    xmlNodePtr container = xmlNewChild(node, KeyrackNamespace, BAD_CAST "external-movie", nullptr);
    const QString path = mMovie ? mMovie->path() : QString();
    if (path.isEmpty()) {
        archiver.reportError(p_localized(QStringLiteral("Couldn't Save External Movie")), displayName(), 0,
                             archiver.metadataForKey(kKRDMediaInfoKey), kDowngradeWarningCategory);
        return;
    }
    SetValueOfNSAttributeOrRaise(container, KeyrackNamespace, "src", QUrl::fromLocalFile(path).toString());
}

void KRDMovieMedia::encodePosterImageBinariesWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node)
{
    const bool video = hasVideo();
    KRRImageBinary* picture = video ? posterImageBinary() : audioOnlyImageBinary();
    if (!picture)
        return;
    MovieArchiveMetadataFlag<KRAXMLArchiver> quiet(archiver, kKRRSuppressFailedFileSaveWarnings);
    archiver.encodeObjectAsChildOf(picture, node, video ? "poster-image" : "audio-only-image", KeyrackNamespace);
}

void KRDMovieMedia::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    p_encodePropertiesOnNode(node, version);
    if (p_isMovieTrimmedForVersion(version)) {
        // Movies are not re-cut here: the whole movie is stored, and the designer is told.
        archiver.reportError(KRAXMLArchiver::exportWarningName(),
                             formatted(p_localized(QStringLiteral("Movie start and end times aren’t supported in the chosen file format. The movie “%@” couldn’t be trimmed to the start and end times.")),
                                       displayName()),
                             0, archiver.metadataForKey(kKRDMediaInfoKey), kDowngradeWarningCategory);
    }
    if (p_shouldEncodeSelfContainedWithArchiver(archiver))
        p_encodeSelfContainedWithArchiver(archiver, node, version);
    else
        p_encodeExternalWithArchiver(archiver, node);
    encodePosterImageBinariesWithArchiver(archiver, node);
}

// Reading.

Ref<KRRImageBinary> KRDMovieMedia::p_makeImageBinaryWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) const
{
    MovieArchiveMetadataFlag<KRAXMLUnarchiver> quiet(unarchiver, KREDataSuppressMissingFileErrorsKey);
    Ref<KRRImageBinary> binary
        = objectCast<KRRImageBinary>(unarchiver.createObjectOfClass(&KRRImageBinary::staticClass(), node));
    if (!binary) {
        KRULog(1, "couldn't load poster image binary from node %p (%s).", node, reinterpret_cast<const char*>(node->name));
        return nullptr;
    }
    // A picture whose file is missing is made again from the movie.
    if (!binary->data() || !binary->data()->isReadable())
        return nullptr;
    return binary;
}

void KRDMovieMedia::p_initSelfContainedWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    MovieArchiveMetadataFlag<KRAXMLUnarchiver> quiet(unarchiver, KREDataSuppressMissingFileErrorsKey);
    const auto makeData = [&unarchiver](xmlNodePtr child) -> Ref<KREData> {
        Ref<KREData> data = child ? objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), child))
                                  : nullptr;
        return data && data->isReadable() ? data : nullptr;
    };
    Ref<KREData> main;
    std::vector<Ref<KREData>> others;
    bool broken = true;
    xmlNodePtr container = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "self-contained-movie");
    xmlNodePtr mainNode = container ? kraxmlFirstChildNsNamed(container, KeyrackNamespace, "main-movie") : nullptr;
    if (container && !mainNode)
        mainNode = kraxmlFirstChildNsNamed(container, KeyrackNamespace, "main-movie-data");
    if (!container)
        KRULog(1, "no self-contained node.");
    else if (!mainNode)
        KRULog(1, "no stub/nsav node.");
    else
        main = makeData(mainNode);
    bool othersFound = true;
    if (main) {
        if (xmlNodePtr list = kraxmlFirstChildNsNamed(container, KeyrackNamespace, "other-datas")) {
            for (xmlNodePtr child = kraxmlFirstChildNsNamed(list, KeyrackNamespace, "data"); child;
                 child = kraxmlNextSiblingNsNamed(child, KeyrackNamespace, "data")) {
                Ref<KREData> data = makeData(child);
                if (!data) {
                    KRULog(1, "movie data %@ not found", String::make(QString::fromUtf8(reinterpret_cast<const char*>(child->name))));
                    othersFound = false;
                    break;
                }
                others.push_back(data);
            }
        }
    }
    if (main && othersFound) {
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("KRDUnarchivingMovieNotification"), nullptr);
        Ref<Error> error;
        Ref<Movie> movie = KRDNewMVMovieFromKREData(main.get(), false, &error);
        if (!movie) {
            KRULog(1, "tried to make movie from stub/nsav node but got error: %@", error.get());
            if (!others.empty()) {
                Ref<Error> otherError;
                movie = KRDNewMVMovieFromKREData(others.front().get(), false, &otherError);
                if (movie) {
                    unarchiver.reportError(formatted(p_localized(QStringLiteral("Couldn't Load Bundled Movie; used %@ instead")),
                                                     others.front()->displayName()),
                                           QString(), 0, unarchiver.metadataForKey(kKRDMediaInfoKey));
                    main = others.front();
                } else {
                    KRULog(1, "Got error trying to load self-contained movie from KREData: %@", otherError.get());
                }
            }
        }
        if (movie) {
            p_setMovie(std::move(movie));
            KREDataManager* manager = unarchiver.dataManager();
            const bool encrypted = manager && manager->cryptoKey();
            const bool bundle = unarchiver.packageType() == 1 && !encrypted;
            // A bundle keeps movies marked not to be saved as the file they came from.
            if (!bundle || (others.empty() && version >= KRA09MinimumDocumentVersion && !p_isNsav()))
                mSelfContainedMovieData = main;
            else if (others.empty())
                mBundledNSavData = main;
            else
                mStubData = main;
            mIsSelfContained = true;
            broken = false;
        }
    }
    if (broken) {
        mIsBroken = true;
        unarchiver.reportError(p_localized(QStringLiteral("Couldn't Load Bundled Movie")), QString(), 0,
                               unarchiver.metadataForKey(kKRDMediaInfoKey));
    }
}

void KRDMovieMedia::p_initExternalWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    QString description;
    xmlNodePtr container = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "external-movie");
    if (!container) {
        description = p_localized(QStringLiteral("No external movie node"));
    } else {
        xmlNodePtr stubNode = kraxmlFirstChildNsNamed(container, KeyrackNamespace, "main-movie");
        if (!stubNode)
            stubNode = kraxmlFirstChildNsNamed(container, KeyrackNamespace, "main-movie-data");
        if (stubNode) {
            Ref<KREData> stub;
            {
                MovieArchiveMetadataFlag<KRAXMLUnarchiver> quiet(unarchiver, KREDataSuppressMissingFileErrorsKey);
                stub = objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), stubNode));
            }
            mStubData = stub;
            if (stub && stub->isReadable()) {
                NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("KRDUnarchivingMovieNotification"),
                                                                         nullptr);
                Ref<Error> error;
                if (Ref<Movie> movie = KRDNewMVMovieFromKREData(stub.get(), false, &error)) {
                    p_setMovie(std::move(movie));
                    return;
                }
                mIsBroken = true;
                description = p_localized(QStringLiteral("Broken external movie"));
            }
        }
        const QString source = KRACreateStringValueOfAttribute(container, KeyrackNamespace, "src", QString());
        if (!source.isNull()) {
            const QUrl url(source);
            OSStatus status = MovieStatus::NoError;
            Ref<Movie> movie = url.isValid() && url.isLocalFile() ? Movie::openFile(url.toLocalFile(), &status) : nullptr;
            if (movie && !mIsBroken) {
                p_setMovie(std::move(movie));
                return;
            }
            if (!movie && url.isValid()) {
                description = status == MovieStatus::NoError
                    ? p_localized(QStringLiteral("Can't make movie from URL"))
                    : Error::create(ErrorDomain::OSStatus, status)->localizedDescription();
                mIsBroken = true;
            }
        } else if (description.isEmpty()) {
            description = p_localized(QStringLiteral("No URL on movie node"));
        }
    }
    mIsBroken = true;
    unarchiver.reportError(p_localized(QStringLiteral("Couldn't Load External Movie")), description, 0,
                           unarchiver.metadataForKey(kKRDMediaInfoKey));
}

void KRDMovieMedia::p_initPropertiesFromNode(xmlNodePtr node, KRAVersion version)
{
    bool muted = false;
    if (!kraxmlGetBoolNsProp(node, KeyrackNamespace, "muted", &muted))
        KRULog(1, "no muted attribute on movie node %p, defaulting to not muted.", node);
    mMuted = muted;

    double volume = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "volume", &volume))
        KRULog(1, "No volume attribute on movie node %p, defaulting to 0.", node);
    // Older documents counted the volume to 255.
    if (xmlStrEqual(node->name, BAD_CAST "media") || volume > 1)
        volume /= 255;
    mVolume = float(volume);

    std::int64_t poster = 0;
    if (kraxmlGetLongLongNsProp(node, KeyrackNamespace, "poster", &poster)
        || kraxmlGetLongLongNsProp(node, KeyrackNamespace, "yes", &poster)) {
        const std::int32_t scale = kraxmlLongNsPropDefault(node, KeyrackNamespace, "poster-time-scale", duration().timeScale);
        mPosterTime = MovieTime::make(poster, scale);
    }
    mEndPosterTime = duration();

    mLooping = false;
    mPalindromeLooping = false;
    const QString looping = KRACreateStringValueOfAttribute(node, KeyrackNamespace, "looping", QString());
    if (looping.isNull())
        KRULog(1, "no looping property, using no as default.");
    else if (looping == QLatin1String("yes"))
        mLooping = true;
    else if (looping == QLatin1String("palindrome"))
        mPalindromeLooping = true;
    else if (looping != QLatin1String("no"))
        KRULog(1, "unknown value '%s' for looping attribute, using no looping as default.", looping.toUtf8().constData());

    std::int64_t value = 0;
    mStartTime = kraxmlGetLongLongNsProp(node, KeyrackNamespace, "start-time", &value) ? MovieTime::make(value, timeScale())
                                                                                      : KRDMovieZeroTime;
    mEndTime = kraxmlGetLongLongNsProp(node, KeyrackNamespace, "end-time", &value) ? MovieTime::make(value, timeScale())
                                                                                  : duration();

    const KRDDrawableConfiguration& configuration = KRDDrawableConfiguration::sharedDrawableConfiguration();
    if (version < kShowControllerStoredVersion || configuration.alwaysUseShowMovieControllerDefault())
        mShowMovieController = configuration.showMovieControllerDefault();
    else
        mShowMovieController = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "show-controller", false);
    if (configuration.disableMovieAutoPlay())
        mAutoPlay = false;
}

Ref<Object> KRDMovieMedia::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (kraxmlFirstChildNsNamed(node, KeyrackNamespace, "self-contained-movie"))
        p_initSelfContainedWithUnarchiver(unarchiver, node, version);
    else
        p_initExternalWithUnarchiver(unarchiver, node);
    mDataManager = Ref<KREDataManager>::retain(unarchiver.dataManager());
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "poster-image"))
        mPosterImageBinary = p_makeImageBinaryWithUnarchiver(unarchiver, child);
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "audio-only-image"))
        mAudioOnlyImageBinary = p_makeImageBinaryWithUnarchiver(unarchiver, child);
    p_initPropertiesFromNode(node, version);
    return Ref<Object>::retain(this);
}
