// The node's form in the site document archive and its published path component: the members of
// RZNodeModel that the package writer, the reader and the exporter use.

#include "RZNodeModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZChildDocument.h"
#include "RZDocumentModel.h"
#include "RZStringAdditions.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLBundleArchiver.h"
#include "KRAppArchivingSetup.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUStringAdditions.h"

#include "CharacterSet.h"
#include "Date.h"
#include "Dictionary.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include "NotificationCenter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <libxml/tree.h>

namespace {

const QStringList& obsoleteMetadataKeys()
{
    static const QStringList keys{QStringLiteral("MDUpdatedDate"), QStringLiteral("MDTemplateFilename1x"),
        QStringLiteral("RZMetadataPublishedToDotKestrel"), QStringLiteral("RZMetadataIsPublishToExternalDomainEnabled"),
        QStringLiteral("RZMetadataPublishToExternalDomain")};
    return keys;
}

/// Whether the text is a UUID in its standard 36-character form (hexadecimal in 8-4-4-4-12).
bool isStandardUUIDString(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return text.size() == 36 && form.match(text).hasMatch();
}

bool containsControlCharacter(const QString& text)
{
    const CharacterSet controls = CharacterSet::controlCharacters();
    for (const QChar c : text) {
        if (controls.contains(c.unicode()))
            return true;
    }
    return false;
}

} // namespace

// MARK: archive

void RZNodeModel::pRemoveObsoleteMetadata()
{
    for (const QString& key : obsoleteMetadataKeys())
        mMetadata->removeObjectForKey(key);
}

Ref<Dictionary> RZNodeModel::metadataForArchivingWithArchiver(KRAXMLArchiver& archiver)
{
    Q_UNUSED(archiver);
    mMetadata->setObject(Number::fromUnsignedInt(mEditVersion), RZNodeVersionNumberKey);
    return mMetadata;
}

void RZNodeModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    if (!mName.isNull())
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "name", mName);
    pRemoveObsoleteMetadata();
    Ref<Dictionary> archived = metadataForArchivingWithArchiver(archiver);
    if (!archived || archived->isEmpty())
        return;
    xmlNodePtr metadataNode = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("metadata"));
    kraxmlEncodeStringKeyDictionary(*archived, metadataNode, RZNamespace(), archiver);
}

Ref<Object> RZNodeModel::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    // A node that cannot be read is dropped: its container skips it and reads the others.
    try {
        loadMetaDataWithXMLUnarchiver(unarchiver, node, version);
        loadChildrenWithXMLUnarchiver(unarchiver, node, version);
        loadDataWithXMLUnarchiver(unarchiver, node, version);
    } catch (const Exception& exception) {
        KRULog(1, "RZNodeModel: dropping a node that could not be read: %@", exception.reason());
        return nullptr;
    }
    return Ref<Object>::retain(this);
}

Ref<Object> RZNodeModel::readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    KRU_FAIL("I'm hoping this method isn't called anymore");
    return nullptr;
}

void RZNodeModel::loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    if (AttributeNamed(node, KeyrackNamespace, "name"))
        setName(KRACreateStringValueOfAttribute(node, KeyrackNamespace, "name", QString("")));

    mMetadata = MutableDictionary::make();
    if (xmlNodePtr metadataNode = kraxmlFirstChildNsNamed(node, RZNamespace(), "metadata")) {
        Ref<MutableDictionary> decoded;
        try {
            decoded = kraxmlDecodeStringKeyDictionary(metadataNode, unarchiver);
        } catch (const Exception&) {
            decoded = nullptr;
        }
        if (decoded)
            mMetadata->addEntriesFromDictionary(*decoded);
        else
            KRULog(10, "WARNING: Unable to unarchive node meta-data");
    }

    // The GUID names the node's folder and file inside the package: anything but a UUID (a path
    // such as "../../x" among them) would let a document place files outside it.
    if (Ref<Object> stored = mMetadata->objectForKey(RZMetadataUUIDKey)) {
        const auto* text = objectCast<String>(stored.get());
        if (!text || !isStandardUUIDString(text->string())) {
            KRULog(10, "WARNING: replacing the invalid node GUID \"%@\" with a new one",
                text ? text->string() : stored->description());
            setGUID(QString(""));
            establishGUID();
        }
    }

    if (unarchiver.boolValueOfMetadataForKey(QStringLiteral("RZReadingFromTemplateFile"))) {
        setGUID(QString(""));
        establishGUID();
        mMetadata->removeObjectForKey(QStringLiteral("RZConfigurationOfTableColumns"));
        mMetadata->removeObjectForKey(QStringLiteral("RZMetadataCommentsCount"));
    }

    mNonpersistentMetadata = MutableDictionary::make();
    const std::uint32_t version1 = metadataUnsignedIntForKey(RZNodeVersionNumberKey);
    mEditVersion = version1 == 0 ? 1 : version1;
}

