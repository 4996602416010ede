// The page's contents in the site document package: written inline into the page's element (for
// the pasteboard, templates and older documents) or into the page's own XML file, and read back
// from either, with the upgrades of older page versions that belong to the read itself.

#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZDocumentModel.h"
#include "RZDomainModel.h"
#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"

#include "KRAppDocumentController.h"

#include "KRWPLayoutStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaGridInfo.h"
#include "KRDMediaGridStyle.h"

#include "KRRStroke.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRArchivingUtils.h"
#include "KRAUIDNamespace.h"
#include "KRAUniqueErrorHandler.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLBundleArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUProgressContext.h"

#include "Array.h"
#include "MutableArray.h"
#include "Color.h"
#include "Dictionary.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include "NotificationCenter.h"

#include <libxml/tree.h>

const QString RZMetadataAchivedToSeparateFileKey = QStringLiteral("MDAchivedToSeparateFile");
const QString RZMetadataHasPhotoGridKey = QStringLiteral("MDHasPhotoGrid");
const QString RZUpgradeVersionKey = QStringLiteral("RZUpgradeVersion");

namespace {

/// The depth of the current-format writer: 1 while a page's entry in its container is written,
/// more while the page's own file is.
std::int32_t currentFormatDepth = 0;

/// Restores the depth however the write ends.
class DepthScope {
public:
    DepthScope() { ++currentFormatDepth; }
    ~DepthScope() { --currentFormatDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

bool isForTemplate(const KRAXMLArchiver& archiver)
{
    return archiver.boolValueOfMetadataForKey(QStringLiteral("RZForStationery"));
}

[[noreturn]] void raiseReadFailed(const QString& reason)
{
    raiseException(RZReadFailedException, reason);
}

/// The first element child of the node whose name maps to a class derived from `base`.
const Class* registeredClassOfElement(xmlNodePtr element, const Class& base)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
    return cls && cls->isSubclassOf(base) ? cls : nullptr;
}

/// Gives every style of the class that lacks the property the value, on its topmost parent, so
/// that the style and its siblings inherit it.
void assignToTopmostParentWhereMissing(KRSStylesheet& stylesheet, const Class& cls, const QString& property,
    const std::function<Ref<Object>()>& value, const char* complaint)
{
    const Ref<Set> styles = stylesheet.stylesOfClass(cls);
    for (Object* object : *styles) {
        auto* style = objectCast<KRSStyle>(object);
        if (!style || style->valueForProperty(property))
            continue;
        KRSStyle* top = style;
        while (top->parent())
            top = top->parent();
        top->setValue(value(), property);
        KRU_CASSERT(style->valueForProperty(property), complaint, style->description());
    }
}

void removeStyleWithIdentifier(KRSStylesheet& stylesheet, const QString& identifier)
{
    if (KRSStyle* style = stylesheet.styleWithIdentifier(identifier))
        stylesheet.removeStyle(style);
}

} // namespace

// MARK: writing

void RZPageModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRU_ASSERT(objectCast<KRAXMLBundleArchiver>(&archiver), "Archiver isn't an KRAXMLBundleArchiver");
    if (version >= RZPageModelSeparateFileVersion && !archiver.isForPasteboard() && !isForTemplate(archiver)) {
        encodeInCurrentFormatWithXMLArchiver(archiver, node, version);
        return;
    }
    encodeWithXMLArchiver(archiver, node, nullptr, true);
}

void RZPageModel::encodeInCurrentFormatWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    DepthScope depth;
    if (currentFormatDepth > 1) {
        // The page's own file, written by the child archiver.
        encodeWithXMLArchiver(archiver, node, nullptr, true);
        setMetadata(Number::fromBool(true), RZMetadataAchivedToSeparateFileKey);
        return;
    }

    struct ProgressStep {
        ~ProgressStep() { KRUProgressContext::advanceProgress(1.0); }
    } progress;
    const bool wasDirty = isDirty();
    setMetadata(Number::fromBool(hasPhotoGrid()), RZMetadataHasPhotoGridKey);
    setMetadata(Number::fromBool(true), RZMetadataAchivedToSeparateFileKey);
    RZNodeModel::encodeWithXMLArchiver(archiver, node, archiver.documentVersion());
    if (!wasDirty)
        resetLastSavedVersion();
    if (!isLoaded() || !wasDirty)
        return;
    // A page whose read failed holds only part of its file: that file stays as it is until the
    // user changes the page, which makes what they see what is saved.
    if (pReadFailureProtectsOwnFile())
        return;
    createXMLArchiverAndEncodeChild(this, archiver, KRAUIDNamespace::make().get());
    resetLastSavedVersion();
    mReadFailedFromOwnFile = false;
}

void RZPageModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, const Set* drawableSubset,
    bool includingGuides)
{
    removeMetadataObjectForKey(RZMetadataAchivedToSeparateFileKey);
    RZNodeModel::encodeWithXMLArchiver(archiver, node, archiver.documentVersion());
    RZPageModelLoadedData* data = loadedData();
    if (!data)
        return;
    if (data->stylesheet)
        archiver.encodeObjectAsChildOf(data->stylesheet.get(), node, "stylesheet", KeyrackNamespace);
    if (data->pageInfo && data->pageInfo->pageStyle()) {
        RZPageStyle* style = data->pageInfo->pageStyle();
        xmlNodePtr info = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("page-info"));
        xmlNodePtr styleNode = kraxmlNewNsChildNodeOrRaise(info, KeyrackNamespace, QStringLiteral("style"));
        archiver.encodeObjectAsChildOf(style, styleNode, kraxmlNameForClass(style->objectClass()), KeyrackNamespace);
    }
    if (RZDrawableStorage* storage = data->drawableStorage.get()) {
        if (storage->drawables().count() > 0 || storage->guides()->count() > 0) {
            xmlNodePtr drawables = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("drawables"));
            storage->encodeWithXMLArchiver(archiver, drawables, drawableSubset, includingGuides);
        }
    }
    pEncodeTaggedDrawables(archiver, node, drawableSubset);
    pEncodeThemeTaggedDrawables(archiver, node, drawableSubset);
    pEncodeStolenThemeTagDrawables(archiver, node, drawableSubset);
    RZDocumentModel* model = documentModel();
    if (model && model->asDomainModel() && !drawableSubset && data->commentStore)
        archiver.encodeObjectAsChildOf(data->commentStore.get(), node, "comment-store", RZNamespace());
}

// MARK: reading

