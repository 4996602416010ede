// The page model as other parts of the program see it: how it follows its node into and out of
// the document, its names and titles, the switches and measures kept in its tagged drawables and
// page style, what kind of page it is, and the podcast episode properties of its metadata.

#include "RZPageModel.h"

#include "RZCollectionModel.h"
#include "RZDocumentModel.h"
#include "RZDrawableStorage.h"
#include "RZMediaGridInfo.h"
#include "RZMediaInfo.h"
#include "RZPageInfo.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"
#include "RZWidgetHost.h"
#include "RZWidgetInfo.h"
#include "RZWidgetPrefsModel.h"

#include "KRDMovieMedia.h"
#include "KRDShapeInfo.h"

#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"

#include "Class.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "PointerValue.h"
#include "Set.h"
#include "String.h"
#include "UndoManager.h"

namespace rzpageproperties {

const QString kTitleKey = QStringLiteral("generic-title-attributes");
const QString kHeaderKey = QStringLiteral("generic-header-attribute");
const QString kCounterKey = QStringLiteral("generic-counter-attribute");
const QString kRSSKey = QStringLiteral("generic-rss-attribute");
const QString kSlideshowKey = QStringLiteral("generic-slideshow-picture-attributes");
const QString kPagePhotoGridKey = QStringLiteral("generic-photomatrix-attribute");
const QString kMovieKey = QStringLiteral("generic-movie-attribute");
const QString kPictureKey = QStringLiteral("generic-picture-attributes");
const QString kPageNavbarWidgetKey = QStringLiteral("generic-navbar-widget-attributes");

const QString kSourceIDKey = QStringLiteral("MDSourceID");
const QString kEpisodeAuthorKey = QStringLiteral("MDEpisodeAuthor");
const QString kEpisodeBlockKey = QStringLiteral("MDEpisodeBlock");
const QString kEpisodeParentalAdvisoryKey = QStringLiteral("MDEpisodeParentalAdvisory");
const QString kEpisodeImageKey = QStringLiteral("MDEpisodeImage");
const QString kPageTypeKey = QStringLiteral("RZPageModelPageTypeKey");
const QString kThemePageTypeKey = QStringLiteral("RZPageModelThemePageTypeKey");

constexpr std::int32_t kParentalAdvisoryNotSpecified = 2;

Object* argumentAt(const Arguments& arguments, std::size_t index)
{
    Object* argument = index < arguments.size() ? arguments[index].get() : nullptr;
    return objectCast<Null>(argument) ? nullptr : argument;
}

UndoManager* undoManagerAt(const Arguments& arguments, std::size_t index)
{
    const auto* pointer = objectCast<PointerValue>(argumentAt(arguments, index));
    return pointer ? static_cast<UndoManager*>(const_cast<void*>(pointer->pointerValue())) : nullptr;
}

RZPageModel& pageOf(Object& self)
{
    return static_cast<RZPageModel&>(self);
}

// The inverses that undo sends: each carries the undo manager as a pointer value, since the manager
// owns its steps.
const bool undoMethodsInstalled = [] {
    const Class& cls = RZPageModel::staticClass();
    cls.addMethod(Selector("setEpisodeAuthor:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* author = objectCast<String>(argumentAt(a, 0));
        pageOf(self).setEpisodeAuthor(author ? author->string() : QString(), undoManagerAt(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setBlockEpisode:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* block = objectCast<Number>(argumentAt(a, 0));
        pageOf(self).setBlockEpisode(block && block->boolValue(), undoManagerAt(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setEpisodeParentalAdvisory:withUndoManager:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            const auto* advisory = objectCast<Number>(argumentAt(a, 0));
            pageOf(self).setEpisodeParentalAdvisory(advisory ? advisory->intValue() : kParentalAdvisoryNotSpecified,
                undoManagerAt(a, 1));
            return nullptr;
        });
    cls.addMethod(Selector("setEpisodeImage:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        pageOf(self).setEpisodeImage(Ref<Object>::retain(argumentAt(a, 0)), undoManagerAt(a, 1));
        return nullptr;
    });
    return true;
}();

Ref<Object> boxedOrNull(Ref<Object> value)
{
    return value ? std::move(value) : Ref<Object>(Null::ref());
}

/// The text of a shape with text; a null string for anything else.
QString textOfShape(Object* drawable)
{
    const auto* shape = objectCast<KRDShapeInfo>(drawable);
    KRWPStorage* storage = shape && shape->textFrame() ? shape->textStorage() : nullptr;
    return storage ? storage->stringWithoutNullTerminator() : QString();
}

Point positionOf(Object* drawable)
{
    const auto* info = objectCast<KRDDrawableInfo>(drawable);
    return info ? info->position() : Point::zero();
}

} // namespace rzpageproperties

using namespace rzpageproperties;

// ---- document membership ------------------------------------------------------------------------

// A tree that is not in a document yet passes no document; its storage has none to join.
void RZPageModel::willBeAddedToDocument(Object* document, Object* context)
{
    if (RZPageModelLoadedData* data = currentLoadedData(); document && data && data->drawableStorage)
        data->drawableStorage->willBeAddedToDocument(document, context);
    RZPageModelBase::willBeAddedToDocument(document, context);
}

void RZPageModel::wasAddedToDocument(Object* document, Object* context)
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (document && data && data->drawableStorage)
        data->drawableStorage->wasAddedToDocument(document, context);
    // The node marks late initialization as done, so the page completes itself first.
    if (data && !didFinishLateInitialization())
        pFinishLateInitializationAndRaiseOnErrors(false);
    RZPageModelBase::wasAddedToDocument(document, context);
}

void RZPageModel::willBeRemovedFromDocument(Object* document)
{
    if (RZPageModelLoadedData* data = currentLoadedData(); document && data && data->drawableStorage)
        data->drawableStorage->willBeRemovedFromDocument(document);
    RZPageModelBase::willBeRemovedFromDocument(document);
}

void RZPageModel::wasRemovedFromDocument(Object* document)
{
    if (RZPageModelLoadedData* data = currentLoadedData(); document && data && data->drawableStorage)
        data->drawableStorage->wasRemovedFromDocument(document);
    clearEditVersionOfLastSave();
    RZPageModelBase::wasRemovedFromDocument(document);
}

void RZPageModel::documentModelWillDealloc()
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->stylesheet)
        return;
    KRSStylesheet& sheet = *data->stylesheet;
    sheet.disableUnusedStyleCleanup();
    const Ref<Object> host = Ref<Object>::retain(sheet.host());
    auto* model = dynamic_cast<RZDocumentModel*>(host.get());
    Object* document = model ? model->document() : nullptr;
    if (document)
        sheet.willBeRemovedFromDocument(document);
    sheet.setHost(nullptr);
    if (document)
        sheet.wasRemovedFromDocument(document);
}

// ---- names and titles ---------------------------------------------------------------------------

QString RZPageModel::fullyQualifiedName() const
{
    RZNodeModel* site = findParent(RZSiteModel::staticClass());
    const QString siteName = site ? site->name() : QString();
    if (isBlogMainPage())
        return QStringLiteral("%1/%2 (Blog Main Page)").arg(siteName, name());
    if (isAlbumsPage())
        return QStringLiteral("%1/%2 (Album Main Page)").arg(siteName, name());
    RZNodeModel* parent = parentNode();
    if (parent && parent->asSiteModel())
        return QStringLiteral("%1/%2").arg(siteName, name());
    return QStringLiteral("%1/%2/%3").arg(siteName, parent ? parent->name() : QString(), name());
}

bool RZPageModel::pIsBlogThemeNamed(const QString& themeName) const
{
    RZNodeModel* blog = parentBlogNode();
    return blog && blog->templateThemeName() == themeName;
}

void RZPageModel::setName(const QString& name, UndoManager* undoManager)
{
    RZPageModelLoadedData* data = loadedData();
    bool markerSetHere = false;
    bool handled = false;
    // A rename the collection passes back to its main page finds the marker set and is a plain
    // node rename.
    if (data && !data->nameChangeMarker) {
        data->nameChangeMarker = Null::null();
        markerSetHere = true;
        RZNodeModel* parent = parentNode();
        if (parent && parent->asCollectionModel() && parent->mainPage() == static_cast<RZNodeModel*>(this)) {
            parent->setName(name, undoManager);
            handled = parent->belongsTo(NodeFamily::Blog);
        }
    }
    // The record is looked up again rather than kept: nothing guarantees the rename left it in place.
    if (markerSetHere) {
        if (RZPageModelLoadedData* current = currentLoadedData())
            current->nameChangeMarker = nullptr;
    }
    if (!handled)
        RZPageModelBase::setName(name, undoManager);
}

QString RZPageModel::potentialNameFromTitleDrawable() const
{
    KRWPStorage* title = taggedStorageForKey(kTitleKey);
    const QString text = title ? title->convertNormalBreakCharactersUsingReplacement(QStringLiteral(" ")) : QString();
    // An empty title box names nothing: the page keeps its name rather than losing it.
    return text.isEmpty() ? QString() : text;
}

void RZPageModel::setNameFromTitleDrawable()
{
    const QString title = potentialNameFromTitleDrawable();
    if (!title.isNull() && title != name())
        setName(title);
}

QString RZPageModel::publishedTitle() const
{
    QString text = textOfShape(visibleTaggedDrawableForKey(kHeaderKey));
    if (text.isEmpty()) {
        KRDDrawableInfo* title = visibleTaggedDrawableForKey(kTitleKey);
        if (!title)
            return name();
        text = textOfShape(title);
    }
    return text.isEmpty() ? name() : text;
}

// ---- navigation-bar data and publishing ---------------------------------------------------------

void RZPageModel::addTemplateDataForNavbar(const Dictionary& data)
{
    RZPageModelLoadedData* record = loadedData();
    if (!record)
        return;
    Ref<MutableDictionary> merged = MutableDictionary::make();
    merged->addEntriesFromDictionary(data);
    if (record->navigationBarTemplateData)
        merged->addEntriesFromDictionary(*record->navigationBarTemplateData);
    record->navigationBarTemplateData = std::move(merged);
}

Dictionary* RZPageModel::navigationBarTemplateData() const
{
    RZPageModelLoadedData* record = loadedData();
    return record ? record->navigationBarTemplateData.get() : nullptr;
}

void RZPageModel::applyNavbarPublishProperties(const QStringList& pathComponents)
{
    const qsizetype count = pathComponents.size();
    KRU_ASSERT(count >= 2, "There should be a site and a file");
    QString pathToRoot;
    for (qsizetype i = 2; i < count; ++i)
        pathToRoot += QStringLiteral("../");

    auto* widget = objectCast<RZWidgetInfo>(taggedDrawableForKey(kPageNavbarWidgetKey));
    if (!widget)
        return;
    RZNodeModel* parent = parentNode();
    const bool isCollectionPage = parent && parent->asCollectionModel();
    RZNodeModel* current = isCollectionPage ? parent->primaryPageModel() : this;
    RZWidgetPrefsModel* prefs = widget->widgetHost()->widgetPrefs();
    prefs->setJSValue(String::make(pathToRoot), QStringLiteral("path-to-root"), nullptr);
    prefs->setJSValue(String::make(current ? current->GUID() : QString()), QStringLiteral("current-page-GUID"), nullptr);
    prefs->setJSValue(String::make(isCollectionPage ? QStringLiteral("YES") : QStringLiteral("NO")),
        QStringLiteral("isCollectionPage"), nullptr);
}

// ---- switches shown as tagged drawables ---------------------------------------------------------

bool RZPageModel::hasHitCounter() const
{
    return taggedDrawableIsVisible(kCounterKey);
}

void RZPageModel::setHasHitCounter(bool on)
{
    setTaggedDrawableIsVisible(kCounterKey, on);
}

Point RZPageModel::hitCounterLocation() const
{
    return positionOf(taggedDrawableForKey(kCounterKey));
}

bool RZPageModel::hasRSS() const
{
    return taggedDrawableIsVisible(kRSSKey);
}

void RZPageModel::setHasRSS(bool on)
{
    setTaggedDrawableIsVisible(kRSSKey, on);
}

Point RZPageModel::rssLocation() const
{
    return positionOf(taggedDrawableForKey(kRSSKey));
}

bool RZPageModel::hasSlideshow() const
{
    return taggedDrawableIsVisible(kSlideshowKey);
}

void RZPageModel::setHasSlideshow(bool on)
{
    setTaggedDrawableIsVisible(kSlideshowKey, on);
}

Point RZPageModel::slideshowLocation() const
{
    return positionOf(taggedDrawableForKey(kSlideshowKey));
}

// ---- measures in the page style -----------------------------------------------------------------

namespace rzpageproperties {

float floatProperty(const RZPageStyle* style, const QString& key)
{
    const Ref<Object> value = style ? style->valueForProperty(key) : nullptr;
    const auto* number = objectCast<Number>(value.get());
    return number ? number->floatValue() : 0.0f;
}

void setFloatProperty(RZPageStyle* style, const QString& key, float value)
{
    if (style)
        style->setValue(Number::fromFloat(value), key);
}

} // namespace rzpageproperties

float RZPageModel::pageContentWidthInPixels() const
{
    return floatProperty(pageStyle(), QStringLiteral("body-region-minimum-width"));
}

void RZPageModel::setPageContentWidthInPixels(float width)
{
    setFloatProperty(pageStyle(), QStringLiteral("body-region-minimum-width"), width);
}

float RZPageModel::pageContentMinHeightInPixels() const
{
    return floatProperty(pageStyle(), QStringLiteral("body-region-minimum-height"));
}

void RZPageModel::setPageContentMinHeightInPixels(float height)
{
    setFloatProperty(pageStyle(), QStringLiteral("body-region-minimum-height"), height);
}

float RZPageModel::headerHeightInPixels() const
{
    return floatProperty(pageStyle(), QStringLiteral("page-header-height"));
}

void RZPageModel::setHeaderHeightInPixels(float height)
{
    setFloatProperty(pageStyle(), QStringLiteral("page-header-height"), height);
}

float RZPageModel::footerHeightInPixels() const
{
    return floatProperty(pageStyle(), QStringLiteral("page-footer-height"));
}

void RZPageModel::setFooterHeightInPixels(float height)
{
    setFloatProperty(pageStyle(), QStringLiteral("page-footer-height"), height);
}

bool RZPageModel::isDark() const
{
    RZPageStyle* style = pageStyle();
    const Ref<Object> value = style ? style->valueForProperty(QStringLiteral("page-is-dark")) : nullptr;
    const auto* number = objectCast<Number>(value.get());
    return number && number->boolValue();
}

void RZPageModel::setIsDark(bool dark)
{
    if (RZPageStyle* style = pageStyle())
        style->setValue(Number::fromBool(dark), QStringLiteral("page-is-dark"));
}

// ---- page kinds ---------------------------------------------------------------------------------

namespace rzpageproperties {

bool templateNameContains(const RZNodeModel& page, const QString& part)
{
    const QString filename = page.templateFilename();
    return !filename.isEmpty() && filename.contains(part, Qt::CaseSensitive);
}

} // namespace rzpageproperties

bool RZPageModel::isAboutMePage() const
{
    return templateNameContains(*this, QStringLiteral("About Me"));
}

bool RZPageModel::isMoviePage() const
{
    return templateNameContains(*this, QStringLiteral("Movie"));
}

bool RZPageModel::isPhotoPage() const
{
    return templateNameContains(*this, QStringLiteral("Photos"));
}

bool RZPageModel::isAlbumsPage() const
{
    return templateNameContains(*this, QStringLiteral("My Albums"));
}

bool RZPageModel::isWelcomePage() const
{
    return templateNameContains(*this, QStringLiteral("Welcome"));
}

bool RZPageModel::isBlankPage() const
{
    return templateNameContains(*this, QStringLiteral("Blank"));
}

bool RZPageModel::hasPhotoGrid() const
{
    if (!isLoaded())
        return metadataBoolForKey(QStringLiteral("MDHasPhotoGrid"));
    if (taggedDrawableIsVisible(kPagePhotoGridKey))
        return true;
    RZDrawableStorage* storage = drawableStorage();
    if (!storage)
        return false;
    for (Object* drawable : storage->drawables()) {
        if (objectCast<RZMediaGridInfo>(drawable))
            return true;
    }
    return false;
}

QString RZPageModel::pPageType() const
{
    if (const auto* cached = objectCast<String>(nonpersistentMetadataForKey(kPageTypeKey).get()))
        return cached->string();
    QString type;
    if (isBlogEntry())
        type = QStringLiteral("BlogEntry");
    else if (isBlogMainPage())
        type = QStringLiteral("BlogMain");
    else if (isBlogArchivePage())
        type = QStringLiteral("BlogArchive");
    else if (isPhotoPage())
        type = QStringLiteral("Photo");
    else if (isAboutMePage())
        type = QStringLiteral("AboutMe");
    else if (isMoviePage())
        type = QStringLiteral("Movie");
    else if (isWelcomePage())
        type = QStringLiteral("Welcome");
    else if (isAlbumsPage())
        type = QStringLiteral("Albums");
    else if (isBlankPage())
        type = QStringLiteral("Blank");
    else
        type = QStringLiteral("Generic");
    const_cast<RZPageModel*>(this)->setNonpersistentMetadata(String::make(type), kPageTypeKey);
    return type;
}

QString RZPageModel::pThemePageType() const
{
    if (const auto* cached = objectCast<String>(nonpersistentMetadataForKey(kThemePageTypeKey).get()))
        return cached->string();
    QString filename = templateFilename();
    const qsizetype dot = filename.lastIndexOf(u'.');
    if (dot >= 0)
        filename.truncate(dot);
    const QString type = QStringLiteral("%1/%2/%3").arg(templateThemeName(), filename, pPageType());
    const_cast<RZPageModel*>(this)->setNonpersistentMetadata(String::make(type), kThemePageTypeKey);
    return type;
}

// ---- podcast episode properties -----------------------------------------------------------------

QString RZPageModel::sourceIdentifier() const
{
    const auto* identifier = objectCast<String>(metadataForKey(kSourceIDKey).get());
    return identifier ? identifier->string() : QString();
}

void RZPageModel::setSourceIdentifier(const QString& identifier)
{
    if (identifier.isNull())
        removeMetadataObjectForKey(kSourceIDKey);
    else
        setMetadata(String::make(identifier), kSourceIDKey);
}

QString RZPageModel::episodeAuthor() const
{
    const auto* author = objectCast<String>(metadataForKey(kEpisodeAuthorKey).get());
    return author ? author->string() : QString();
}

void RZPageModel::setEpisodeAuthor(const QString& author)
{
    if (author.isNull())
        removeMetadataObjectForKey(kEpisodeAuthorKey);
    else
        setMetadata(String::make(author), kEpisodeAuthorKey);
}

void RZPageModel::setEpisodeAuthor(const QString& author, UndoManager* undoManager)
{
    const QString old = episodeAuthor();
    if (author == old && author.isNull() == old.isNull())
        return;
    if (undoManager) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setEpisodeAuthor:withUndoManager:"),
            {old.isNull() ? Ref<Object>(Null::ref()) : Ref<Object>(String::make(old)), PointerValue::make(undoManager)});
    }
    setEpisodeAuthor(author);
}