void RZNodeModel::loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
}

void RZNodeModel::loadDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
}

QString RZNodeModel::pathRelativeToParentPrefix() const
{
    const char* name = kraxmlNameForClass(objectClass());
    return name ? QString::fromUtf8(name) : QString();
}

QString RZNodeModel::pathRelativeToParent() const
{
    // A node read without a GUID gets one here, the first time its place in the package is
    // asked for: two such pages would otherwise share one file and overwrite each other.
    const QString guid = const_cast<RZNodeModel*>(this)->establishGUID();
    return QStringLiteral("%1-%2").arg(pathRelativeToParentPrefix(), guid);
}

QString RZNodeModel::pathRelativeToBundle() const
{
    if (!mParentNode || mParentNode->isArchivedToSeparateFile())
        return pathRelativeToParent();
    return mParentNode->pathRelativeToBundle() + u'/' + pathRelativeToParent();
}

QString RZNodeModel::childDocumentFileName(const QString& nodePath) const
{
    const QString relative = pathRelativeToParent();
    QString prefix = nodePath;
    if (!prefix.isEmpty() && !prefix.endsWith(u'/'))
        prefix += u'/';
    return prefix + relative + u'/' + relative + QStringLiteral(".xml");
}

// MARK: published paths

RZNodeModel::PathComponentKind RZNodeModel::pathComponentKind() const
{
    auto* self = const_cast<RZNodeModel*>(this);
    if (self->belongsTo(NodeFamily::DocumentModel))
        return PathComponentKind::None;
    if (self->belongsTo(NodeFamily::Page))
        return PathComponentKind::Page;
    if (self->belongsTo(NodeFamily::Site) || self->belongsTo(NodeFamily::Collection))
        return PathComponentKind::Folder;
    return PathComponentKind::Unknown;
}

QString RZNodeModel::publishedSubpath()
{
    if (isBlogEntry() && isContainedInThemeDocument())
        return QStringLiteral("Entry.html");
    const auto stored = objectCast<String>(metadataForKey(RZMetadataPublishedPathComponentKey));
    if (stored) {
        const QString component = stored->string();
        static const CharacterSet forbidden = CharacterSet::fromString(QStringLiteral("\\#%? '"));
        bool usable = true;
        for (const QChar c : component) {
            if (forbidden.contains(c.unicode())) {
                usable = false;
                break;
            }
        }
        // A stored component is a name under the site's folder: it must not climb out of it or
        // name a folder of its own, except the date folders of a blog entry.
        if (usable && containsControlCharacter(component))
            usable = false;
        if (usable && component.contains(u'/') && !isBlogEntry())
            usable = false;
        // The document model's component is empty: it adds no folder.
        if (usable && component.isEmpty() && pathComponentKind() == PathComponentKind::None)
            return component;
        if (usable) {
            for (const QString& segment : component.split(u'/')) {
                if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
                    usable = false;
                    break;
                }
            }
        }
        if (usable)
            return component;
    }
    return determineSubpath();
}

QString RZNodeModel::determineSubpath()
{
    const QString component = pCalculateSubpath();
    if (!component.isNull())
        pSetSubpath(component);
    return component;
}

void RZNodeModel::pSetSubpath(const QString& component)
{
    const auto stored = objectCast<String>(metadataForKey(RZMetadataPublishedPathComponentKey));
    if (stored && stored->string() == component)
        return;
    setMetadata(str(component), RZMetadataPublishedPathComponentKey);
    NotificationCenter::defaultCenter().postNotificationName(RZNodeModelAttributeChangedNotification, this,
        Dictionary::make({{RZMetadataPublishedPathComponentKey, str(component)}}));
}

QString RZNodeModel::pCalculateSubpath() const
{
    return publishedPathComponentWithoutStoring(mName);
}

