// The theme tags of a page: drawables bound to the names of the page's theme-tag set, kept in two
// maps of the loaded record, changed with undo, and read and written with the page's own file.

#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZDrawableInfoAdditions.h"
#include "RZDrawableStorage.h"
#include "RZPageModelBase.h"
#include "RZSiteModel.h"
#include "RZThemeTagInfo.h"
#include "RZThemeTagStorage.h"

#include "KRDDrawableInfo.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Set.h"
#include "String.h"
#include "UndoManager.h"

#include <libxml/tree.h>

#include <cstring>

const QString RZPageModelThemeTaggedDrawablesChangedNotification
    = QStringLiteral("RZPageModelThemeTaggedDrawablesChangedNotification");

namespace {

const QString kThemeTagSetNameKey = QStringLiteral("RZMetadataThemeTagSetName");

// Undo replays a binding by name.
[[maybe_unused]] const bool gThemeTagMethodsInstalled = [] {
    RZPageModel::staticClass().addMethod(
        Selector("setDrawable:forThemeTag:"), [](Object& self, const Arguments& a) -> Ref<Object> {
            auto* drawable = a.empty() ? nullptr : objectCast<KRDDrawableInfo>(a[0].get());
            const auto* name = a.size() > 1 ? objectCast<String>(a[1].get()) : nullptr;
            static_cast<RZPageModel&>(self).setDrawableForThemeTag(drawable, name ? name->string() : QString());
            return nullptr;
        });
    return true;
}();

bool isElementNamed(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

/// The first drawable an element child of the node makes through the reader.
Ref<KRDDrawableInfo> firstDrawableOfChildren(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    for (xmlNodePtr element = node->children; element; element = element->next) {
        if (element->type != XML_ELEMENT_NODE)
            continue;
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
        if (!cls || !cls->isSubclassOf(KRDDrawableInfo::staticClass()))
            continue;
        if (Ref<KRDDrawableInfo> drawable = objectCast<KRDDrawableInfo>(unarchiver.createObjectOfClass(cls, element)))
            return drawable;
    }
    return nullptr;
}

} // namespace

QString RZPageModel::themeTagSetName() const
{
    return pThemeTagSetNameDuringUnarchiving(false);
}

QString RZPageModel::pThemeTagSetNameDuringUnarchiving(bool mayBeMissing) const
{
    const auto* name = objectCast<String>(metadataForKey(kThemeTagSetNameKey).get());
    KRU_CASSERT(name || mayBeMissing, "Asked for themeTagSetName before it was set");
    return name ? QString(name->string()) : QString();
}

void RZPageModel::setThemeTagSetName(const QString& name)
{
    setMetadataString(name, kThemeTagSetNameKey);
    RZPageModelLoadedData* data = loadedData();
    if (!data)
        return;
    if (data->themeTaggedDrawables)
        data->themeTaggedDrawables->removeAllObjects();
    if (data->themeTagsOfDrawables)
        data->themeTagsOfDrawables->removeAllObjects();
}

KRDDrawableInfo* RZPageModel::drawableForThemeTag(const QString& tagName)
{
    RZPageModelLoadedData* data = loadedData();
    const QString setName = pThemeTagSetNameDuringUnarchiving(true);
    RZThemeTagInfo* info = tagName.isEmpty() || setName.isNull()
        ? nullptr
        : RZThemeTagStorage::instance().themeTagInfoWithName(tagName, setName);
    if (info && data && data->themeTaggedDrawables) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(data->themeTaggedDrawables->objectForKey(info).get()))
            return drawable;
    }
    return taggedDrawableForKey(tagName);
}

QString RZPageModel::themeTagForDrawable(const KRDDrawableInfo* drawable)
{
    if (!drawable)
        return QString();
    RZPageModelLoadedData* data = loadedData();
    if (data && data->themeTagsOfDrawables) {
        if (const auto* info = objectCast<RZThemeTagInfo>(data->themeTagsOfDrawables->objectForKey(drawable).get()))
            return info->name();
    }
    return taggedDrawableKeyForDrawable(*drawable);
}