void RZPageModel::loadDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    RZPageModelLoadedData* data = pSetUpRecordWithEmptyTagMaps();
    bool succeeded = true;
    QString failure;
    setIsUnarchiving(true);
    setWasUnarchivedFromPasteboard(unarchiver.isForPasteboard());
    const QString path = node ? ::nodePath(unarchiver) : mNodePath;

    KRAXMLUnarchiver* reader = &unarchiver;
    Ref<KRAXMLUnarchiver> childReader;
    KRAErrorHandlerStackFrame* childFrame = nullptr;
    bool readOwnFile = false;
    Ref<Array> linkFiles;

    try {
        // Where the contents are: the page's own file, unless they are inline.
        if (wasArchivedToSeparateFile() || !node || !kraxmlFirstChildNsNamed(node, KeyrackNamespace, "stylesheet")) {
            childReader = createChildXMLUnarchiverFrom(unarchiver, path, version);
            if (!childReader) {
                KRU_FAIL("failed to create child unarchiver");
                raiseReadFailed(QStringLiteral("Error creating child unarchiver for page"));
            }
            readOwnFile = true;
            reader = childReader.get();
            childFrame = reader->pushErrorHandlerStackFrame();
            reader->setErrorHandler(KRAUniqueErrorHandler::make());
            xmlNodePtr root = reader->rootNode();
            node = root ? kraxmlFirstNonTextChild(root) : nullptr;
            if (!node)
                raiseReadFailed(QStringLiteral("Missing Stylesheet element in page"));
        }

        // A page of an older document is written again at the next save.
        if (version < RZPageModelSeparateFileVersion)
            incrementEditVersion();

        // The stylesheet.
        xmlNodePtr stylesheetNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "stylesheet");
        if (!stylesheetNode)
            raiseReadFailed(QStringLiteral("Missing Stylesheet element in page"));
        data->stylesheet = objectCast<KRSStylesheet>(reader->createObjectOfClass(&KRSStylesheet::staticClass(), stylesheetNode));
        if (!data->stylesheet)
            raiseReadFailed(QStringLiteral("Error initializing stylesheet from page element"));
        KRSStylesheet& stylesheet = *data->stylesheet;

        // Photo-grid captions of older pages had two lines without saying so.
        if (version < 62005091010) {
            assignToTopmostParentWhereMissing(stylesheet, KRDMediaGridStyle::staticClass(), KRDCaptionLineCountProperty,
                [] { return Ref<Object>(Number::fromInt(2)); }, "failed to assign a line count to media grid style %@");
        }

        // The storage; its change notifications wait until everything is read.
        data->drawableStorage = RZDrawableStorage::initWithPageModel(this);
        data->drawableStorage->beginCoalescingStorageContentsDidChangeNotifications();

        // The page style and the page info on it.
        Ref<RZPageStyle> pageStyle;
        if (xmlNodePtr info = kraxmlFirstChildNsNamed(node, RZNamespace(), "page-info")) {
            if (xmlNodePtr styleNode = kraxmlFirstChildNsNamed(info, KeyrackNamespace, "style")) {
                for (xmlNodePtr child = styleNode->children; child && !pageStyle; child = child->next) {
                    if (const Class* cls = registeredClassOfElement(child, RZPageStyle::staticClass()))
                        pageStyle = objectCast<RZPageStyle>(reader->createObjectOfClass(cls, child));
                }
            }
        }
        if (!pageStyle) {
            KRULog(10, "Failed to unarchive page info style (using default).");
            pageStyle = RZPageStyle::defaultStyle();
        }
        if (pageStyle->stylesheet() != &stylesheet) {
            KRULog(10, "Page info style is not in the page's stylesheet.");
            if (!pageStyle->stylesheet())
                stylesheet.addStyle(pageStyle.get());
        }
        data->pageInfo = RZPageInfo::initWithStyle(*pageStyle, data->drawableStorage.get());
        data->pageInfo->setPageModel(this);

        // Files the first generation linked; read so that their references resolve, then dropped.
        if (xmlNodePtr links = kraxmlFirstChildNsNamed(node, RZNamespace(), "link-files")) {
            Ref<MutableArray> kept = MutableArray::make();
            for (xmlNodePtr child = links->children; child; child = child->next) {
                if (registeredClassOfElement(child, Object::staticClass())) {
                    if (Ref<Object> object = reader->createObjectFromNode(child))
                        kept->addObject(object);
                }
            }
            linkFiles = kept;
        }

        // The tagged drawables.
        if (xmlNodePtr tagged = kraxmlFirstChildNsNamed(node, RZNamespace(), "tagged-drawables"))
            pReadTaggedDrawables(*reader, tagged, version);

        // The drawables.
        if (xmlNodePtr drawables = kraxmlFirstChildNsNamed(node, RZNamespace(), "drawables")) {
            if (!data->drawableStorage->readFromXMLUnarchiver(*reader, drawables)) {
                raiseReadFailed(QStringLiteral("Error reading drawable storage from <%1> element")
                                    .arg(QString::fromUtf8(reinterpret_cast<const char*>(drawables->name))));
            }
        }

        // The theme-tagged drawables and those whose tags were taken over.
        if (xmlNodePtr themeTagged = kraxmlFirstChildNsNamed(node, RZNamespace(), "tagged-drawables2"))
            pReadThemeTaggedDrawables(*reader, themeTagged);
        if (xmlNodePtr stolen = kraxmlFirstChildNsNamed(node, RZNamespace(), "stolen-theme-tag-drawables"))
            pReadStolenThemeTagDrawables(*reader, stolen);

        // The comments.
        if (xmlNodePtr store = kraxmlFirstChildNsNamed(node, RZNamespace(), "comment-store")) {
            if (const auto read = objectCast<Dictionary>(reader->createObjectFromNode(store)))
                data->commentStore = objectCast<MutableDictionary>(read->mutableCopy());
        }

        // Hyperlinks underline in their own colour; the retired playlist link style goes.
        for (int index = 0; index < 4; ++index) {
            KRSStyle* link = stylesheet.styleWithIdentifier(
                QStringLiteral("%1%2").arg(QStringLiteral("RZDefaultHyperlinkCharacterStyleIdentifier")).arg(index));
            if (!link)
                continue;
            const Ref<Object> font = link->valueForProperty(KRWPFontColorProperty());
            const Ref<Object> underline = link->valueForProperty(KRWPUnderlineColorProperty());
            const bool same = font ? font->isEqual(underline.get()) : !underline;
            if (!same)
                link->setValue(font, KRWPUnderlineColorProperty());
        }
        removeStyleWithIdentifier(stylesheet, KRDGraphicStyle::defaultGraphicStyleIdentifier(117));
    } catch (const Exception& exception) {
        succeeded = false;
        failure = exception.reason();
    }

    pFinishReadingWithXMLUnarchiver(*reader, node, version);

    if (!succeeded) {
        KRULog(1, "Reading the page \"%@\" stopped early: %@", name(), failure);
        // The announcement below is where the user learns of it, with the reader's own errors.
        reader->reportError(RZReadFailedException, failure, 0);
        mReadFailedFromOwnFile = readOwnFile;
        mEditVersionAfterFailedRead = editVersion();
    } else {
        mReadFailedFromOwnFile = false;
    }
    linkFiles = nullptr;

    // Announce what the page's own file reported, and let go of it.
    if (childReader) {
        reader->popErrorHandlerStackFrame(childFrame);
        const Ref<Array> errors = reader->errors();
        if (errors && errors->count() > 0)
            NotificationCenter::defaultCenter().postNotificationName(KRDocumentOpenErrorsNotification, errors.get());
        const xmlDocPtr document = childReader->indexXml();
        childReader = nullptr;
        if (document)
            xmlFreeDoc(document);
    }
}