QString RZNodeModel::publishedPathComponentWithoutStoring(const QString& name) const
{
    const QString candidate = pCandidateSubpathForNodeName(name);
    if (candidate.isEmpty())
        return candidate;
    return pDisambiguatePathComponent(candidate);
}

QString RZNodeModel::publishedPathComponentForNodeName(const QString& name) const
{
    return publishedPathComponentWithoutStoring(name);
}

QString RZNodeModel::publishedURLComponentForNodeName(const QString& name) const
{
    return cssPercentEscapedURLString(publishedPathComponentForNodeName(name));
}

QString RZNodeModel::publishedURLComponent()
{
    return cssPercentEscapedURLString(publishedSubpath());
}

QString RZNodeModel::pCandidateSubpathForNodeName(const QString& name) const
{
    QString source;
    QString folder;
    QString extension;
    switch (pathComponentKind()) {
    case PathComponentKind::None:
        source = QString("");
        break;
    case PathComponentKind::Page:
        extension = QStringLiteral("html");
        if (isBlogEntry()) {
            Ref<Date> posted = postedDate();
            const double seconds = posted ? posted->timeIntervalSinceReferenceDate() : 0.0;
            const QDate date = QDateTime::fromMSecsSinceEpoch(
                qint64((seconds + Date::UnixTimeOfReferenceDate) * 1000.0)).toLocalTime().date();
            folder = QStringLiteral("%1/%2").arg(date.year()).arg(date.month());
            source = QStringLiteral("%1 %2").arg(date.day()).arg(name);
        } else {
            source = name;
        }
        break;
    case PathComponentKind::Folder:
        source = name;
        break;
    case PathComponentKind::Unknown:
        KRU_FAIL("Unknown class type for site node.");
        return {};
    }
    if (source.isEmpty())
        return QString("");
    QString component = filenameFromPageTitle(source);
    if (!folder.isEmpty())
        component = folder + u'/' + component;
    if (!extension.isEmpty())
        component += u'.' + extension;
    return component;
}

QString RZNodeModel::filenameFromPageTitle(const QString& title) const
{
    QString text = title;
    replaceCodePointsInSet(text, CharacterSet::controlCharacters(), QString(""));
    text.replace(u'/', u'_');
    replaceOccurrencesOfCharactersInString(text, QStringLiteral("\\#%?"), QString(""));
    if (text.startsWith(u'.') || text.startsWith(u'~'))
        text[0] = u'_';
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("-"));
    replaceOccurrencesOfCharactersInString(text, QStringLiteral("/\\?<>:*|"), QStringLiteral("_"));
    if (RZNodeModel* site = siteNode())
        text = site->hostCompatibleVersionOfFilename(text);
    const CharacterSet whitespace = CharacterSet::whitespace();
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && whitespace.contains(text.at(first).unicode()))
        ++first;
    while (last > first && whitespace.contains(text.at(last - 1).unicode()))
        --last;
    text = text.mid(first, last - first);
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    text.replace(u' ', u'_');
    text.remove(u'\'');
    text.remove(QChar(0x2028));
    if (text.isEmpty())
        return QStringLiteral("file");
    while (text.toUtf8().size() > 240) {
        qsizetype cut = text.size() - 1;
        if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

QString RZNodeModel::pDisambiguatePathComponent(const QString& component) const
{
    if (!mParentNode) {
        KRU_FAIL("Can't operate on root of domain tree");
        return component;
    }
    QStringList others;
    if (!mParentNode->isLeaf()) {
        for (const Ref<RZNodeModel>& sibling : mParentNode->childrenEnumerator()) {
            if (sibling.get() == this)
                continue;
            if (const auto stored = objectCast<String>(sibling->metadataForKey(RZMetadataPublishedPathComponentKey)))
                others.append(stored->string());
        }
    }
    // The extension is what follows the last "." of the last path component.
    const qsizetype slash = component.lastIndexOf(u'/');
    const qsizetype dot = component.lastIndexOf(u'.');
    const bool hasExtension = dot > slash + 1 && dot < component.size() - 1;
    const QString extension = hasExtension ? component.mid(dot + 1) : QString();
    const QString base = hasExtension ? component.left(dot) : component;
    QString candidate = component;
    for (unsigned n = 1; others.contains(candidate, Qt::CaseInsensitive); ++n) {
        candidate = hasExtension ? QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension)
                                 : QStringLiteral("%1_%2").arg(base).arg(n);
    }
    return candidate;
}

