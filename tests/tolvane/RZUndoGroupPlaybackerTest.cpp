#include "RZUndoGroupPlaybackerSetName.h"
#include "RZUndoGroupPlaybackerSetPostedDate.h"

#include "RZNodeModel.h"
#include "RZNodeTestSupport.h"

#include "KRWPController.h"
#include "KRWPStorage.h"
#include "KRWPUndoController.h"
#include "KRWPUndoGroup.h"
#include "TrackUndo.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Date.h"
#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "String.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

using nodetest::TestNode;

namespace {

class TitleServices : public KRUTextServices {
public:
    KRUUndoManager* undoManager() const override { return manager.get(); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
};

Ref<KRSStylesheet> makeStylesheet()
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    return KRSStylesheet::make();
}

/// An entry's title or date text box: each edit replaces the whole text as one step of the text's
/// undo history, and the model change joins the step just recorded, as the blog editor does.
struct EntryTextBox {
    explicit EntryTextBox(const QString& text)
        : sheet(makeStylesheet())
        , storage(KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text))
        , controller(KRWPController::create(storage.get()))
    {
        controller->setServices(&services);
        controller->setActive(true);
        UndoManager::endTopLevelGroupings();
    }
    ~EntryTextBox()
    {
        UndoManager::endTopLevelGroupings();
        services.manager->removeAllActions();
    }

    /// The group of the replacement, which the caller's model change joins before the event ends.
    KRWPUndoGroup* replaceText(const QString& text)
    {
        {
            Ref<TrackUndo> bracket = TrackUndo::create(19, controller.get());
            storage->replaceCharactersInRange({0, storage->length()}, text);
        }
        return controller->undoController()->lastUndoGroup();
    }
    void retitle(RZNodeModel& node, const QString& title)
    {
        node.setName(title, replaceText(title), storage.get());
        UndoManager::endTopLevelGroupings();
    }
    void redate(RZNodeModel& node, Ref<Date> date, const QString& text)
    {
        node.setPostedDate(std::move(date), replaceText(text), storage.get());
        UndoManager::endTopLevelGroupings();
    }
    QString text() const { return storage->stringWithoutNullTerminator(); }
    KRUUndoManager& undo() { return *services.manager; }

    TitleServices services;
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
};

/// The values the node posts under one attribute key, in order.
class PostedValues {
public:
    PostedValues(Object* node, const QString& key)
        : m_token(NotificationCenter::defaultCenter().addObserver(RZNodeModelAttributeChangedNotification, node,
            [this, key](Notification& notification) {
                const Dictionary* info = notification.userInfo();
                if (Ref<Object> value = info ? info->objectForKey(key) : Ref<Object>())
                    m_values.push_back(std::move(value));
            }))
    {
    }
    std::size_t count() const { return m_values.size(); }
    Object* last() const { return m_values.empty() ? nullptr : m_values.back().get(); }
    QString lastString() const
    {
        const auto* text = objectCast<String>(last());
        return text ? text->string() : QStringLiteral("<not a string>");
    }
    void clear() { m_values.clear(); }

private:
    std::vector<Ref<Object>> m_values;
    NotificationToken m_token;
};

} // namespace

