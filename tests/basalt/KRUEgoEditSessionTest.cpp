#include "KRUEgoEditSession.h"

#include "KRUEgoPictData.h"
#include "KRUSetDataEventListener.h"

#include "EventDescriptor.h"
#include "LaunchServices.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Range.h"
#include "String.h"
#include "ScriptingEventManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Applications that are installed or run, as a test declares them.
class EgoTestLaunchServices : public LaunchServices {
    TV_OBJECT(EgoTestLaunchServices)
public:
    static Ref<EgoTestLaunchServices> create() { return Ref<EgoTestLaunchServices>::adopt(new EgoTestLaunchServices); }

    int findApplication(OSType creator, QString* path) override
    {
        if (!installed.count(creator))
            return ApplicationNotFound;
        *path = QStringLiteral("/apps/%1").arg(creator);
        return NoError;
    }
    std::vector<Process> processes() override
    {
        std::vector<Process> list;
        for (const OSType creator : running)
            list.push_back(Process { 100, ApplicationType, creator, QStringLiteral("/apps/%1").arg(creator) });
        return list;
    }
    int launchApplication(const QString&, OSType creator) override
    {
        launched.push_back(creator);
        running.insert(creator);
        return NoError;
    }
    int openApplication(const QString& path, OSType) override
    {
        opened.push_back(path);
        return NoError;
    }

    std::set<OSType> installed;
    std::set<OSType> running;
    std::vector<OSType> launched;
    std::vector<QString> opened;

protected:
    EgoTestLaunchServices() = default;
    ~EgoTestLaunchServices() override = default;
};
TV_DEFINE_CLASS(EgoTestLaunchServices, LaunchServices)

// The editor's side of the conversation: keeps what was sent and answers with a prepared reply.
class EgoTestTransport : public ScriptingEventTransport {
    TV_OBJECT(EgoTestTransport)
public:
    static Ref<EgoTestTransport> create() { return Ref<EgoTestTransport>::adopt(new EgoTestTransport); }

    int send(const EventDescriptor& event, SendMode mode, int, Ref<EventDescriptor>* answer) override
    {
        sent.push_back(Ref<EventDescriptor>::retain(const_cast<EventDescriptor*>(&event)));
        modes.push_back(mode);
        if (status != 0)
            return status;
        if (mode == SendMode::WaitReply && answer)
            *answer = reply;
        return 0;
    }

    std::vector<Ref<EventDescriptor>> sent;
    std::vector<SendMode> modes;
    Ref<EventDescriptor> reply;
    int status = 0;

protected:
    EgoTestTransport() = default;
    ~EgoTestTransport() override = default;
};
TV_DEFINE_CLASS(EgoTestTransport, ScriptingEventTransport)

OSType egoTestCode(const EventDescriptor& descriptor)
{
    OSType code = 0;
    if (descriptor.data().size() == 4)
        std::memcpy(&code, descriptor.data().constData(), sizeof code);
    return code;
}

// A picture whose equation signature stands at `offset`, with the creator and descent before it.
QByteArray egoTestPicture(OSType creator, std::uint16_t descent, int offset = 40, int length = 120)
{
    QByteArray data(length, '\x11');
    const auto put = [&](int at, std::uint32_t value, int bytes) {
        for (int index = 0; index < bytes; ++index)
            data[at + index] = char(value >> (8 * (bytes - 1 - index)));
    };
    put(offset - 14, creator, 4);
    put(offset - 10, descent, 2);
    const char signature[] = { '\x47', '\x72', '\x89', '\x70', '\x68', '\xAF', '\x62', '\x6A' };
    std::memcpy(data.data() + offset, signature, sizeof signature);
    return data;
}

class KRUEgoEditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services = EgoTestLaunchServices::create();
        transport = EgoTestTransport::create();
        LaunchServices::setShared(services.get());
        ScriptingEventManager::shared().setTransport(transport.get());
        KRUSetDataEventListener::sharedInstance(); // installs the set-data handler
        ScriptingEventManager::shared().setStandardHandler([this](const EventDescriptor& event, EventDescriptor&) {
            standardEvents.push_back(Ref<EventDescriptor>::retain(const_cast<EventDescriptor*>(&event)));
            return 0;
        });
    }
    void TearDown() override
    {
        ScriptingEventManager::shared().setStandardHandler(nullptr);
        ScriptingEventManager::shared().setTransport(nullptr);
        LaunchServices::setShared(nullptr);
    }

    static Ref<EventDescriptor> setDataEvent(std::int32_t session, const QByteArray* data)
    {
        const Ref<EventDescriptor> event = EventDescriptor::appleEvent(fourCharCode("core"), fourCharCode("setd"), nullptr, 1, 0);
        event->setParamDescriptor(EventDescriptor::descriptorWithInt32(session).get(), fourCharCode("Uniq"));
        if (data)
            event->setParamDescriptor(
                EventDescriptor::descriptorWithDescriptorType(fourCharCode("PICT"), *data).get(), fourCharCode("data"));
        return event;
    }

    static int deliver(const EventDescriptor& event)
    {
        const Ref<EventDescriptor> reply = ScriptingEventManager::makeReply();
        return ScriptingEventManager::shared().dispatchEvent(event, *reply);
    }

    Ref<EgoTestLaunchServices> services;
    Ref<EgoTestTransport> transport;
    std::vector<Ref<EventDescriptor>> standardEvents;
};

TEST(KRUEgoPictDataTest, ReadsCreatorAndDescentBeforeTheSignature)
{
    struct Case {
        const char* what;
        QByteArray data;
        std::uint32_t offset;
        OSType creator;
        float descent;
    };
    QByteArray late = egoTestPicture(fourCharCode("MTHU"), 7, 1020, 1100);
    QByteArray beyond = egoTestPicture(fourCharCode("MTHU"), 7, 1024, 1100);
    const Case cases[] = {
        { "empty", QByteArray(), Range::NotFound, 0, 0.0f },
        { "14 bytes", QByteArray(14, '\x47'), Range::NotFound, 0, 0.0f },
        { "no signature", QByteArray(400, '\0'), Range::NotFound, 0, 0.0f },
        { "equation", egoTestPicture(fourCharCode("MTHU"), 0x0102), 40, fourCharCode("MTHU"), 258.0f },
        { "last place searched", late, 1020, fourCharCode("MTHU"), 7.0f },
        { "beyond the first 1024 bytes", beyond, Range::NotFound, 0, 0.0f },
        { "signature cut short", egoTestPicture(fourCharCode("MTHU"), 7, 40, 120).left(46), Range::NotFound, 0, 0.0f },
    };
    for (const Case& test : cases) {
        EXPECT_EQ(KRUPictDataGetEgoSignatureOffset(test.data), test.offset) << test.what;
        EXPECT_EQ(KRUEgoPictGetCreator(test.data), test.creator) << test.what;
        EXPECT_EQ(KRUEgoPictGetDescent(test.data), test.descent) << test.what;
    }
    EXPECT_TRUE(KRUPictDataIsEgoEquation(egoTestPicture(fourCharCode("MTHU"), 1)));
    EXPECT_TRUE(KRUPictDataIsEgoEquation(egoTestPicture(fourCharCode("CWEE"), 1)));
    EXPECT_FALSE(KRUPictDataIsEgoEquation(egoTestPicture(fourCharCode("PICT"), 1)));
}