bool RZPageModel::blockEpisode() const
{
    return metadataBoolForKey(kEpisodeBlockKey);
}

void RZPageModel::setBlockEpisode(bool block)
{
    setMetadataBool(block, kEpisodeBlockKey);
}

void RZPageModel::setBlockEpisode(bool block, UndoManager* undoManager)
{
    const bool old = blockEpisode();
    if (block == old)
        return;
    if (undoManager) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setBlockEpisode:withUndoManager:"),
            {Number::fromBool(old), PointerValue::make(undoManager)});
    }
    setBlockEpisode(block);
}

std::int32_t RZPageModel::episodeParentalAdvisory() const
{
    const auto* stored = objectCast<Number>(metadataForKey(kEpisodeParentalAdvisoryKey).get());
    if (!stored)
        return kParentalAdvisoryNotSpecified;
    return std::int32_t(std::min<std::uint32_t>(stored->unsignedIntValue(), kParentalAdvisoryNotSpecified));
}

void RZPageModel::setEpisodeParentalAdvisory(std::int32_t advisory)
{
    setMetadata(Number::fromUnsignedInt(std::uint32_t(advisory)), kEpisodeParentalAdvisoryKey);
}

void RZPageModel::setEpisodeParentalAdvisory(std::int32_t advisory, UndoManager* undoManager)
{
    const std::int32_t old = episodeParentalAdvisory();
    if (advisory == old)
        return;
    if (undoManager) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setEpisodeParentalAdvisory:withUndoManager:"),
            {Number::fromInt(old), PointerValue::make(undoManager)});
    }
    setEpisodeParentalAdvisory(advisory);
}