QStringList RZNodeModel::publishedPathComponents()
{
    QStringList components;
    const auto prepend = [&components](RZNodeModel& node) {
        const QString subpath = node.publishedSubpath();
        if (subpath.isEmpty())
            return;
        components = subpath.split(u'/') + components;
    };
    if (belongsTo(NodeFamily::Theme))
        prepend(*this);
    for (RZNodeModel* node = this; node && node->mParentNode; node = node->mParentNode) {
        prepend(*node);
        RZNodeModel* parent = node->mParentNode;
        if (parent->belongsTo(NodeFamily::Collection) && parent->isSeriesPage(node)) {
            const QString extra = parent->extraSeriesPathComponent();
            if (!extra.isEmpty())
                components.prepend(extra);
        }
        if (parent->belongsTo(NodeFamily::Theme))
            prepend(*parent);
    }
    return components;
}

QString RZNodeModel::publishedPath()
{
    return stringByStandardizingPathString(publishedPathComponents().join(u'/'));
}

QString RZNodeModel::quiverStylePathComponent()
{
    const auto hasTroublesome = [](const QString& text) {
        for (const QChar c : text) {
            if (troublesomeCharacters().contains(c.unicode()))
                return true;
        }
        return false;
    };
    QString answer;
    if (belongsTo(NodeFamily::DomainModel) && !belongsTo(NodeFamily::Theme)) {
        answer = QString("");
    } else if (belongsTo(NodeFamily::Theme)) {
        answer = QStringLiteral("theme");
    } else if (belongsTo(NodeFamily::Page)) {
        if (isBlogEntry() || hasTroublesome(mName))
            answer = establishGUID() + QStringLiteral(".html");
        else
            answer = mName + QStringLiteral(".html");
    } else if (belongsTo(NodeFamily::Site) || belongsTo(NodeFamily::Blog) || belongsTo(NodeFamily::MediaCollection)) {
        answer = hasTroublesome(mName) ? establishGUID() : mName;
    } else {
        KRU_FAIL("Unknown class type for site node.");
        return {};
    }
    if (answer.toUtf8().size() > 235)
        return {};
    return answer;
}

// MARK: upgrades

void RZNodeModel::upgradeToHarrier()
{
    if (!metadataForKey(RZMetadataPublishedPathComponentKey))
        determineSubpath();
    pUpgradeThemeTemplateMetadataToHarrier();
}

void RZNodeModel::upgradeToHarrierFrom1xTemplateForThemeSwitch()
{
    pUpgradeThemeTemplateMetadataToHarrier();
}

void RZNodeModel::pUpgradeThemeTemplateMetadataToHarrier()
{
    if (metadataForKey(RZMetadataTemplateThemeNameKey) || isContainedInThemeDocument())
        return;
    const auto stored = objectCast<String>(metadataForKey(RZMetadataTemplateFilenameKey));
    if (!stored)
        return;
    const QString filename = stored->string();
    static const QStringList themes{QStringLiteral("Baby"), QStringLiteral("Black"), QStringLiteral("Cloud 9"),
        QStringLiteral("Doodle"), QStringLiteral("Elegant"), QStringLiteral("Formal"), QStringLiteral("Freestyle"),
        QStringLiteral("Gazette"), QStringLiteral("Highlighter"), QStringLiteral("Kids Blue"),
        QStringLiteral("Kids Pink"), QStringLiteral("Modern"), QStringLiteral("Night Life"),
        QStringLiteral("Notebook"), QStringLiteral("Road Trip"), QStringLiteral("Travel"),
        QStringLiteral("Watercolor"), QStringLiteral("White")};
    QString theme;
    for (const QString& candidate : themes) {
        if (filename.startsWith(candidate)) {
            theme = candidate;
            break;
        }
    }
    if (theme.isNull())
        return;
    QString newFilename;
    if (filename.size() > theme.size() + 1) {
        const QString rest = filename.mid(theme.size() + 1);
        static const QStringList templates{QStringLiteral("Welcome"), QStringLiteral("About Me"),
            QStringLiteral("Photos"), QStringLiteral("Movie"), QStringLiteral("Blog"), QStringLiteral("Podcast"),
            QStringLiteral("Blank")};
        newFilename = rest;
        for (const QString& name : templates) {
            if (rest.contains(name, Qt::CaseInsensitive)) {
                newFilename = name + QStringLiteral(".webtemplate");
                break;
            }
        }
    }
    if (mParentNode && mParentNode->belongsTo(NodeFamily::Blog) && newFilename != QLatin1String("Blog.webtemplate")
        && newFilename != QLatin1String("Podcast.webtemplate"))
        newFilename = QStringLiteral("Blog.webtemplate");
    if (newFilename.isNull())
        return;
    setMetadata(str(filename), RZMetadataTemplateFilenameIn1xBeforeUpgradeKey);
    setMetadata(str(theme), RZMetadataTemplateThemeNameKey);
    setMetadata(str(newFilename), RZMetadataTemplateFilenameKey);
}

