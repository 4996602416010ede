#include "RZThemeTagStorage.h"

#include "RZThemeTagInfo.h"
#include "RZThemeTemplates.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "Number.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "String.h"

#include <QDir>
#include <QFileInfo>

TV_DEFINE_CLASS(RZThemeTagStorage, Object)

const QString RZThemeTagStorageChangedTagsNotification = QStringLiteral("RZThemeTagStorageChangedTagsNotification");
const QString RZThemeTagStorageRemovedTagsNotification = QStringLiteral("RZThemeTagStorageRemovedTagsNotification");
const QString RZThemeTagStorageChangedSetName = QStringLiteral("RZThemeTagStorageChangedSetName");
const QString RZThemeTagStorageRemovedSetName = QStringLiteral("RZThemeTagStorageRemovedSetName");
const QString RZThemeTagStorageRemovedTags = QStringLiteral("RZThemeTagStorageRemovedTags");

RZThemeTagStorage& RZThemeTagStorage::instance()
{
    // Published before it is filled, so that whatever the import posts to reaches the store.
    static RZThemeTagStorage* storage = [] {
        auto* made = new RZThemeTagStorage;
        const QString folder = RZThemeTemplates::themesFolder();
        const QString path = QDir(folder).filePath(QStringLiteral("ThemeTags.plist"));
        if (!folder.isEmpty() && QFileInfo::exists(path))
            made->importFromPath(path);
        return made;
    }();
    return *storage;
}

QStringList RZThemeTagStorage::setNames() const
{
    QStringList names;
    for (const auto& [name, tags] : mThemeTagInfosBySetName)
        names.append(name);
    return names;
}

Ref<Array> RZThemeTagStorage::themeTagsInSetName(const QString& setName) const
{
    const auto found = mThemeTagInfosBySetName.find(setName);
    if (found == mThemeTagInfosBySetName.end())
        return nullptr;
    return Array::make(found->second->objects());
}

RZThemeTagInfo* RZThemeTagStorage::themeTagInfoWithName(const QString& name, const QString& setName) const
{
    if (name.isEmpty())
        return nullptr;
    const auto found = mThemeTagInfosBySetName.find(setName);
    if (found == mThemeTagInfosBySetName.end())
        return nullptr;
    for (const Ref<Object>& object : *found->second) {
        auto* tag = objectCast<RZThemeTagInfo>(object.get());
        if (tag && tag->name() == name)
            return tag;
    }
    return nullptr;
}

void RZThemeTagStorage::setThemeTags(const Array* tags, const QString& setName)
{
    if (tags) {
        for (const Ref<Object>& object : *tags)
            KRU_ASSERT(objectCast<RZThemeTagInfo>(object.get()), "bad theme tags");
    }
    KRU_ASSERT(!setName.isEmpty(), "bad set name");

    Ref<MutableArray> previous;
    if (const auto found = mThemeTagInfosBySetName.find(setName); found != mThemeTagInfosBySetName.end())
        previous = found->second;
    if (tags)
        mThemeTagInfosBySetName[setName] = MutableArray::make(tags->objects());
    else
        mThemeTagInfosBySetName.erase(setName);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (previous && previous->count() > 0) {
        Ref<MutableArray> removed = MutableArray::make();
        for (const Ref<Object>& old : *previous) {
            bool kept = false;
            if (tags) {
                for (const Ref<Object>& given : *tags)
                    kept = kept || old->isEqual(given.get());
            }
            if (!kept)
                removed->addObject(old);
        }
        if (removed->count() > 0) {
            center.postNotificationName(RZThemeTagStorageRemovedTagsNotification, this,
                Dictionary::make({{RZThemeTagStorageRemovedTags, removed}, {RZThemeTagStorageRemovedSetName, str(setName)}}));
        }
    }
    center.postNotificationName(RZThemeTagStorageChangedTagsNotification, this,
        Dictionary::make({{RZThemeTagStorageChangedSetName, str(setName)}}));
}

bool RZThemeTagStorage::importFromPath(const QString& path)
{
    const auto file = objectCast<Dictionary>(PropertyList::readFile(path));
    if (!file) {
        KRULog(1, "Couldn't read theme tag plist file %@", path);
        return false;
    }
    QStringList fileSets;
    for (const auto& [key, value] : *file) {
        const auto* name = objectCast<String>(key);
        if (!name) {
            KRULog(1, "Couldn't read set names from theme tag file %@", path);
            return false;
        }
        fileSets.append(name->string());
    }
    for (const QString& setName : setNames()) {
        if (!fileSets.contains(setName))
            setThemeTags(nullptr, setName);
    }
    for (const QString& setName : fileSets) {
        const auto elements = objectCast<Array>(file->objectForKey(setName));
        if (!elements) {
            KRULog(1, "Couldn't read theme tags in set %@ from file %@", setName, path);
            continue;
        }
        Ref<MutableArray> tags = MutableArray::make();
        for (const Ref<Object>& element : *elements) {
            const auto* entry = objectCast<Dictionary>(element.get());
            if (!entry)
                break;
            // Page models key their bindings by these objects: a known tag keeps its identity.
            if (RZThemeTagInfo* known = themeTagInfoWithName(entry->stringForKey(QStringLiteral("name")), setName)) {
                const auto required = objectCast<Number>(entry->objectForKey(QStringLiteral("required")));
                known->setRequired(required && required->boolValue());
                tags->addObject(Ref<Object>::retain(known));
            } else {
                tags->addObject(RZThemeTagInfo::initWithDictionaryRepresentation(*entry));
            }
        }
        setThemeTags(tags.get(), setName);
    }
    return true;
}
