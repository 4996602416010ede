#include "RZDocumentPackage.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"

#include "Number.h"
#include "String.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <vector>

const QString RZIndexFileName = QStringLiteral("index.xml");
const QString RZCompressedExtension = QStringLiteral("gz");
const QString RZPkgInfoFolderName = QStringLiteral("Contents");
const QString RZPkgInfoFileName = QStringLiteral("PkgInfo");
const QString RZPkgInfoContents = QStringLiteral("????????");
const QString RZThumbsFolderName = QStringLiteral("thumbs");
const QString RZTemplateThumbnailFileName = QStringLiteral("page_thumb_1-1.tiff");
const QString RZPreviewFolderName = QStringLiteral("Peekly");
const QString RZPreviewFileName = QStringLiteral("Thumbnail.jpg");
const QString RZTrackingFolderName = QStringLiteral("tracking");
const QString RZAlbumsFolderName = QStringLiteral("Albums");
const QString RZDomainStateFileName = QStringLiteral("DomainState.archive");
const QString RZLocalAssetsFileName = QStringLiteral("localAssets.plist");
const QString RZPermalinksFileName = QStringLiteral("permalinks.plist");
const QString RZSharedFolderName = QStringLiteral("Shared");
const QString RZThemeExtension = QStringLiteral("webtheme");
const QString RZWidgetPreferencesFilePrefix = QStringLiteral("com.vantor.tolvane.widget.");

const char* const RZDocumentRootElementName = "document";
const char* const RZTemplateRootElementName = "template";
const char* const RZGeneratorAttributeName = "generator";
const char* const RZGeneratorValue = "tolvane";
const char* const RZBuildDateAttributeName = "app_build_date";
const char* const RZDomainSegmentName = "domain";

const QString RZMetadataForStationery = QStringLiteral("RZForStationery");
const QString RZMetadataPublishSites = QStringLiteral("RZPublishSites");
const QString RZMetadataNodesWhichNeedPublishing = QStringLiteral("RZNodesWhichNeedPublishingKey");
const QString RZMetadataDocumentTemplateArchiving = QStringLiteral("RZDocumentTemplate-Archiving");
const QString RZMetadataReadingFromTemplateFile = QStringLiteral("RZReadingFromTemplateFile");
const QString RZMetadataImportingFromTemplateFile = QStringLiteral("RZImportingFromTemplateFile");

const QStringList& RZPackageBookkeepingFilePatterns()
{
    static const QStringList patterns{
        QStringLiteral("sharedassets.plist"),   QStringLiteral("asset*.plist"),
        QStringLiteral("hitCounters*.plist"),   QStringLiteral("deletedComments*.plist"),
        QStringLiteral("ServerCachedResources.plist"), QStringLiteral("cached_resources*"),
        QStringLiteral("AtomicPublishPath.plist"),
    };
    return patterns;
}

bool RZPathIsPackageBookkeepingFile(const QString& relativePath)
{
    // "*" also crosses folders, so the patterns are whole-path expressions, not file globs.
    static const std::vector<QRegularExpression> expressions = [] {
        std::vector<QRegularExpression> made;
        for (const QString& pattern : RZPackageBookkeepingFilePatterns()) {
            QString expression = QRegularExpression::escape(pattern);
            expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
            made.emplace_back(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        }
        return made;
    }();
    for (const QRegularExpression& expression : expressions) {
        if (expression.match(relativePath).hasMatch())
            return true;
    }
    return false;
}

QString RZAppBuildDateString()
{
    // The compiler pads a one-digit day with a blank ("Dec  8 2026").
    QString date = QString::fromLatin1(__DATE__).simplified();
    return date + QStringLiteral(", ") + QString::fromLatin1(__TIME__);
}

// Metadata

namespace {

template <class Archive>
QString stringForKey(const Archive& archive, const QString& key)
{
    const Ref<Object> value = archive.metadataForKey(key);
    if (!value)
        return QString("");
    if (const auto* text = objectCast<String>(value.get()))
        return text->string();
    KRU_CASSERT(false, "Unexpected class for metadata item");
    return QString("");
}

} // namespace

bool metadataBoolForKey(const KRAXMLArchiver& archiver, const QString& key)
{
    const Ref<Object> value = archiver.metadataForKey(key);
    if (!value)
        return false;
    if (const auto* number = objectCast<Number>(value.get()))
        return number->boolValue();
    KRU_CASSERT(false, "Unexpected class for archiver metadata item");
    // A string answers its text's truth, as the number would have.
    if (const auto* text = objectCast<String>(value.get())) {
        const QString t = text->string().trimmed();
        return t.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toLongLong() != 0;
    }
    return false;
}

QString metadataStringForKey(const KRAXMLArchiver& archiver, const QString& key)
{
    return stringForKey(archiver, key);
}

QString metadataStringForKey(const KRAXMLUnarchiver& unarchiver, const QString& key)
{
    return stringForKey(unarchiver, key);
}

void setMetadataBool(KRAXMLArchiver& archiver, bool value, const QString& key)
{
    archiver.setMetadata(Number::fromBool(value), key);
}

void setMetadataString(KRAXMLArchiver& archiver, const QString& value, const QString& key)
{
    const QString& inString = value;
    KRU_CASSERT(!inString.isNull(), "invalid nil value for variable/parameter %s", "inString");
    archiver.setMetadata(inString.isNull() ? nullptr : str(inString), key);
}

void setMetadataString(KRAXMLUnarchiver& unarchiver, const QString& value, const QString& key)
{
    unarchiver.setMetadata(value.isNull() ? nullptr : str(value), key);
}

bool isForTemplate(const KRAXMLArchiver& archiver)
{
    return metadataBoolForKey(archiver, RZMetadataForStationery);
}

bool RZPathHasMediaFileExtension(const QString& path)
{
    static const QSet<QString> extensions{
        QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("jpeg"), QStringLiteral("jpg"),
        QStringLiteral("png"),  QStringLiteral("gif"),  QStringLiteral("mov"),  QStringLiteral("mp4"),
        QStringLiteral("mp3"),  QStringLiteral("mp2"),  QStringLiteral("aif"),  QStringLiteral("aiff"),
        QStringLiteral("aifc"), QStringLiteral("wav"),  QStringLiteral("wave"), QStringLiteral("mpg"),
        QStringLiteral("mpga"), QStringLiteral("nvf"),  QStringLiteral("aa"),   QStringLiteral("m4v"),
        QStringLiteral("m4p"),  QStringLiteral("m4b"),  QStringLiteral("m4a"),
    };
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    return extensions.contains(name.mid(dot + 1).toLower());
}