void RZPageModel::setDrawableForThemeTag(KRDDrawableInfo* drawable, const QString& tagName)
{
    KRU_CASSERT(!tagName.isEmpty(), "tagName is required");
    if (tagName.isEmpty())
        return;
    RZThemeTagInfo* info = RZThemeTagStorage::instance().themeTagInfoWithName(tagName, themeTagSetName());
    if (!info) {
        KRULog(1, "Couldn't find a RZThemeTagInfo for tag name: %@", tagName);
        return;
    }
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->themeTaggedDrawables || !data->themeTagsOfDrawables)
        return;
    const Ref<KRDDrawableInfo> old = objectCast<KRDDrawableInfo>(data->themeTaggedDrawables->objectForKey(info));
    if (old.get() == drawable)
        return;
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled())
        manager->prepareWithInvocationTarget(this).perform(Selector("setDrawable:forThemeTag:"), {old, str(tagName)});
    // Held while the maps change: the store may be the info's only other owner.
    const Ref<RZThemeTagInfo> heldInfo = Ref<RZThemeTagInfo>::retain(info);
    if (old)
        data->themeTagsOfDrawables->removeObjectForKey(old.get());
    if (drawable) {
        data->themeTaggedDrawables->setObject(Ref<KRDDrawableInfo>::retain(drawable), heldInfo);
        data->themeTagsOfDrawables->setObject(heldInfo, Ref<KRDDrawableInfo>::retain(drawable));
    } else {
        data->themeTaggedDrawables->removeObjectForKey(info);
    }
    NotificationCenter::defaultCenter().postNotificationName(RZPageModelThemeTaggedDrawablesChangedNotification, this);
}

void RZPageModel::pUnbindThemeTagsOfRemovedDrawables(const Array& removed)
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->themeTagsOfDrawables || data->themeTagsOfDrawables->count() == 0)
        return;
    auto unbind = [this, data](KRDDrawableInfo& drawable) {
        if (isTaggedDrawable(drawable))
            return;
        if (const auto* info = objectCast<RZThemeTagInfo>(data->themeTagsOfDrawables->objectForKey(&drawable).get()))
            setDrawableForThemeTag(nullptr, info->name());
    };
    for (const Ref<Object>& object : removed) {
        auto* drawable = objectCast<KRDDrawableInfo>(object.get());
        if (!drawable)
            continue;
        forDrawableAndItsInlineDrawables(*drawable, unbind);
    }
}

Ref<MutableArray> RZPageModel::themeTaggedNotOrdinaryTaggedDrawables()
{
    Ref<MutableArray> drawables = MutableArray::make();
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->themeTaggedDrawables)
        return drawables;
    for (const auto& [info, drawable] : *data->themeTaggedDrawables) {
        // A drawable moved on to another tag may still be named by its old one.
        if (drawables->indexOfObjectIdenticalTo(drawable.get()) == Range::NotFound)
            drawables->addObject(drawable);
    }
    return drawables;
}

Ref<MutableArray> RZPageModel::themeTaggedDrawables()
{
    Ref<MutableArray> drawables = themeTaggedNotOrdinaryTaggedDrawables();
    if (MutableDictionary* ordinary = taggedDrawables()) {
        for (const auto& [key, drawable] : *ordinary)
            drawables->addObject(drawable);
    }
    return drawables;
}

Ref<MutableArray> RZPageModel::untaggedDrawables()
{
    Ref<MutableArray> untagged = MutableArray::make();
    RZDrawableStorage* storage = drawableStorage();
    if (!storage)
        return untagged;
    auto consider = [this, &untagged](KRDDrawableInfo& drawable) {
        if (themeTagForDrawable(&drawable).isNull())
            untagged->addObject(Ref<Object>::retain(&drawable));
    };
    // Held for the walk: a temporary in the loop's head would be gone before the first step.
    const Ref<MutableArray> drawables = storage->floatingDrawablesInZOrder();
    for (const Ref<Object>& object : *drawables) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            forDrawableAndItsInlineDrawables(*drawable, consider);
    }
    return untagged;
}

MutableArray* RZPageModel::missingTagNamesWhenUnarchived()
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->missingTagNamesWhenUnarchived.get() : nullptr;
}

MutableDictionary* RZPageModel::drawablesWhoseThemeTagsWereStolen()
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->drawablesWhoseThemeTagsWereStolen.get() : nullptr;
}

void RZPageModel::setDrawablesWhoseThemeTagsWereStolen(Ref<MutableDictionary> drawables)
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || data->drawablesWhoseThemeTagsWereStolen == drawables)
        return;
    data->drawablesWhoseThemeTagsWereStolen = std::move(drawables);
}

// The elements of the page's own file.

void RZPageModel::pEncodeThemeTaggedDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode,
                                              const Set* drawableSubset)
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->themeTaggedDrawables || data->themeTaggedDrawables->count() == 0)
        return;
    xmlNodePtr element = kraxmlNewNsChildNodeOrRaise(pageNode, RZNamespace(), QStringLiteral("tagged-drawables2"));
    for (const auto& [key, value] : *data->themeTaggedDrawables) {
        const auto* info = objectCast<RZThemeTagInfo>(key);
        auto* drawable = objectCast<KRDDrawableInfo>(value.get());
        if (!info || !drawable || (drawableSubset && !drawableSubset->containsObject(drawable)))
            continue;
        pEncodeTaggedDrawableElement(archiver, element, QStringLiteral("tagged-drawable2"), info->name(), *drawable);
    }
}

void RZPageModel::pEncodeStolenThemeTagDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode,
                                                 const Set* drawableSubset)
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->drawablesWhoseThemeTagsWereStolen || data->drawablesWhoseThemeTagsWereStolen->count() == 0)
        return;
    xmlNodePtr element
        = kraxmlNewNsChildNodeOrRaise(pageNode, RZNamespace(), QStringLiteral("stolen-theme-tag-drawables"));
    for (const auto& [key, value] : *data->drawablesWhoseThemeTagsWereStolen) {
        const auto* name = objectCast<String>(key);
        auto* drawable = objectCast<KRDDrawableInfo>(value.get());
        if (!name || !drawable || (drawableSubset && !drawableSubset->containsObject(drawable)))
            continue;
        // Only this page's drawables belong in its file.
        const auto* storage = dynamic_cast<const RZDrawableStorage*>(drawable->storage());
        if (!storage || storage->page() != this)
            continue;
        pEncodeTaggedDrawableElement(archiver, element, QStringLiteral("tagged-drawable2"), name->string(), *drawable);
    }
}

void RZPageModel::pReadThemeTaggedDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr themeTaggedDrawablesNode)
{
    // Called while the contents are read: the record is the one being filled.
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !themeTaggedDrawablesNode)
        return;
    const QString setName = pThemeTagSetNameDuringUnarchiving(true);
    for (xmlNodePtr child = themeTaggedDrawablesNode->children; child; child = child->next) {
        if (!isElementNamed(child, "tagged-drawable2"))
            continue;
        const QString tagName = KRACreateStringValueOfAttribute(child, RZNamespace(), "type-key", QString());
        if (tagName.isEmpty())
            continue;
        RZThemeTagInfo* info = RZThemeTagStorage::instance().themeTagInfoWithName(tagName, setName);
        if (!info) {
            KRULog(10, "Tag not found in RZThemeTagStorage: %@", tagName);
            if (RZDesignerModeEnabled()) {
                if (!data->missingTagNamesWhenUnarchived)
                    data->missingTagNamesWhenUnarchived = MutableArray::make();
                data->missingTagNamesWhenUnarchived->addObject(str(tagName));
            }
            continue;
        }
        if (data->themeTaggedDrawables->objectForKey(info)) {
            KRULog(10, "Duplicate entry for new tag: %@", tagName);
            continue;
        }
        const Ref<KRDDrawableInfo> drawable = firstDrawableOfChildren(unarchiver, child);
        if (!drawable)
            continue;
        const QString key = taggedDrawableKeyForDrawable(*drawable);
        if (!key.isNull()) {
            KRULog(10, "Drawable is an old tagged drawable (%@); ignoring the theme tag %@", key, tagName);
            continue;
        }
        if (const auto* oldInfo = objectCast<RZThemeTagInfo>(data->themeTagsOfDrawables->objectForKey(drawable.get()).get())) {
            KRULog(10, "Drawable already has a tag: old tag %@, extra tag %@, drawable %@", oldInfo->name(), tagName,
                   drawable->description());
            continue;
        }
        const Ref<RZThemeTagInfo> heldInfo = Ref<RZThemeTagInfo>::retain(info);
        data->themeTaggedDrawables->setObject(drawable, heldInfo);
        data->themeTagsOfDrawables->setObject(heldInfo, drawable);
    }
}

void RZPageModel::pReadStolenThemeTagDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr stolenNode)
{
    // Called while the contents are read: the record is the one being filled.
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !stolenNode)
        return;
    const Ref<MutableDictionary> stolen = MutableDictionary::make();
    for (xmlNodePtr child = stolenNode->children; child; child = child->next) {
        if (!isElementNamed(child, "tagged-drawable2"))
            continue;
        const QString tagName = KRACreateStringValueOfAttribute(child, RZNamespace(), "type-key", QString());
        if (tagName.isEmpty())
            continue;
        if (const Ref<KRDDrawableInfo> drawable = firstDrawableOfChildren(unarchiver, child))
            stolen->setObject(drawable, tagName);
    }
    data->drawablesWhoseThemeTagsWereStolen = stolen;
}
