#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <map>

class Array;
class MutableArray;
class RZThemeTagInfo;

extern const QString RZThemeTagStorageChangedTagsNotification; // "RZThemeTagStorageChangedTagsNotification"
extern const QString RZThemeTagStorageRemovedTagsNotification; // "RZThemeTagStorageRemovedTagsNotification"
extern const QString RZThemeTagStorageChangedSetName;          // "RZThemeTagStorageChangedSetName"
extern const QString RZThemeTagStorageRemovedSetName;          // "RZThemeTagStorageRemovedSetName"
extern const QString RZThemeTagStorageRemovedTags;             // "RZThemeTagStorageRemovedTags"

/// The process's theme-tag sets: set name to its tags, in set order. Filled on first use from
/// "ThemeTags.plist" of the installed themes folder. Both notifications go out on the default
/// centre with the store as sender. Main thread only.
class RZThemeTagStorage : public Object {
    TV_OBJECT(RZThemeTagStorage)
public:
    static RZThemeTagStorage& instance();

    /// Sorted by plain string comparison.
    QStringList setNames() const;
    /// A new array of the set's tags (the same objects), or none when the set does not exist.
    Ref<Array> themeTagsInSetName(const QString& setName) const;
    /// The first tag of the set with that name; none for an empty name or an unknown set.
    RZThemeTagInfo* themeTagInfoWithName(const QString& name, const QString& setName) const;
    /// Replaces the set, or removes it for none. Tags of the old set without an equal among the
    /// new ones are posted as removed; the change is posted always.
    void setThemeTags(const Array* tags, const QString& setName);
    /// Merges a tag file: sets the file lacks are removed, tags already known by name keep their
    /// object. False when the file cannot be read as a dictionary of sets.
    bool importFromPath(const QString& path);

protected:
    RZThemeTagStorage() = default;
    ~RZThemeTagStorage() override = default;

private:
    std::map<QString, Ref<MutableArray>> mThemeTagInfosBySetName;
};