Ref<Object> RZPageModel::episodeImage() const
{
    return metadataForKey(kEpisodeImageKey);
}

void RZPageModel::setEpisodeImage(Ref<Object> image, UndoManager* undoManager)
{
    if (undoManager) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setEpisodeImage:withUndoManager:"),
            {boxedOrNull(episodeImage()), PointerValue::make(undoManager)});
    }
    if (image)
        setMetadata(std::move(image), kEpisodeImageKey);
    else
        removeMetadataObjectForKey(kEpisodeImageKey);
    // The blog's feed lists the image, so it must be written again.
    if (RZNodeModel* blog = parentBlogNode()) {
        const Selector edited("didEditPageModelGUID:");
        if (blog->respondsToSelector(edited))
            blog->perform(edited, {String::make(GUID())});
    }
}

std::uint32_t RZPageModel::episodeDuration() const
{
    KRDDrawableInfo* drawable = visibleTaggedDrawableForKey(kMovieKey);
    if (!drawable)
        drawable = visibleTaggedDrawableForKey(kPictureKey);
    const auto* media = objectCast<RZMediaInfo>(drawable);
    if (!media || !media->isMovie() || !media->movieMedia())
        return 0;
    const MovieTime duration = media->movieMedia()->duration();
    if (duration.timeScale <= 0) {
        KRU_FAIL("Movie duration.timeScale should never be 0");
        return 0;
    }
    return std::uint32_t(duration.value / std::int64_t(duration.timeScale));
}
