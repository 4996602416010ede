#include "LocalScriptingEventTransport.h"

#include "EventDescriptor.h"
#include "ScriptingEventManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

constexpr DescriptorType localTestClass = fourCharCode("Tlcl");
constexpr DescriptorType localTestID = fourCharCode("echo");

Ref<EventDescriptor> localTestSignature(const char (&code)[5])
{
    const OSType signature = fourCharCode(code);
    return EventDescriptor::descriptorWithDescriptorType(fourCharCode("sign"),
        QByteArray(reinterpret_cast<const char*>(&signature), sizeof signature));
}

Ref<EventDescriptor> localTestEvent(EventDescriptor* target)
{
    const Ref<EventDescriptor> event = EventDescriptor::appleEvent(localTestClass, localTestID, target, -1, 7);
    const Ref<EventDescriptor> list = EventDescriptor::listDescriptor();
    list->insertDescriptor(EventDescriptor::descriptorWithString(QStringLiteral("één")).get(), 0);
    list->insertDescriptor(EventDescriptor::descriptorWithInt32(-5).get(), 0);
    const Ref<EventDescriptor> record = EventDescriptor::recordDescriptor();
    record->setParamDescriptor(EventDescriptor::descriptorWithBoolean(true).get(), fourCharCode("flag"));
    list->insertDescriptor(record.get(), 0);
    event->setParamDescriptor(list.get(), EventKeyword::DirectObject);
    event->setParamDescriptor(EventDescriptor::descriptorWithDescriptorType(fourCharCode("PICT"), QByteArray("\0\1\2", 3)).get(),
        fourCharCode("data"));
    event->setAttributeDescriptor(EventDescriptor::nullDescriptor().get(), fourCharCode("optk"));
    return event;
}

TEST(EventDescriptorFlatteningTest, ReadsBackWhatItWrites)
{
    const Ref<EventDescriptor> target = localTestSignature("Tsrv");
    const Ref<EventDescriptor> event = localTestEvent(target.get());
    const QByteArray bytes = event->flattened();
    const Ref<EventDescriptor> read = EventDescriptor::unflatten(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->flattened(), bytes);
    EXPECT_EQ(read->eventClass(), localTestClass);
    EXPECT_EQ(read->returnID(), -1);
    EXPECT_EQ(read->transactionID(), 7);
    EXPECT_EQ(read->target()->data(), target->data());
    const EventDescriptor* list = read->paramDescriptorForKeyword(EventKeyword::DirectObject);
    ASSERT_EQ(list->numberOfItems(), 3);
    EXPECT_EQ(list->descriptorAtIndex(1)->stringValue(), QStringLiteral("één"));
    EXPECT_EQ(list->descriptorAtIndex(2)->int32Value(), -5);
    EXPECT_TRUE(list->descriptorAtIndex(3)->paramDescriptorForKeyword(fourCharCode("flag"))->booleanValue());
    EXPECT_EQ(read->paramDescriptorForKeyword(fourCharCode("data"))->data(), QByteArray("\0\1\2", 3));
    EXPECT_TRUE(read->attributeDescriptorForKeyword(fourCharCode("optk")));
}

