#include "KRUDebugController.h"
#include "KRUDebugManager.h"

#include "Application.h"
#include "DocumentController.h"
#include "Event.h"
#include "Menu.h"
#include "MenuItem.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "UserInterfaceValidation.h"

#include <gtest/gtest.h>

namespace {

// A document that verifies itself, counting the checks and taking a fixed processor time.
class DebugTestDocument : public Object {
    TV_OBJECT(DebugTestDocument)
public:
    int checks = 0;

protected:
    ~DebugTestDocument() override = default;
};
TV_DEFINE_CLASS(DebugTestDocument, Object)

class DebugTestPlainDocument : public Object {
    TV_OBJECT(DebugTestPlainDocument)
protected:
    ~DebugTestPlainDocument() override = default;
};
TV_DEFINE_CLASS(DebugTestPlainDocument, Object)

std::int64_t debugTestTicks = 0;
std::int64_t debugTestTicksPerCheck = 1000000;

[[maybe_unused]] const bool debugTestMethods = [] {
    DebugTestDocument::staticClass().addMethod(Selector("checkDebug"), [](Object& self, const Arguments&) -> Ref<Object> {
        ++static_cast<DebugTestDocument&>(self).checks;
        debugTestTicks += debugTestTicksPerCheck;
        return {};
    });
    return true;
}();

class KRUDebugManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugTestTicks = 0;
        debugTestTicksPerCheck = 1000000;
        checked = adopt(new DebugTestDocument);
        second = adopt(new DebugTestDocument);
        plain = adopt(new DebugTestPlainDocument);
    }
    void TearDown() override
    {
        for (Object* document : { static_cast<Object*>(checked.get()), static_cast<Object*>(second.get()),
                 static_cast<Object*>(plain.get()) })
            DocumentController::shared().removeDocument(document);
    }
    template <class T>
    static Ref<T> adopt(T* object) { return Ref<T>::adopt(object); }

    Ref<KRUDebugManager> manager = KRUDebugManager::createForTesting([] { return debugTestTicks; });
    Ref<DebugTestDocument> checked;
    Ref<DebugTestDocument> second;
    Ref<DebugTestPlainDocument> plain;
};

Ref<Event> debugTestEvent(EventType type)
{
    return Event::makeMouseEvent(type, Point::zero(), 0, 1, 0, 1, 1);
}

} // namespace

TEST_F(KRUDebugManagerTest, WithoutDocumentsNothingIsCheckedOrLogged)
{
    testsupport::CapturedLog log;
    manager->setFlags(KRUDebugFlag::LogTime);
    manager->checkDebugCurrentDocument();
    manager->checkDebugWithEvent(debugTestEvent(EventType::LeftMouseDown).get());
    // Checking every document of none still takes (no) time, which is logged.
    EXPECT_EQ(log.messages(), QStringList { QStringLiteral("CheckDebug took 0 seconds.") });
}

TEST_F(KRUDebugManagerTest, LogsTheProcessorTimeInSingularOnlyForOneSecond)
{
    DocumentController& controller = DocumentController::shared();
    controller.addDocument(checked.get());
    controller.setCurrentDocument(checked.get());
    manager->setFlags(KRUDebugFlag::LogTime);
    {
        testsupport::CapturedLog log;
        manager->checkDebugCurrentDocument();
        EXPECT_EQ(log.messages(), QStringList { QStringLiteral("CheckDebug took 1 second.") });
    }
    {
        debugTestTicksPerCheck = 250000;
        testsupport::CapturedLog log;
        manager->checkDebugCurrentDocument();
        EXPECT_EQ(log.messages(), QStringList { QStringLiteral("CheckDebug took 0.25 seconds.") });
    }
    {
        manager->setFlags(0);
        testsupport::CapturedLog log;
        manager->checkDebugCurrentDocument();
        EXPECT_TRUE(log.messages().isEmpty());
    }
    EXPECT_EQ(checked->checks, 3);
}

TEST_F(KRUDebugManagerTest, EventsOfOtherKindsRunNoCheck)
{
    DocumentController& controller = DocumentController::shared();
    controller.addDocument(checked.get());
    manager->setFlags(KRUDebugFlag::LogTime);
    testsupport::CapturedLog log;
    for (EventType type : { EventType::MouseMoved, EventType::ScrollWheel, EventType::LeftMouseDragged, EventType::KeyUp,
             EventType::FlagsChanged })
        manager->checkDebugWithEvent(debugTestEvent(type).get());
    manager->checkDebugWithEvent(nullptr);
    EXPECT_EQ(checked->checks, 0);
    EXPECT_TRUE(log.messages().isEmpty());
    for (EventType type : { EventType::LeftMouseDown, EventType::LeftMouseUp, EventType::RightMouseDown,
             EventType::RightMouseUp, EventType::KeyDown, EventType::ApplicationDefined })
        manager->checkDebugWithEvent(debugTestEvent(type).get());
    EXPECT_EQ(checked->checks, 6);
}

TEST_F(KRUDebugManagerTest, ChecksEveryDocumentOrOnlyTheCurrentOneSkippingThoseWithoutChecks)
{
    DocumentController& controller = DocumentController::shared();
    controller.addDocument(checked.get());
    controller.addDocument(plain.get());
    controller.addDocument(second.get());
    controller.setCurrentDocument(second.get());
    manager->checkDebugWithEvent(debugTestEvent(EventType::LeftMouseDown).get());
    EXPECT_EQ(checked->checks, 1);
    EXPECT_EQ(second->checks, 1);
    manager->toggleFlags(KRUDebugFlag::CurrentDocumentOnly);
    manager->checkDebugWithEvent(debugTestEvent(EventType::KeyDown).get());
    EXPECT_EQ(checked->checks, 1);
    EXPECT_EQ(second->checks, 2);
    controller.setCurrentDocument(plain.get());
    manager->checkDebugWithEvent(debugTestEvent(EventType::KeyDown).get());
    manager->checkDebugCurrentDocument();
    EXPECT_EQ(checked->checks + second->checks, 3);
}

