#include "ScriptingEventManager.h"

#include "EventDescriptor.h"
#include "Exception.h"
#include "LaunchServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr DescriptorType scriptingTestClass = fourCharCode("Tsts");

Ref<EventDescriptor> scriptingTestEvent(DescriptorType eventID, EventDescriptor* target = nullptr)
{
    return EventDescriptor::appleEvent(scriptingTestClass, eventID, target, -1, 0);
}

class ScriptingEventManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ScriptingEventManager& manager = ScriptingEventManager::shared();
        for (const DescriptorType id : { fourCharCode("one "), fourCharCode("two "), fourCharCode("boom") })
            manager.removeEventHandler(scriptingTestClass, id);
        manager.setStandardHandler(nullptr);
    }
};

TEST_F(ScriptingEventManagerTest, DispatchesByClassAndIdentifierElseToTheStandardHandler)
{
    ScriptingEventManager& manager = ScriptingEventManager::shared();
    std::vector<QString> calls;
    manager.setEventHandler(scriptingTestClass, fourCharCode("one "), [&](const EventDescriptor&, EventDescriptor& reply) {
        calls.push_back(QStringLiteral("one"));
        reply.setParamDescriptor(EventDescriptor::descriptorWithInt32(1).get(), EventKeyword::DirectObject);
        return 0;
    });
    manager.setEventHandler(scriptingTestClass, fourCharCode("boom"), [](const EventDescriptor&, EventDescriptor&) -> int {
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("handler broke"));
    });

    Ref<EventDescriptor> reply = ScriptingEventManager::makeReply();
    EXPECT_EQ(manager.dispatchEvent(*scriptingTestEvent(fourCharCode("one ")), *reply), 0);
    EXPECT_EQ(reply->paramDescriptorForKeyword(EventKeyword::DirectObject)->int32Value(), 1);
    // Nothing for "two " and no standard handler: not handled.
    EXPECT_EQ(manager.dispatchEvent(*scriptingTestEvent(fourCharCode("two ")), *reply), ScriptingEventManager::EventNotHandled);
    EXPECT_EQ(manager.dispatchEvent(*scriptingTestEvent(fourCharCode("boom")), *reply), ScriptingEventManager::EventNotHandled);

    manager.setStandardHandler([&](const EventDescriptor&, EventDescriptor&) {
        calls.push_back(QStringLiteral("standard"));
        return 0;
    });
    EXPECT_EQ(manager.dispatchEvent(*scriptingTestEvent(fourCharCode("two ")), *reply), 0);
    manager.removeEventHandler(scriptingTestClass, fourCharCode("one "));
    EXPECT_FALSE(manager.hasEventHandler(scriptingTestClass, fourCharCode("one ")));
    EXPECT_EQ(manager.dispatchEvent(*scriptingTestEvent(fourCharCode("one ")), *reply), 0);
    EXPECT_EQ(calls, (std::vector<QString> { QStringLiteral("one"), QStringLiteral("standard"), QStringLiteral("standard") }));
}

TEST_F(ScriptingEventManagerTest, TheProcessTransportDeliversOnlyToThisProcess)
{
    ScriptingEventManager& manager = ScriptingEventManager::shared();
    int handled = 0;
    manager.setEventHandler(scriptingTestClass, fourCharCode("one "), [&](const EventDescriptor&, EventDescriptor& reply) {
        ++handled;
        reply.setParamDescriptor(EventDescriptor::descriptorWithBoolean(true).get(), EventKeyword::DirectObject);
        return 0;
    });
    const Ref<EventDescriptor> self = EventDescriptor::descriptorWithDescriptorType(
        DescriptorTypeCode::ProcessSerialNumber, ScriptingEventManager::currentProcessSerialNumber());
    Ref<EventDescriptor> reply;
    EXPECT_EQ(manager.sendEvent(*scriptingTestEvent(fourCharCode("one "), self.get()),
                  ScriptingEventTransport::SendMode::WaitReply, 0, &reply), 0);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->paramDescriptorForKeyword(EventKeyword::DirectObject)->booleanValue());

    const std::uint32_t other[2] = { 0, 0x7FFFFFF0 };
    const Ref<EventDescriptor> elsewhere = EventDescriptor::descriptorWithDescriptorType(
        DescriptorTypeCode::ProcessSerialNumber, QByteArray(reinterpret_cast<const char*>(other), sizeof other));
    const Ref<EventDescriptor> byName = EventDescriptor::descriptorWithDescriptorType(fourCharCode("sign"), "MTHU");
    for (EventDescriptor* target : { elsewhere.get(), byName.get(), static_cast<EventDescriptor*>(nullptr) }) {
        EXPECT_EQ(manager.sendEvent(*scriptingTestEvent(fourCharCode("one "), target),
                      ScriptingEventTransport::SendMode::NoReply, 0, nullptr), ScriptingEventManager::ProcessNotFound);
    }
    EXPECT_EQ(handled, 1);
}

TEST(LaunchServicesTest, FindsRegisteredApplicationsThatAreInstalled)
{
    LaunchServices& services = LaunchServices::shared();
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("editor"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    services.registerApplication(QStringLiteral("org.tolvane.test.editor"), fourCharCode("Tedt"),
        { dir.filePath(QStringLiteral("missing")), program });

    QString path;
    // Not executable yet: not installed.
    EXPECT_EQ(services.findApplication(QStringLiteral("org.tolvane.test.editor"), &path), LaunchServices::ApplicationNotFound);
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    EXPECT_EQ(services.findApplication(QStringLiteral("org.tolvane.test.editor"), &path), LaunchServices::NoError);
    EXPECT_EQ(path, program);
    path.clear();
    EXPECT_EQ(services.findApplication(fourCharCode("Tedt"), &path), LaunchServices::NoError);
    EXPECT_EQ(path, program);
    EXPECT_EQ(services.findApplication(fourCharCode("None"), &path), LaunchServices::ApplicationNotFound);
    services.unregisterApplication(QStringLiteral("org.tolvane.test.editor"));
    EXPECT_EQ(services.findApplication(fourCharCode("Tedt"), &path), LaunchServices::ApplicationNotFound);

    const std::vector<LaunchServices::Process> processes = services.processes();
    ASSERT_FALSE(processes.empty());
    EXPECT_EQ(processes[0].pid, QCoreApplication::applicationPid());
    EXPECT_EQ(processes[0].type, LaunchServices::ApplicationType);
}

} // namespace