TEST(KRUEgoPictDataTest, SignatureRightAfterTheHeaderIsReportedAndReadFromTheStart)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    const QByteArray data = egoTestPicture(fourCharCode("CWEE"), 3, 14, 60);
    EXPECT_EQ(KRUEgoPictGetCreator(data), fourCharCode("CWEE"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid EGO signature offset")));
}

TEST_F(KRUEgoEditSessionTest, OnlyEquationPicturesMakeSessions)
{
    EXPECT_FALSE(KRUEgoEditSession::create(QByteArray()));
    EXPECT_FALSE(KRUEgoEditSession::create(egoTestPicture(fourCharCode("PICT"), 1)));
    EXPECT_FALSE(KRUEgoEditSession::create(QByteArray(14, '\0')));
    EXPECT_TRUE(KRUEgoEditSession::create(egoTestPicture(fourCharCode("MTHU"), 1)));
}

TEST_F(KRUEgoEditSessionTest, BeginLaunchesTheEditorAndSendsItThePicture)
{
    services->installed = { fourCharCode("MTHU") };
    const QByteArray picture = egoTestPicture(fourCharCode("MTHU"), 5);
    const Ref<KRUEgoEditSession> session = KRUEgoEditSession::beginNewEditSessionWithPictData(picture);
    ASSERT_TRUE(session);
    EXPECT_EQ(services->launched, (std::vector<OSType> { fourCharCode("MTHU") }));
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->modes[0], ScriptingEventTransport::SendMode::NoReply);

    const EventDescriptor& event = *transport->sent[0];
    EXPECT_EQ(event.eventClass(), fourCharCode("misc"));
    EXPECT_EQ(event.eventID(), fourCharCode("edit"));
    EXPECT_EQ(event.returnID(), -1);
    ASSERT_TRUE(event.target());
    EXPECT_EQ(event.target()->descriptorType(), fourCharCode("sign"));
    EXPECT_EQ(egoTestCode(*event.target()), fourCharCode("MTHU"));
    EXPECT_EQ(event.paramDescriptorForKeyword(fourCharCode("data"))->descriptorType(), fourCharCode("PICT"));
    EXPECT_EQ(event.paramDescriptorForKeyword(fourCharCode("data"))->data(), picture);
    EXPECT_EQ(event.paramDescriptorForKeyword(fourCharCode("----"))->descriptorType(), fourCharCode("null"));
    EXPECT_EQ(event.paramDescriptorForKeyword(fourCharCode("Uniq"))->int32Value(), session->sessionID());
    EXPECT_NE(session->sessionID(), 0);
    EXPECT_EQ(event.paramDescriptorForKeyword(fourCharCode("Kick"))->data(),
        ScriptingEventManager::currentProcessSerialNumber());
    const EventDescriptor* optional = event.attributeDescriptorForKeyword(fourCharCode("optk"));
    ASSERT_TRUE(optional);
    ASSERT_EQ(optional->numberOfItems(), 2);
    EXPECT_EQ(egoTestCode(*optional->descriptorAtIndex(1)), fourCharCode("TEXT"));
    EXPECT_EQ(egoTestCode(*optional->descriptorAtIndex(2)), fourCharCode("psn "));
    EXPECT_TRUE(KRUSetDataEventListener::sharedInstance().hasListener(session.get()));
    session->endEditSession();
}