TEST(EventDescriptorFlatteningTest, RefusesBytesThatAreNotOneWholeDescriptor)
{
    const QByteArray bytes = localTestEvent(localTestSignature("Tsrv").get())->flattened();
    for (qsizetype length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(EventDescriptor::unflatten(bytes.left(length))) << length;
    EXPECT_FALSE(EventDescriptor::unflatten(bytes + 'x'));

    // A plain descriptor that claims to be an event, and a count far beyond the bytes.
    QByteArray plain = EventDescriptor::descriptorWithInt32(1)->flattened();
    plain[plain.size() - 1] = 1;
    EXPECT_FALSE(EventDescriptor::unflatten(plain));
    QByteArray counted = EventDescriptor::listDescriptor()->flattened();
    counted[8] = '\x7f';
    EXPECT_FALSE(EventDescriptor::unflatten(counted));

    // Nesting: up to the limit reads, one more does not.
    const auto nested = [](int depth) {
        Ref<EventDescriptor> inner = EventDescriptor::listDescriptor();
        for (int level = 0; level < depth; ++level) {
            const Ref<EventDescriptor> outer = EventDescriptor::listDescriptor();
            outer->insertDescriptor(inner.get(), 0);
            inner = outer;
        }
        return inner->flattened();
    };
    EXPECT_TRUE(EventDescriptor::unflatten(nested(EventDescriptor::MaximumFlattenedDepth)));
    EXPECT_FALSE(EventDescriptor::unflatten(nested(EventDescriptor::MaximumFlattenedDepth + 1)));
}

class LocalScriptingEventTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = QDir(dir.path()).filePath(QStringLiteral("events"));
        server = LocalScriptingEventTransport::create(folder);
        client = LocalScriptingEventTransport::create(folder);
        ScriptingEventManager::shared().setEventHandler(localTestClass, localTestID,
            [this](const EventDescriptor& event, EventDescriptor& reply) {
                ++handled;
                reply.setParamDescriptor(event.paramDescriptorForKeyword(fourCharCode("data")), EventKeyword::DirectObject);
                return 0;
            });
    }
    void TearDown() override { ScriptingEventManager::shared().removeEventHandler(localTestClass, localTestID); }

    // Sends from another thread while this one serves, as two processes would.
    int sendFromAnotherThread(const EventDescriptor& event, ScriptingEventTransport::SendMode mode, Ref<EventDescriptor>* reply)
    {
        std::atomic<bool> done { false };
        int status = 0;
        std::thread sender([&] {
            status = client->send(event, mode, 120, reply);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        sender.join();
        return status;
    }

    void serveFor(int rounds)
    {
        for (int round = 0; round < rounds; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir dir;
    QString folder;
    Ref<LocalScriptingEventTransport> server;
    Ref<LocalScriptingEventTransport> client;
    int handled = 0;
};

TEST_F(LocalScriptingEventTransportTest, CarriesAnEventAndItsReplyBySignature)
{
    ASSERT_TRUE(server->listen(fourCharCode("Tsrv")));
    EXPECT_TRUE(QFileInfo(folder).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
    const Ref<EventDescriptor> target = localTestSignature("Tsrv");
    Ref<EventDescriptor> reply;
    EXPECT_EQ(sendFromAnotherThread(*localTestEvent(target.get()), ScriptingEventTransport::SendMode::WaitReply, &reply), 0);
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->paramDescriptorForKeyword(EventKeyword::DirectObject)->data(), QByteArray("\0\1\2", 3));

    // Without waiting: the event arrives once this side serves again.
    EXPECT_EQ(client->send(*localTestEvent(target.get()), ScriptingEventTransport::SendMode::NoReply, 0, nullptr), 0);
    serveFor(20);
    EXPECT_EQ(handled, 2);

    // By process serial number, the listener of that process.
    const Ref<EventDescriptor> byProcess = EventDescriptor::descriptorWithDescriptorType(
        DescriptorTypeCode::ProcessSerialNumber, ScriptingEventManager::currentProcessSerialNumber());
    // This process is the client's own, which the client serves itself.
    EXPECT_EQ(client->send(*localTestEvent(byProcess.get()), ScriptingEventTransport::SendMode::NoReply, 0, nullptr), 0);
    EXPECT_EQ(handled, 3);

    server->stopListening();
    EXPECT_EQ(client->send(*localTestEvent(target.get()), ScriptingEventTransport::SendMode::NoReply, 0, nullptr),
        ScriptingEventManager::ProcessNotFound);
    EXPECT_EQ(client->send(*localTestEvent(localTestSignature("None").get()), ScriptingEventTransport::SendMode::NoReply, 0, nullptr),
        ScriptingEventManager::ProcessNotFound);
}

TEST_F(LocalScriptingEventTransportTest, TakesNothingFromAndSendsNothingToAnotherUser)
{
    ASSERT_TRUE(server->listen(fourCharCode("Tsrv")));
    const Ref<EventDescriptor> target = localTestSignature("Tsrv");

    server->setAcceptedUserForTesting(::getuid() + 1);
    Ref<EventDescriptor> reply;
    EXPECT_NE(sendFromAnotherThread(*localTestEvent(target.get()), ScriptingEventTransport::SendMode::WaitReply, &reply), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(reply);

    server->setAcceptedUserForTesting(::getuid());
    client->setAcceptedUserForTesting(::getuid() + 1);
    EXPECT_EQ(client->send(*localTestEvent(target.get()), ScriptingEventTransport::SendMode::NoReply, 0, nullptr),
        ScriptingEventManager::ProcessNotFound);
    serveFor(10);
    EXPECT_EQ(handled, 0);
}

TEST_F(LocalScriptingEventTransportTest, RefusesAFolderOthersCanReach)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_FALSE(server->listen(fourCharCode("Tsrv")));
}

TEST_F(LocalScriptingEventTransportTest, AnEventNoOneHandlesComesBackNotHandled)
{
    ASSERT_TRUE(server->listen(fourCharCode("Tsrv")));
    const Ref<EventDescriptor> carrier = EventDescriptor::appleEvent(fourCharCode("none"), fourCharCode("none"),
        localTestSignature("Tsrv").get(), -1, 0);
    Ref<EventDescriptor> reply;
    EXPECT_EQ(sendFromAnotherThread(*carrier, ScriptingEventTransport::SendMode::WaitReply, &reply),
        ScriptingEventManager::EventNotHandled);
    EXPECT_EQ(handled, 0);
}

} // namespace