bool RZPageModel::pReadFailureProtectsOwnFile() const
{
    return mReadFailedFromOwnFile && editVersion() == mEditVersionAfterFailedRead && !nonUndoableChangeRequiresArchiving();
}

void RZPageModel::pFinishReadingWithXMLUnarchiver(KRAXMLUnarchiver& reader, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(node);
    RZPageModelLoadedData* data = currentLoadedData();
    // Whatever the protected part left undone, the page must be whole enough for its parent and
    // for whoever asked for its contents.
    if (!data->stylesheet)
        data->stylesheet = KRSStylesheet::make();
    KRSStylesheet& stylesheet = *data->stylesheet;
    if (!data->drawableStorage) {
        data->drawableStorage = RZDrawableStorage::initWithPageModel(this);
        data->drawableStorage->beginCoalescingStorageContentsDidChangeNotifications();
    }
    if (!data->pageInfo) {
        Ref<RZPageStyle> fallback = RZPageStyle::defaultStyle();
        if (!fallback->stylesheet())
            stylesheet.addStyle(fallback.get());
        data->pageInfo = RZPageInfo::initWithStyle(*fallback, data->drawableStorage.get());
        data->pageInfo->setPageModel(this);
    }
    RZPageStyle& pageStyle = *data->pageInfo->pageStyle();

    // Photo grids of older pages drew no frame without saying so.
    if (version < 62005081616) {
        assignToTopmostParentWhereMissing(stylesheet, KRDMediaGridStyle::staticClass(), KRDStrokeProperty,
            [] { return Ref<Object>(KRRStroke::emptyStroke()); }, "failed to assign a stroke to media grid style %@");
    }

    // The slideshow switch moved from its own button into the photo grid.
    if (version < RZPageModelSeparateFileVersion) {
        pUpgradeSlideshowButtonIntoPhotoGrid();
        setNonpersistentMetadata(Number::fromUnsignedLongLong(version), RZUpgradeVersionKey);
    }

    // Properties older page styles lack are completed from the default page style.
    Ref<Set> expectedMissing;
    if (version < RZPageModelSeparateFileVersion) {
        std::vector<Ref<Object>> keys;
        for (const char* key : {"generic-blogname-attributes", "generic-searchfield-attributes",
                 "generic-comment-template-attributes", "generic-comment-header-template-attributes",
                 "generic-comment-footer-template-attributes", "generic-comments-area-additional-fill-attributes",
                 "page-browser-fill", "page-top-and-bottom-padding", "page-is-dark", "comment-header-top-padding",
                 "comment-header-bottom-padding", "inter-comment-padding", "comment-footer-top-padding",
                 "generic-navbar-widget-attributes", "page-layout-zorder"})
            keys.push_back(str(QString::fromLatin1(key)));
        expectedMissing = Set::make(keys);
    }
    pDebugCheckAndUpgradePageStyle(pageStyle, expectedMissing.get());

    // Retired music playlist styles.
    if (version < 62005111500)
        removeStyleWithIdentifier(stylesheet, QStringLiteral("RZDefaultMusicPlaylistListStyleIdentifier"));
    if (version < 2005112100)
        removeStyleWithIdentifier(stylesheet, KRDGraphicStyle::defaultGraphicStyleIdentifier(117));

    // The browser background colour moved from the node into the page style.
    const QString browserColorKey = QStringLiteral("RZMetadataBrowserBackgroundColor");
    const QString browserFill = QStringLiteral("page-browser-fill");
    if (Ref<Object> colour = metadataForKey(browserColorKey)) {
        if (version < 2006030300 || !pageStyle.valueForProperty(browserFill)) {
            pageStyle.setValue(colour, browserFill);
            removeMetadataObjectForKey(browserColorKey);
        }
    }

    // The default layout style names no paragraph style of its own.
    if (KRSStyle* layout = stylesheet.styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
        layout->setValue(Null::ref(), KRWPLayoutParagraphStyleProperty());

    // The layout engine; a page read for the pasteboard is laid out where it is pasted.
    if (!reader.isForPasteboard() && !data->layoutEngine)
        data->layoutEngine = RZPageModelLayoutEngine::initWithPageModel(this, *data->pageInfo);

    // Everything read is announced once.
    data->drawableStorage->endCoalescingStorageContentsDidChangeChangeNotifications();

    // Reading is over before late initialization looks at the page.
    setIsUnarchiving(false);

    // The first generation's navigation bar gives way to the navigation-bar widget, which
    // late initialization shows when the old bar was visible.
    const QString navigationBarKey = QStringLiteral("generic-navigation-bar-attributes");
    if (version < RZPageModelSeparateFileVersion) {
        const auto attributes = objectCast<RZPageTaggedDrawableAttributes>(pageStyle.valueForProperty(navigationBarKey));
        KRU_ASSERT(attributes, "the page style of an older page has no navigation bar attributes");
        setV1NavigationBarWasVisible(attributes && attributes->isVisible());
        pageStyle.setValue(nullptr, navigationBarKey);
    }

    // Pages written before 72007042200 take the navigation bar's template override data.
    addTemplateDataForNavbar(*Dictionary::make({{QStringLiteral("UseNavbarTemplateOverrideData"),
        str(version < 72007042200 ? QStringLiteral("YES") : QStringLiteral("NO"))}}));

    // A page read without an identifier gets one now.
    if (GUID().isEmpty())
        establishGUID();
}

void RZPageModel::pUpgradeSlideshowButtonIntoPhotoGrid()
{
    auto* grid = objectCast<KRDMediaGridInfo>(taggedDrawableForKey(QStringLiteral("generic-photomatrix-attribute")));
    const QString slideshowKey = QStringLiteral("generic-slideshow-picture-attributes");
    if (!grid || !taggedDrawableIsVisible(QStringLiteral("generic-photomatrix-attribute")))
        return;
    const bool slideshowVisible = taggedDrawableIsVisible(slideshowKey);
    setTaggedDrawableIsVisible(slideshowKey, false);
    if (grid->valueForProperty(QStringLiteral("slideshowEnabled")))
        grid->setValue(Number::fromBool(slideshowVisible), QStringLiteral("slideshowEnabled"));
}

void RZPageModel::pDebugCheckAndUpgradePageStyle(RZPageStyle& pageStyle, const Set* expectedMissingProperties)
{
    const Ref<RZPageStyle> defaults = RZPageStyle::defaultStyle();
    if (defaults.get() == &pageStyle)
        return;
    const Ref<Set> properties = RZPageStyle::pageStyleProperties();
    for (Object* object : *properties) {
        const auto* property = objectCast<String>(object);
        if (!property || pageStyle.valueForProperty(property->string()))
            continue;
        const Ref<Object> value = defaults->valueForProperty(property->string());
        if (!value)
            continue;
        if (!expectedMissingProperties || !expectedMissingProperties->containsObject(property))
            KRULog(10, "Page style of \"%@\" lacks %@; taking the default [upgrading...]", name(), property->string());
        pageStyle.setValue(value, property->string());
    }
}