TEST_F(KRUEgoEditSessionTest, ChoosesTheEditorByThePicturesCreator)
{
    struct Case {
        std::set<OSType> installed;
        std::set<OSType> running;
        OSType editor;
        std::vector<OSType> launched;
    };
    const Case cases[] = {
        { { fourCharCode("CWEE"), fourCharCode("MTHU") }, {}, fourCharCode("CWEE"), { fourCharCode("CWEE") } },
        { { fourCharCode("MTHU") }, {}, fourCharCode("MTHU"), { fourCharCode("MTHU") } },
        { {}, { fourCharCode("MTHU") }, fourCharCode("MTHU"), {} }, // running already
        { {}, {}, 0, {} },
    };
    for (const Case& test : cases) {
        services->installed = test.installed;
        services->running = test.running;
        services->launched.clear();
        EXPECT_EQ(KRUEgoEditSession::launchEditorWithPreferredCreatorCode(fourCharCode("CWEE")), test.editor);
        EXPECT_EQ(services->launched, test.launched);
    }
    // Without any editor no session begins, and nothing is sent.
    services->running.clear();
    EXPECT_FALSE(KRUEgoEditSession::beginNewEditSessionWithPictData(egoTestPicture(fourCharCode("CWEE"), 1)));
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(KRUEgoEditSessionTest, AFailedSendBeginsNoSession)
{
    services->installed = { fourCharCode("MTHU") };
    transport->status = ScriptingEventManager::ProcessNotFound;
    const Ref<KRUEgoEditSession> session = KRUEgoEditSession::create(egoTestPicture(fourCharCode("MTHU"), 1));
    EXPECT_FALSE(session->beginEditSession());
    EXPECT_EQ(session->sessionID(), 0);
    EXPECT_FALSE(KRUSetDataEventListener::sharedInstance().hasListener(session.get()));
}

TEST_F(KRUEgoEditSessionTest, SetDataEventsOfTheSessionEndItAndOthersGoOn)
{
    services->installed = { fourCharCode("MTHU") };
    const QByteArray picture = egoTestPicture(fourCharCode("MTHU"), 5);
    const Ref<KRUEgoEditSession> session = KRUEgoEditSession::beginNewEditSessionWithPictData(picture);
    ASSERT_TRUE(session);
    int ended = 0;
    const NotificationToken token = NotificationCenter::defaultCenter().addObserver(kKRUEgoSessionDidEndNotification,
        session.get(), [&ended](Notification&) { ++ended; });

    // Another session's event reaches the standard handler.
    EXPECT_EQ(deliver(*setDataEvent(session->sessionID() + 1, nullptr)), 0);
    EXPECT_EQ(standardEvents.size(), 1u);
    EXPECT_EQ(ended, 0);

    // This session's, without data: the session ends and keeps the picture.
    const std::int32_t identifier = session->sessionID();
    EXPECT_EQ(deliver(*setDataEvent(identifier, nullptr)), 0);
    EXPECT_EQ(standardEvents.size(), 1u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(session->sessionID(), 0);
    EXPECT_EQ(session->pictData(), picture);
    EXPECT_FALSE(KRUSetDataEventListener::sharedInstance().hasListener(session.get()));

    // Once ended, the same event is no longer the session's.
    EXPECT_EQ(deliver(*setDataEvent(identifier, nullptr)), 0);
    EXPECT_EQ(standardEvents.size(), 2u);
    EXPECT_EQ(ended, 1);
}

TEST_F(KRUEgoEditSessionTest, EditedPictureReplacesTheOldOneByEventOrByResolving)
{
    services->installed = { fourCharCode("MTHU") };
    const QByteArray edited = egoTestPicture(fourCharCode("MTHU"), 9, 60, 200);

    const Ref<KRUEgoEditSession> sent = KRUEgoEditSession::beginNewEditSessionWithPictData(egoTestPicture(fourCharCode("MTHU"), 5));
    ASSERT_TRUE(sent);
    EXPECT_EQ(deliver(*setDataEvent(sent->sessionID(), &edited)), 0);
    EXPECT_EQ(sent->pictData(), edited);

    const Ref<KRUEgoEditSession> resolved = KRUEgoEditSession::beginNewEditSessionWithPictData(egoTestPicture(fourCharCode("MTHU"), 5));
    ASSERT_TRUE(resolved);
    transport->reply = setDataEvent(resolved->sessionID(), &edited);
    resolved->resolveEditSession();
    const EventDescriptor& asked = *transport->sent.back();
    EXPECT_EQ(asked.eventID(), fourCharCode("CmHm"));
    EXPECT_EQ(asked.paramDescriptorForKeyword(fourCharCode("Uniq"))->int32Value(), transport->reply->paramDescriptorForKeyword(fourCharCode("Uniq"))->int32Value());
    EXPECT_EQ(transport->modes.back(), ScriptingEventTransport::SendMode::WaitReply);
    EXPECT_EQ(resolved->pictData(), edited);
    EXPECT_EQ(resolved->sessionID(), 0);

    // An idle session asks nothing.
    const std::size_t count = transport->sent.size();
    resolved->resolveEditSession();
    EXPECT_EQ(transport->sent.size(), count);
}

TEST_F(KRUEgoEditSessionTest, ActivatingOpensTheEditorApplication)
{
    services->installed = { fourCharCode("MTHU") };
    const Ref<KRUEgoEditSession> session = KRUEgoEditSession::beginNewEditSessionWithPictData(egoTestPicture(fourCharCode("MTHU"), 5));
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->activateEditor());
    EXPECT_EQ(services->opened.size(), 1u);
    services->installed.clear();
    EXPECT_FALSE(session->activateEditor());
    session->endEditSession();
}

TEST_F(KRUEgoEditSessionTest, ListenersMustHandleSetDataEvents)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    const Ref<Object> plain = str(QStringLiteral("not a listener"));
    KRUSetDataEventListener::sharedInstance().addListener(plain.get());
    KRUSetDataEventListener::sharedInstance().addListener(nullptr);
    EXPECT_FALSE(KRUSetDataEventListener::sharedInstance().hasListener(plain.get()));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("KRUSetData Listener must respond to callback selector")));
}

} // namespace