// MARK: child documents

void RZNodeModel::createXMLArchiverAndEncodeChild(RZNodeModel* node, KRAXMLArchiver& parentArchiver,
    KRAUIDNamespace* uidNamespace)
{
    RZNodeModel* child = node ? node : this;
    const bool forTemplate = parentArchiver.boolValueOfMetadataForKey(QStringLiteral("RZDocumentTemplate-Archiving"));
    QString filename;
    if (forTemplate) {
        filename = QStringLiteral("index.xml");
    } else {
        filename = child->childDocumentFileName(nodePath(parentArchiver));
        KRULog(100, "Path Relative To Parent: %@", child->pathRelativeToParent());
        KRULog(100, "Path Relative To Bundle: %@", child->pathRelativeToBundle());
    }
    KRULog(100,
        "RZNodeModel-createXMLArchiverAndEncode: Archiving nodeModel:\n - Name:            %@\n - GUID:            "
        "%@\n - XML File Path:   %@\n",
        child->name(), forTemplate ? QStringLiteral("(null)") : child->GUID(), filename);

    RZChildDocument::registerElementName();
    KREDataArchiver* dataArchiver = parentArchiver.dataArchiver();
    try {
        Ref<KRAXMLBundleArchiver> archiver = KRAXMLBundleArchiver::create(parentArchiver.outputPath(),
            KRACurrentArchivedVersions, Ref<KREDataManager>::retain(parentArchiver.dataManager()),
            parentArchiver.saveType(), Ref<KRAUIDNamespace>::retain(uidNamespace),
            Ref<KREDataArchiver>::retain(dataArchiver));
        Ref<RZChildDocument> document = RZChildDocument::create();
        xmlNodePtr root = archiver->encodeObjectAsRootNodeNamed(document.get(), "child-document", RZNamespace());
        const char* elementName = kraxmlNameForClass(child->objectClass());
        archiver->encodeObjectAsChildOf(child, root, elementName, RZNamespace());
        if (!xmlNewNs(root, BAD_CAST CastellanNamespaceURI, BAD_CAST "mw")) {
            raiseException(QStringLiteral("NSGenericException"),
                QStringLiteral("-[%1 %2] Cound not create Folium").arg(className(), QStringLiteral("createXMLArchiverAndEncodeChild:parentArchiver:uidNamespace:")));
        }
        archiver->writeWithIndexFileName(filename, false);
        archiver->finishArchivingWithFinalPath(parentArchiver.outputPath());
        for (const QString& path : archiver->filesWritten())
            parentArchiver.wroteFileAtPath(path);
    } catch (const Exception& exception) {
        if (dataArchiver)
            dataArchiver->restoreOriginalXmlArchiver();
        KRULog(1, "RZSiteModel-createXMLArchiverAndEncodeChild: Exception: %@", exception.reason());
        // A page that cannot be written must fail the save: the caller reports it and keeps the
        // document as it was on disk, instead of a package that silently lacks the page.
        throw;
    }
}

Ref<KRAXMLUnarchiver> RZNodeModel::createChildXMLUnarchiverFrom(KRAXMLUnarchiver& parentUnarchiver,
    const QString& path, KRAVersion version)
{
    Q_UNUSED(version);
    KRULog(100, "Path Relative To Parent: %@", pathRelativeToParent());
    KRULog(100, "Path Relative To Bundle: %@", pathRelativeToBundle());
    return KRAXMLUnarchiver::createFromPath(parentUnarchiver.path(), childDocumentFileName(path),
        Ref<KREDataManager>::retain(parentUnarchiver.dataManager()));
}