namespace {

class KRUDebugControllerTest : public ::testing::Test {
protected:
    void SetUp() override { clearOptions(); }
    void TearDown() override
    {
        clearOptions();
        KRUDebugManager::instance().setFlags(0);
        KRUDebugController::setDebugEnabled(false);
        KRUDebugController::setZombiesEnabled(false);
    }
    static void clearOptions()
    {
        for (const char* key : { "debugEnableDebug:", "debugEnableZombies:", "debugCheckDebugBeforeEvents:",
                 "debugCheckDebugAfterEvents:", "debugCheckDebugCurrentDocumentOnly:", "debugCheckDebugLogTime:" })
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }
    Ref<KRUDebugController> controller = KRUDebugController::create();
};

} // namespace

TEST_F(KRUDebugControllerTest, TogglingAnOptionChangesTheDefaultAndTheBitTogether)
{
    KRUDebugManager& manager = KRUDebugManager::instance();
    manager.setFlags(0);
    controller->debugCheckDebugCurrentDocumentOnly(nullptr);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("debugCheckDebugCurrentDocumentOnly:")));
    EXPECT_EQ(manager.flags(), KRUDebugFlag::CurrentDocumentOnly);
    controller->debugCheckDebugCurrentDocumentOnly(nullptr);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("debugCheckDebugCurrentDocumentOnly:")));
    EXPECT_EQ(manager.flags(), 0);

    // After a restart the saved options come back as bits and aids.
    UserDefaults::standard().setBool(true, QStringLiteral("debugCheckDebugCurrentDocumentOnly:"));
    UserDefaults::standard().setBool(true, QStringLiteral("debugCheckDebugLogTime:"));
    UserDefaults::standard().setBool(true, QStringLiteral("debugEnableZombies:"));
    controller->registerDefaults();
    EXPECT_EQ(manager.flags(), KRUDebugFlag::CurrentDocumentOnly | KRUDebugFlag::LogTime);
    EXPECT_TRUE(KRUDebugController::areZombiesEnabled());
    EXPECT_FALSE(KRUDebugController::isDebugEnabled());
}

TEST_F(KRUDebugControllerTest, EnableItemsFlipTheAidFromTheSendersState)
{
    const Ref<MenuItem> item = MenuItem::create(QStringLiteral("Enable Debug"), Selector("debugEnableDebug:"));
    item->setState(0);
    controller->debugEnableDebug(item.get());
    EXPECT_TRUE(KRUDebugController::isDebugEnabled());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("debugEnableDebug:")));
    EXPECT_TRUE(controller->validateUserInterfaceItem(item.get()));
    EXPECT_EQ(item->state(), 1);
    controller->debugEnableDebug(item.get());
    EXPECT_FALSE(KRUDebugController::isDebugEnabled());
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("debugEnableDebug:")));
}

TEST_F(KRUDebugControllerTest, ValidationEnablesOnlyItemsUnderTheDebugMenu)
{
    const Ref<Menu> debug = Menu::create(QStringLiteral("Debug"));
    MenuItem* submenuItem = debug->addItemWithTitle(QStringLiteral("Checks"));
    const Ref<Menu> checks = Menu::create(QStringLiteral("Checks"));
    submenuItem->setSubmenu(checks.get());
    MenuItem* logTime = checks->addItemWithTitle(QStringLiteral("Log Time"), Selector("debugCheckDebugLogTime:"));
    MenuItem* category = checks->addItemWithTitle(QStringLiteral("Toggle"), Selector("debugToggleLogCategory:"));
    MenuItem* noAction = debug->addItemWithTitle(QStringLiteral("Nothing"));

    const Ref<Menu> edit = Menu::create(QStringLiteral("Edit"));
    MenuItem* elsewhere = edit->addItemWithTitle(QStringLiteral("Log Time"), Selector("debugCheckDebugLogTime:"));

    UserDefaults::standard().setBool(true, QStringLiteral("debugCheckDebugLogTime:"));
    EXPECT_TRUE(controller->validateUserInterfaceItem(logTime));
    EXPECT_EQ(logTime->state(), 1);
    EXPECT_TRUE(validateUserInterfaceItemWithTarget(controller.get(), logTime));
    EXPECT_FALSE(controller->validateUserInterfaceItem(category));
    EXPECT_FALSE(controller->validateUserInterfaceItem(noAction));
    EXPECT_FALSE(controller->validateUserInterfaceItem(elsewhere));
    EXPECT_FALSE(controller->validateUserInterfaceItem(nullptr));
    EXPECT_FALSE(controller->validateUserInterfaceItem(debug.get()));
}

TEST_F(KRUDebugControllerTest, LogsResponderChainsAndNothingWithoutADocumentsUndoStack)
{
    testsupport::CapturedLog log;
    controller->debugLogUndoStack(nullptr);
    EXPECT_TRUE(log.messages().isEmpty());
    DebugLogResponderChainOfWindow(nullptr);
    EXPECT_EQ(log.messages(), QStringList { QStringLiteral("0: (null)") });
}