TEST(RZUndoGroupPlaybackerTest, RetitlingUndoesAndRedoesWithTheText)
{
    EntryTextBox box(QStringLiteral("Old"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Old"));
    PostedValues names(entry.get(), RZNodeModelAttributeChangedNameKey);

    box.retitle(*entry, QStringLiteral("New"));
    EXPECT_EQ(entry->name(), QStringLiteral("New"));
    EXPECT_EQ(names.lastString(), QStringLiteral("Old")) << "the change carries the name it replaced";
    ASSERT_EQ(box.undo().undoActionName(), QStringLiteral("Text Replacement")) << "one step, the text's";

    const struct {
        bool undo;
        const char* name;
        const char* posted;
    } steps[] = {
        {true, "Old", "New"},
        {false, "New", "Old"},
        // Only a step put back by the redo can undo a second time.
        {true, "Old", "New"},
        {false, "New", "Old"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.undo ? "undo" : "redo");
        names.clear();
        step.undo ? box.undo().undo() : box.undo().redo();
        EXPECT_EQ(box.text(), QString::fromUtf8(step.name)) << "text and name move together";
        EXPECT_EQ(entry->name(), QString::fromUtf8(step.name));
        ASSERT_GE(names.count(), 1u);
        EXPECT_EQ(names.lastString(), QString::fromUtf8(step.posted));
    }
    EXPECT_FALSE(box.undo().canRedo());
}

TEST(RZUndoGroupPlaybackerTest, AnEntryWithoutANameGetsNoneBack)
{
    EntryTextBox box{QString()};
    Ref<TestNode> entry = TestNode::page(QString());
    PostedValues names(entry.get(), RZNodeModelAttributeChangedNameKey);

    box.retitle(*entry, QStringLiteral("Entry"));
    EXPECT_EQ(names.lastString(), QString("")) << "none is posted as the empty string";

    box.undo().undo();
    EXPECT_TRUE(entry->name().isNull());
    EXPECT_EQ(names.lastString(), QStringLiteral("Entry"));

    box.undo().redo();
    EXPECT_EQ(entry->name(), QStringLiteral("Entry"));
    EXPECT_EQ(names.lastString(), QString(""));
}

TEST(RZUndoGroupPlaybackerTest, RedatingUndoesAndRedoesWithTheText)
{
    const Ref<Date> march = Date::make(226454400.0);
    const Ref<Date> april = Date::make(229132800.0);
    const struct {
        const char* label;
        Date* before;
    } cases[] = {
        {"an entry with a date", march.get()},
        {"an entry without one", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EntryTextBox box(QStringLiteral("before"));
        Ref<TestNode> entry = TestNode::page(QStringLiteral("Entry"));
        if (c.before)
            entry->setPostedDate(Ref<Date>::retain(c.before));
        PostedValues dates(entry.get(), RZNodeModelAttributeChangedPostedDateKey);

        box.redate(*entry, april, QStringLiteral("after"));
        EXPECT_EQ(entry->postedDate().get(), april.get());
        EXPECT_EQ(dates.last(), april.get()) << "the change carries the date as it reads back";

        box.undo().undo();
        EXPECT_EQ(box.text(), QStringLiteral("before"));
        EXPECT_EQ(entry->postedDate().get(), c.before);
        EXPECT_EQ(entry->metadataForKey(RZMetadataPostedDateKey).get() != nullptr, c.before != nullptr)
            << "no date is no key, not a stored marker";
        EXPECT_EQ(dates.last(), april.get()) << "undo posts the date it replaced";

        box.undo().redo();
        EXPECT_EQ(box.text(), QStringLiteral("after"));
        EXPECT_EQ(entry->postedDate().get(), april.get());
        EXPECT_EQ(dates.last(), c.before ? static_cast<Object*>(c.before) : Null::null());

        box.undo().undo();
        EXPECT_EQ(entry->postedDate().get(), c.before) << "the redo put the step back";
    }
}

TEST(RZUndoGroupPlaybackerTest, ClearingTheDatePostsTheNullMarker)
{
    EntryTextBox box(QStringLiteral("7 March 2008"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Entry"));
    const Ref<Date> march = Date::make(226454400.0);
    entry->setPostedDate(march);
    PostedValues dates(entry.get(), RZNodeModelAttributeChangedPostedDateKey);

    box.redate(*entry, Ref<Date>(), QString());
    EXPECT_FALSE(entry->postedDate());
    EXPECT_EQ(dates.last(), Null::null());

    box.undo().undo();
    EXPECT_EQ(entry->postedDate().get(), march.get());
    EXPECT_EQ(dates.last(), Null::null()) << "the node had no date before the undo";
}
