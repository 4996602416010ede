// Late initialization: what a loaded page needs once it is inside a document (its stylesheet's
// host, the tagged drawables its type requires, observers), and the upgrades of pages the first
// generation of the program made, which take their reference from the page the page's theme
// template gives for this kind of page.

#include "RZPageModel.h"

#include "RZDocument.h"
#include "RZDocumentModel.h"
#include "RZDomainModel.h"
#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageStyle.h"
#include "RZThemeTagStorage.h"
#include "RZThemeTemplate.h"
#include "RZThemeTemplates.h"
#include "RZUndoRegistrationPause.h"
#include "RZWidgetHost.h"
#include "RZWidgetInfo.h"
#include "RZWidgetPrefsModel.h"

#include "QPProgramBundle.h"

#include "KRAppShapeInfo.h"

#include "KRWPParagraphStyle.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"

#include "KRArchivingUtils.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PropertyList.h"
#include "Set.h"
#include "String.h"

#include <QStringList>

#include <algorithm>
#include <map>

#include <libxml/tree.h>

namespace {

/// The themes whose "Title" paragraph style is their own and survives the style upgrade.
bool keepsOwnStyleInUpgrade(const QString& styleName, const QString& theme)
{
    static const QStringList titleThemes{QStringLiteral("Watercolor"), QStringLiteral("Baby"),
        QStringLiteral("Kids Blue"), QStringLiteral("Kids Pink"), QStringLiteral("Cloud 9"),
        QStringLiteral("Night Life"), QStringLiteral("Black"), QStringLiteral("White"), QStringLiteral("Formal")};
    if (styleName == QLatin1String("Title"))
        return titleThemes.contains(theme);
    if (styleName == QLatin1String("Heading 2"))
        return theme == QLatin1String("Highlighter");
    if (styleName == QLatin1String("Heading 3"))
        return theme == QLatin1String("Notebook") || theme == QLatin1String("Highlighter");
    if (styleName == QLatin1String("Caption"))
        return theme == QLatin1String("Freestyle");
    return false;
}

/// Gives the style every value of the reference's own that it has no value for.
void completeStyleFrom(KRSStyle& style, const KRSStyle& reference)
{
    const Ref<Dictionary> own = reference.overridePropertyMap();
    if (!own)
        return;
    for (const auto& [key, value] : *own) {
        const auto* property = objectCast<String>(key);
        // A value the page's style does not take (its class has other rules) stays behind.
        if (property && !style.valueForProperty(property->string()) && style.validateValue(value.get(), property->string()))
            style.setValue(value, property->string());
    }
}

} // namespace

bool RZPageModel::pAllNodeConnectionsComplete() const
{
    for (RZNodeModel* node = parentNode(); node; node = node->parentNode()) {
        if (RZDomainModel* domain = node->asDomainModel())
            return domain->document() != nullptr;
        if (RZDocumentModel* model = node->asDocumentModel())
            return model->document() != nullptr;
    }
    return false;
}

void RZPageModel::pFindStylesheetHost()
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->stylesheet)
        return;
    for (RZNodeModel* node = parentNode(); node; node = node->parentNode()) {
        if (dynamic_cast<KRSStylesheetHost*>(node)) {
            if (data->stylesheet->host() != node)
                data->stylesheet->setHost(node);
            return;
        }
    }
}

void RZPageModel::pFinishLateInitializationAndRaiseOnErrors(bool raiseOnErrors)
{
    // A page joining a tree that has no document yet (a document model being built, a theme
    // being read) gets the steps that need none; only a load asks for the document.
    if (!pAllNodeConnectionsComplete()) {
        if (raiseOnErrors)
            KRU_FAIL("pFinishLateInitializationAndRaiseOnErrors only when in document");
        else
            KRULog(10, "pFinishLateInitializationAndRaiseOnErrors only when in document");
    }
    // Runs while a load is under way: a page that has nothing to read its contents from has no
    // record, and asking for one here would start the load again.
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data)
        return;
    // Completing the page is no edit of the user's: nothing of it goes on the undo stack, also
    // when the page joins a document outside a load.
    const RZUndoRegistrationPause undoOff(documentUndoManager());
    pFindStylesheetHost();
    RZDocumentModel* model = documentModel();
    if (raiseOnErrors) {
        KRU_ASSERT(data->stylesheet && data->stylesheet->host(), "Couldn't set a host for our stylesheet!");
        KRU_ASSERT(model && model->document(), "Can't finish setup without a domainModel / document!");
    }

    if (model && model->document()) {
        // Pages the first generation wrote take the styles their theme gives them now.
        const auto upgradeVersion = objectCast<Number>(nonpersistentMetadataForKey(RZUpgradeVersionKey));
        if (upgradeVersion && upgradeVersion->unsignedLongLongValue() < RZPageModelSeparateFileVersion)
            pUpgradeStylesFromDefaultThemePage();
        pCreateMissingDefaultTaggedDrawables();
        pNoteAndPossiblyRemoveUnneededTaggedDrawables();
        if (v1NavigationBarWasVisible())
            setTaggedDrawableIsVisible(QStringLiteral("generic-navbar-widget-attributes"), true);
        pApplyWidgetPreferencesOverrides();
    }

    // Text boxes take the document's text services; shapes under a tag are text boxes.
    KRUTextServices* textServices = nullptr;
    if (data->stylesheet) {
        if (auto* document = objectCast<RZDocument>(data->stylesheet->document()))
            textServices = document->textServices();
    }
    if (data->taggedDrawables) {
        for (const auto& [key, value] : *data->taggedDrawables) {
            auto* drawable = objectCast<KRDDrawableInfo>(value.get());
            if (!drawable) {
                KRU_FAIL("Unexpected kind of object found in tagged drawable storage.");
                continue;
            }
            if (textServices)
                drawable->setTextServices(textServices);
            if (auto* shape = objectCast<KRAppShapeInfo>(drawable))
                shape->setIsTextBox(true);
        }
    }

    // A tag set that loses tags takes them from this page too.
    if (!mThemeTagsRemovedToken.isActive()) {
        mThemeTagsRemovedToken = NotificationCenter::defaultCenter().addObserver(RZThemeTagStorageRemovedTagsNotification,
            &RZThemeTagStorage::instance(), [this](Notification& notification) { pThemeTagsWereRemoved(notification); });
    }
    setDidFinishLateInitialization(true);
}

