#include "RZThemeTagStorage.h"

#include "RZThemeTagInfo.h"

#include "Array.h"
#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "String.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// Every notification of the store while it lives: name, set name and removed tag names.
struct StorageEvents {
    struct Event {
        QString name;
        QString setName;
        QStringList removed;
    };
    explicit StorageEvents(RZThemeTagStorage& storage)
    {
        const auto record = [this](Notification& notification) {
            Event event{notification.name(), {}, {}};
            if (const Dictionary* info = notification.userInfo()) {
                event.setName = info->stringForKey(notification.name() == RZThemeTagStorageRemovedTagsNotification
                        ? RZThemeTagStorageRemovedSetName
                        : RZThemeTagStorageChangedSetName);
                if (const auto removed = info->objectForKeyAs<Array>(RZThemeTagStorageRemovedTags)) {
                    for (const Ref<Object>& tag : *removed)
                        event.removed.append(objectCast<RZThemeTagInfo>(tag.get())->name());
                }
            }
            events.push_back(event);
        };
        NotificationCenter& center = NotificationCenter::defaultCenter();
        changed = center.addObserver(RZThemeTagStorageChangedTagsNotification, &storage, record);
        removedToken = center.addObserver(RZThemeTagStorageRemovedTagsNotification, &storage, record);
    }
    std::vector<Event> events;
    NotificationToken changed;
    NotificationToken removedToken;
};

QString writeTagFile(const QTemporaryDir& folder, const QByteArray& sets)
{
    const QString path = folder.filePath(QStringLiteral("ThemeTags.plist"));
    testsupport::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + sets
        + "</dict></plist>\n");
    return path;
}

QByteArray tag(const char* name, bool required)
{
    return QByteArray("<dict><key>name</key><string>") + name + "</string><key>required</key>"
        + (required ? "<true/>" : "<false/>") + "</dict>";
}

} // namespace

TEST(RZThemeTagStorageTest, TagsAreEqualByNameAndFlagAndHashByName)
{
    Ref<RZThemeTagInfo> title = RZThemeTagInfo::initWithName(QStringLiteral("generic-title-attributes"));
    Ref<RZThemeTagInfo> same = objectCast<RZThemeTagInfo>(title->copy());
    EXPECT_TRUE(title->isRequired());
    EXPECT_TRUE(title->isEqual(same.get()));
    same->setRequired(false);
    EXPECT_FALSE(title->isEqual(same.get()));
    EXPECT_EQ(title->hash(), same->hash());
    Ref<RZThemeTagInfo> read = RZThemeTagInfo::initWithDictionaryRepresentation(
        *Dictionary::make({{QStringLiteral("name"), str(QStringLiteral("generic-title-attributes"))}}));
    EXPECT_FALSE(read->isRequired());
    EXPECT_TRUE(RZThemeTagInfo::initWithDictionaryRepresentation(*title->dictionaryRepresentation())->isEqual(title.get()));
}

TEST(RZThemeTagStorageTest, ImportMergesSetsKeepingKnownTagsAndPostsWhatWasRemoved)
{
    RZThemeTagStorage& storage = RZThemeTagStorage::instance();
    QTemporaryDir folder;
    ASSERT_TRUE(storage.importFromPath(writeTagFile(folder,
        "<key>Test/A</key><array>" + tag("title", true) + "<string>stop</string>" + tag("after", true)
            + "</array><key>Test/B</key><array>" + tag("body", true) + "</array>")));
    // A set ends at its first element that is not a tag.
    ASSERT_TRUE(storage.themeTagsInSetName(QStringLiteral("Test/A")));
    EXPECT_EQ(storage.themeTagsInSetName(QStringLiteral("Test/A"))->count(), 1u);
    RZThemeTagInfo* title = storage.themeTagInfoWithName(QStringLiteral("title"), QStringLiteral("Test/A"));
    ASSERT_TRUE(title);
    EXPECT_FALSE(storage.themeTagInfoWithName(QString(""), QStringLiteral("Test/A")));
    EXPECT_FALSE(storage.themeTagInfoWithName(QStringLiteral("title"), QStringLiteral("Test/None")));

    StorageEvents events(storage);
    // The second file drops set B and changes only the flag of A's tag: the tag keeps its object,
    // so pages keyed by it keep their bindings, and it is not reported as removed.
    ASSERT_TRUE(storage.importFromPath(writeTagFile(folder, "<key>Test/A</key><array>" + tag("title", false) + "</array>")));
    EXPECT_EQ(storage.themeTagInfoWithName(QStringLiteral("title"), QStringLiteral("Test/A")), title);
    EXPECT_FALSE(title->isRequired());
    EXPECT_FALSE(storage.themeTagsInSetName(QStringLiteral("Test/B")));
    ASSERT_EQ(events.events.size(), 3u);
    EXPECT_EQ(events.events[0].name, RZThemeTagStorageRemovedTagsNotification);
    EXPECT_EQ(events.events[0].setName, QStringLiteral("Test/B"));
    EXPECT_EQ(events.events[0].removed, QStringList{QStringLiteral("body")});
    EXPECT_EQ(events.events[1].name, RZThemeTagStorageChangedTagsNotification);
    EXPECT_EQ(events.events[2].name, RZThemeTagStorageChangedTagsNotification);
    EXPECT_EQ(events.events[2].setName, QStringLiteral("Test/A"));

    storage.setThemeTags(nullptr, QStringLiteral("Test/A"));
}

TEST(RZThemeTagStorageTest, ReplacingASetReportsOnlyTagsWithoutAnEqual)
{
    RZThemeTagStorage& storage = RZThemeTagStorage::instance();
    const QString set = QStringLiteral("Test/Replace");
    Ref<RZThemeTagInfo> a = RZThemeTagInfo::initWithName(QStringLiteral("a"));
    Ref<RZThemeTagInfo> b = RZThemeTagInfo::initWithName(QStringLiteral("b"));
    storage.setThemeTags(Array::make({a, b}).get(), set);

    StorageEvents events(storage);
    Ref<RZThemeTagInfo> otherB = RZThemeTagInfo::initWithName(QStringLiteral("b"));
    storage.setThemeTags(Array::make({RZThemeTagInfo::initWithName(QStringLiteral("a")), otherB}).get(), set);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, RZThemeTagStorageChangedTagsNotification);

    Ref<RZThemeTagInfo> flagged = RZThemeTagInfo::initWithName(QStringLiteral("b"));
    flagged->setRequired(false);
    storage.setThemeTags(Array::make({a, flagged}).get(), set);
    ASSERT_EQ(events.events.size(), 3u);
    EXPECT_EQ(events.events[1].removed, QStringList{QStringLiteral("b")});

    storage.setThemeTags(nullptr, set);
}

TEST(RZThemeTagStorageTest, UnreadableFilesLeaveTheStoreAsItWas)
{
    RZThemeTagStorage& storage = RZThemeTagStorage::instance();
    const QStringList before = storage.setNames();
    QTemporaryDir folder;
    testsupport::CapturedLog log;
    EXPECT_FALSE(storage.importFromPath(folder.filePath(QStringLiteral("missing.plist"))));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QLatin1String("Couldn't read theme tag plist file")));
    EXPECT_EQ(storage.setNames(), before);
}