void RZPageModel::pUpgradeStylesFromDefaultThemePage()
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->stylesheet)
        return;
    const Ref<RZPageModel> reference = pDefaultThemePage();
    KRSStylesheet* referenceSheet = reference ? reference->stylesheet() : nullptr;
    if (!referenceSheet)
        return;
    KRSStylesheet& sheet = *data->stylesheet;
    const QString theme = templateThemeName();

    for (const Ref<KRSStyle>& style : referenceSheet->identifiedStyleList()) {
        if (objectCast<KRDGraphicStyle>(style.get()) && style->parent() && !style->parent()->identifier().isEmpty()) {
            KRULog(10, "upgrade is skipping bogus identified graphic style: %@ with parent %@", style->identifier(),
                style->parent()->identifier());
            continue;
        }
        KRSStyle* own = sheet.styleWithIdentifier(style->identifier());
        const bool paragraph = objectCast<KRWPParagraphStyle>(style.get()) != nullptr;
        if (own && (!paragraph || style->name().isEmpty())) {
            completeStyleFrom(*own, *style);
            continue;
        }
        // A named paragraph style is the theme's: the page takes the theme's values over its own,
        // except for the styles some themes let the page keep.
        if (!own || keepsOwnStyleInUpgrade(own->name(), theme))
            continue;
        const Ref<Dictionary> values = style->overridePropertyMap();
        if (values) {
            for (const auto& [key, value] : *values) {
                const auto* property = objectCast<String>(key);
                if (property && own->validateValue(value.get(), property->string()))
                    own->setValue(value, property->string());
            }
        }
    }

    // The theme "Formal" moved its header picture up when the page's top padding went.
    if (theme == QLatin1String("Formal") && data->drawableStorage) {
        for (Object* object : data->drawableStorage->drawables()) {
            auto* drawable = objectCast<KRDDrawableInfo>(object);
            if (!drawable || !drawable->isLocked())
                continue;
            Ref<KRDAffineGeometry> geometry = drawable->relativeGeometry();
            if (!geometry || geometry->position() != Point{0, 15} || geometry->size() != Size{700, 233})
                continue;
            Ref<KRDAffineGeometry> moved = objectCast<KRDAffineGeometry>(geometry->mutableCopy());
            moved->setPosition(Point{0, -6});
            drawable->setRelativeGeometry(*moved, false);
        }
    }
}

void RZPageModel::pThemeTagsWereRemoved(Notification& notification)
{
    const Dictionary* info = notification.userInfo();
    RZPageModelLoadedData* data = currentLoadedData();
    if (!info || !data || !data->themeTaggedDrawables || !data->themeTagsOfDrawables)
        return;
    if (info->stringForKey(RZThemeTagStorageRemovedSetName) != pThemeTagSetNameDuringUnarchiving(true))
        return;
    const auto removed = info->objectForKeyAs<Array>(RZThemeTagStorageRemovedTags);
    if (!removed)
        return;
    bool changed = false;
    for (const Ref<Object>& tag : *removed) {
        const Ref<Object> drawable = data->themeTaggedDrawables->objectForKey(tag.get());
        if (!drawable)
            continue;
        data->themeTagsOfDrawables->removeObjectForKey(drawable.get());
        data->themeTaggedDrawables->removeObjectForKey(tag.get());
        changed = true;
    }
    if (changed)
        NotificationCenter::defaultCenter().postNotificationName(RZPageModelThemeTaggedDrawablesChangedNotification, this);
}

namespace {

/// The node a theme's template package holds, read once per package and kept for the process:
/// the upgrades of every page of that template compare with it. None when the package cannot be
/// read.
Ref<RZNodeModel> instantiatedThemeTemplate(const QString& templatePath)
{
    struct Instance {
        Ref<KRAXMLUnarchiver> unarchiver;
        Ref<RZNodeModel> node;
    };
    static std::map<QString, Instance> cache;
    if (const auto found = cache.find(templatePath); found != cache.end())
        return found->second.node;

    Instance instance;
    instance.unarchiver = KRAXMLUnarchiver::createFromPath(templatePath, QStringLiteral("index.xml"), KREDataManager::create());
    if (instance.unarchiver) {
        instance.unarchiver->setMetadata(Number::fromBool(true), QStringLiteral("RZReadingFromTemplateFile"));
        xmlNodePtr root = instance.unarchiver->rootNode();
        for (xmlNodePtr child = root ? root->children : nullptr; child && !instance.node; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
            if (cls && cls->isSubclassOf(RZNodeModel::staticClass()))
                instance.node = objectCast<RZNodeModel>(instance.unarchiver->createObjectOfClass(cls, child));
        }
    }
    // The reader stays with the node: a page read from it may read more of it later. The
    // package's index is kept for the same reason.
    cache[templatePath] = instance;
    return instance.node;
}

} // namespace

Ref<RZPageModel> RZPageModel::pDefaultThemePage() const
{
    const RZThemeTemplate* found = RZThemeTemplates::instance().themeTemplateWithThemeName(templateThemeName(),
        templateFilename());
    if (!found)
        return nullptr;
    const Ref<RZNodeModel> node = instantiatedThemeTemplate(found->fullPath());
    if (!node) {
        KRULog(1, "Couldn't instantiate OLD theme template: got nil site node");
        return nullptr;
    }
    // A template of a blog gives its pages by role; the blog's own pages come with the blog.
    if (RZPageModel* pageModel = node->asPageModel())
        return Ref<RZPageModel>::retain(pageModel);
    if (isBlogMainPage() && node->mainPage())
        return Ref<RZPageModel>::retain(node->mainPage()->asPageModel());
    if (isBlogArchivePage() && node->archivePage())
        return Ref<RZPageModel>::retain(node->archivePage()->asPageModel());
    return nullptr;
}

namespace {

Ref<Dictionary>& widgetPreferencesOverrides()
{
    static Ref<Dictionary> overrides;
    return overrides;
}

} // namespace

Dictionary& RZPageModel::pWidgetPreferencesOverrides()
{
    Ref<Dictionary>& overrides = widgetPreferencesOverrides();
    if (!overrides) {
        const Ref<Bundle> bundle = QPProgramBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("WidgetOverride"), QStringLiteral("plist")) : QString();
        overrides = path.isEmpty() ? nullptr : objectCast<Dictionary>(PropertyList::readFile(path));
        if (!overrides)
            overrides = Dictionary::make();
    }
    return *overrides;
}

void RZPageModel::pSetWidgetPreferencesOverrides(Ref<Dictionary> overrides)
{
    widgetPreferencesOverrides() = std::move(overrides);
}

void RZPageModel::pApplyWidgetPreferencesOverrides()
{
    if (isContainedInThemeDocument())
        return;
    const Dictionary& overrides = pWidgetPreferencesOverrides();
    const Ref<Object> version = overrides.objectForKey(QStringLiteral("Version"));
    const QString overrideVersionKey = QStringLiteral("OverrideVersion");
    if (!version || version->isEqual(metadataForKey(overrideVersionKey).get()))
        return;
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data)
        return;

    // Each widget once, whether it floats on the page or is one of its tagged drawables.
    std::vector<RZWidgetInfo*> widgets;
    const auto note = [&widgets](Object* object) {
        auto* widget = objectCast<RZWidgetInfo>(object);
        if (widget && std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
            widgets.push_back(widget);
    };
    if (data->drawableStorage) {
        // The storage hands out a fresh array: hold it for the loop.
        const Ref<MutableArray> floating = data->drawableStorage->floatingDrawablesInZOrder();
        for (const Ref<Object>& object : *floating)
            note(object.get());
    }
    if (data->taggedDrawables) {
        for (const auto& [key, value] : *data->taggedDrawables)
            note(value.get());
    }
    const QString pageType = pThemePageType();
    for (RZWidgetInfo* widget : widgets) {
        const auto entry = overrides.objectForKeyAs<Dictionary>(QStringLiteral("%1/%2").arg(pageType, widget->widgetIdentifier()));
        if (!entry)
            continue;
        for (const auto& [key, value] : *entry) {
            if (const auto* name = objectCast<String>(key))
                widget->widgetHost()->widgetPrefs()->setJSValue(value, name->string(), nullptr);
        }
    }
    setMetadata(version, overrideVersionKey);
}
