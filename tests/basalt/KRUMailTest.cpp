#include "KRUMailScripts.h"
#include "KRUMailSender.h"
#include "KRUSendMail.h"

#include "KRUBundle.h"

#include "Application.h"
#include "Array.h"
#include "Bundle.h"
#include "CompiledScript.h"
#include "Dictionary.h"
#include "Error.h"
#include "EventDescriptor.h"
#include "LaunchServices.h"
#include "NotificationCenter.h"
#include "Timer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Where the fake mail program writes its arguments and the message it was given.
class MailTestProgram {
public:
    explicit MailTestProgram(int status = 0)
    {
        const QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/arguments'\ncat > '%1/message'\nexit %2\n")
                                   .arg(m_dir.path())
                                   .arg(status);
        testsupport::writeFile(path(), script.toUtf8());
        QFile(path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        LaunchServices::shared().registerApplication(LaunchServices::MailApplicationIdentifier, 0, { path() });
    }
    ~MailTestProgram() { LaunchServices::setShared(nullptr); }

    QString path() const { return m_dir.filePath(QStringLiteral("sendmail")); }
    QStringList arguments() const
    {
        return QString::fromUtf8(testsupport::fileContents(m_dir.filePath(QStringLiteral("arguments")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QByteArray message() const { return testsupport::fileContents(m_dir.filePath(QStringLiteral("message"))); }
    bool ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("arguments"))); }

private:
    QTemporaryDir m_dir;
};

// A script of the library's bundle in place of the real one while the test runs.
class MailTestScript {
public:
    MailTestScript(const QString& name, CompiledScript::Handler handler) : m_name(name)
    {
        CompiledScript::registerScript(*GetKRUBundle(), name, std::move(handler));
    }
    ~MailTestScript() { CompiledScript::unregisterScript(*GetKRUBundle(), m_name); }

private:
    QString m_name;
};

QString mailTestHandler(const EventDescriptor& event)
{
    return event.paramDescriptorForKeyword(ScriptEvent::HandlerNameKeyword)->stringValue();
}

Ref<EventDescriptor> mailTestList(std::initializer_list<Ref<EventDescriptor>> items)
{
    const Ref<EventDescriptor> list = EventDescriptor::listDescriptor();
    for (const Ref<EventDescriptor>& item : items)
        list->insertDescriptor(item.get(), 0);
    return list;
}

Ref<EventDescriptor> mailTestText(const char* text)
{
    return EventDescriptor::descriptorWithString(QString::fromUtf8(text));
}

QByteArray mailTestHeader(const QByteArray& message, const QByteArray& name)
{
    for (const QByteArray& line : message.split('\n')) {
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2);
    }
    return {};
}

TEST(KRUMailSenderTest, WithoutTheMailProgramThereAreNoSenders)
{
    LaunchServices::shared().registerApplication(LaunchServices::MailApplicationIdentifier, 0,
        { QStringLiteral("/nonexistent/sendmail") });
    Ref<Error> error;
    EXPECT_FALSE(KRUMailSender::sendersWithError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("com.vantor.Lorvik.Basalt.Mail"));
    EXPECT_EQ(error->code(), 1);
    EXPECT_TRUE(!error->userInfo() || error->userInfo()->count() == 0);
    EXPECT_FALSE(KRUMailSender::sendersWithError(nullptr));
    LaunchServices::setShared(nullptr);
}

TEST(KRUMailSenderTest, AnAddressInTwoAccountsIsOneSenderOfTheFirst)
{
    const MailTestProgram program;
    const MailTestScript script(QStringLiteral("KRUMailAddresses"), [](const EventDescriptor& event, Ref<Dictionary>*) {
        EXPECT_EQ(mailTestHandler(event), QStringLiteral("sender_addresses"));
        return mailTestList({ mailTestList({ mailTestText("Ann Example"), mailTestList({ mailTestText("ann@example.org"), mailTestText("shared@example.org") }) }),
            mailTestList({ mailTestText("Bob Other"), mailTestList({ mailTestText("shared@example.org"), mailTestText("bob@example.org") }) }) });
    });
    Ref<Error> error;
    const Ref<Array> senders = KRUMailSender::sendersWithError(&error);
    ASSERT_TRUE(senders);
    EXPECT_FALSE(error);
    ASSERT_EQ(senders->count(), 3u);
    const auto sender = [&](std::size_t index) { return objectCast<KRUMailSender>(senders->objectAtIndex(index).get()); };
    EXPECT_EQ(sender(0)->address(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(sender(1)->address(), QStringLiteral("shared@example.org"));
    EXPECT_EQ(sender(1)->name(), QStringLiteral("Ann Example"));
    EXPECT_EQ(sender(2)->name(), QStringLiteral("Bob Other"));
    EXPECT_EQ(sender(0)->displayString(), QStringLiteral("Ann Example <ann@example.org>"));
}

TEST(KRUMailSenderTest, AFailingAccountsScriptGivesNoSendersAndNoError)
{
    const MailTestProgram program;
    const MailTestScript script(QStringLiteral("KRUMailAddresses"), [](const EventDescriptor&, Ref<Dictionary>*) {
        return Ref<EventDescriptor>();
    });
    testsupport::CapturedLog log;
    Ref<Error> error;
    EXPECT_FALSE(KRUMailSender::sendersWithError(&error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("KRUMailAddresses.scpt failed: ")));
}

TEST(KRUMailSenderTest, TheSystemsAccountIsTheUsersNameWithTheAddressInEmail)
{
    const MailTestProgram program;
    const QByteArray saved = qgetenv("EMAIL");
    const bool hadEmail = qEnvironmentVariableIsSet("EMAIL");
    qputenv("EMAIL", "user@example.org");
    const Ref<Array> senders = KRUMailSender::sendersWithError(nullptr);
    qunsetenv("EMAIL");
    const Ref<Array> none = KRUMailSender::sendersWithError(nullptr);
    if (hadEmail)
        qputenv("EMAIL", saved);

    ASSERT_TRUE(senders);
    ASSERT_EQ(senders->count(), 1u);
    const auto* sender = objectCast<KRUMailSender>(senders->objectAtIndex(0).get());
    EXPECT_EQ(sender->address(), QStringLiteral("user@example.org"));
    EXPECT_FALSE(sender->name().isEmpty());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0u);
}

TEST(KRUSendMailTest, MessagesReachTheMailProgramAsHeadersAndArguments)
{
    const MailTestProgram program;
    const Ref<KRUSendMail> mail = KRUSendMail::create();
    ASSERT_TRUE(mail);
    const QString html = QStringLiteral("<html><body><p>Come and see</p></body></html>");
    EXPECT_TRUE(mail->sendMessage(QStringLiteral("Ann \"the\" Example"), QStringLiteral("ann@example.org"),
        QStringLiteral("Zoë Doe"), QStringLiteral("-oQ/tmp/zoe@example.org"), QStringLiteral("Grüße"), html));

    // An address that looks like an option stays an address.
    EXPECT_EQ(program.arguments(), (QStringList { QStringLiteral("-i"), QStringLiteral("-f"), QStringLiteral("ann@example.org"),
                                       QStringLiteral("--"), QStringLiteral("-oQ/tmp/zoe@example.org") }));
    const QByteArray message = program.message();
    EXPECT_EQ(mailTestHeader(message, "From"), QByteArray("\"Ann \\\"the\\\" Example\" <ann@example.org>"));
    EXPECT_EQ(mailTestHeader(message, "To"), "=?UTF-8?B?" + QStringLiteral("Zoë Doe").toUtf8().toBase64() + "?= <-oQ/tmp/zoe@example.org>");
    EXPECT_EQ(mailTestHeader(message, "Subject"), "=?UTF-8?B?" + QStringLiteral("Grüße").toUtf8().toBase64() + "?=");
    EXPECT_EQ(mailTestHeader(message, "Content-Type"), QByteArray("text/html; charset=UTF-8"));
    const QByteArray body = message.mid(message.indexOf("\n\n") + 2);
    EXPECT_EQ(QByteArray::fromBase64(body), html.toUtf8());
}

TEST(KRUSendMailTest, FieldsWithLineBreaksAndFailedProgramsAreNotSent)
{
    {
        const MailTestProgram program;
        const Ref<KRUSendMail> mail = KRUSendMail::create();
        testsupport::CapturedLog log;
        for (const QString& subject : { QStringLiteral("Hi\nBcc: all@example.org"), QStringLiteral("Hi\r"), QString(QChar(0x2028)) }) {
            EXPECT_FALSE(mail->sendMessage(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Bob"),
                QStringLiteral("bob@example.org"), subject, QStringLiteral("<p/>")));
        }
        EXPECT_FALSE(mail->sendMessage(QStringLiteral("Ann"), QStringLiteral("ann@example.org\nBcc: x@y"), QStringLiteral("Bob"),
            QStringLiteral("bob@example.org"), QStringLiteral("Hi"), QStringLiteral("<p/>")));
        EXPECT_FALSE(program.ran());
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("KRUSendMail.scpt send_mail failed: ")));
    }
    const MailTestProgram failing(75);
    const Ref<KRUSendMail> mail = KRUSendMail::create();
    EXPECT_FALSE(mail->sendMessage(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Bob"),
        QStringLiteral("bob@example.org"), QStringLiteral("Hi"), QStringLiteral("<p/>")));
    EXPECT_TRUE(failing.ran());

    LaunchServices::shared().registerApplication(LaunchServices::MailApplicationIdentifier, 0, { QStringLiteral("/nonexistent/sendmail") });
    EXPECT_FALSE(mail->sendMessage(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Bob"),
        QStringLiteral("bob@example.org"), QStringLiteral("Hi"), QStringLiteral("<p/>")));
}

TEST(KRUSendMailTest, LongSubjectsAreFoldedIntoShortEncodedWords)
{
    const QString subject = QString(40, QChar(0x00E9)) + QStringLiteral("😀") + QString(40, QChar(0x00E9));
    const QByteArray message = KRUMailMessageBytes(QString(), QStringLiteral("a@b"), QString(), QStringLiteral("c@d"), subject, QString());
    const qsizetype start = message.indexOf("Subject: ") + 9;
    const QByteArray header = message.mid(start, message.indexOf("\nDate: ") - start);
    QByteArray decoded;
    for (const QByteArray& word : header.split('\n')) {
        const QByteArray trimmed = word.trimmed();
        EXPECT_LE(trimmed.size(), 75);
        ASSERT_TRUE(trimmed.startsWith("=?UTF-8?B?") && trimmed.endsWith("?="));
        decoded += QByteArray::fromBase64(trimmed.mid(10, trimmed.size() - 12));
    }
    EXPECT_EQ(QString::fromUtf8(decoded), subject);
    EXPECT_TRUE(message.contains("From: <a@b>\nTo: <c@d>\n"));
}

// The sending script with a send sound and an outgoing queue of its own.
class KRUSendMailGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRUSendMail::setClockForTesting([this] { return now; });
        script = std::make_unique<MailTestScript>(QStringLiteral("KRUSendMail"), [this](const EventDescriptor& event, Ref<Dictionary>*) {
            const QString handler = mailTestHandler(event);
            calls.append(handler);
            if (handler == QStringLiteral("turn_off_send_sound"))
                return EventDescriptor::descriptorWithBoolean(soundWasOn);
            if (handler == QStringLiteral("turn_on_send_sound_if_done"))
                return EventDescriptor::descriptorWithBoolean(queueEmpty);
            return EventDescriptor::descriptorWithBoolean(true);
        });
        mail = KRUSendMail::create();
        ASSERT_TRUE(mail);
    }
    void TearDown() override
    {
        mail = nullptr;
        script.reset();
        KRUSendMail::setClockForTesting(nullptr);
    }

    double now = 1000;
    bool soundWasOn = true;
    bool queueEmpty = false;
    QStringList calls;
    std::unique_ptr<MailTestScript> script;
    Ref<KRUSendMail> mail;
};

TEST_F(KRUSendMailGroupTest, AQueueThatNeverEmptiesTurnsTheSoundOnAfter100Seconds)
{
    mail->startMessageGroup();
    mail->endMessageGroup();
    ASSERT_TRUE(mail->isPolling());
    const Ref<Timer> timer = Ref<Timer>::retain(mail->outgoingMessagePollTimer());
    now = 1050;
    timer->fire();
    now = 1099.9;
    timer->fire();
    EXPECT_EQ(calls, (QStringList { QStringLiteral("turn_off_send_sound"), QStringLiteral("turn_on_send_sound_if_done"),
                         QStringLiteral("turn_on_send_sound_if_done") }));
    now = 1100;
    timer->fire();
    EXPECT_EQ(calls.last(), QStringLiteral("turn_on_send_sound"));
    EXPECT_FALSE(mail->isPolling());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(KRUSendMailGroupTest, AnEmptyQueueEndsPollingWithTheSoundOnAlready)
{
    mail->startMessageGroup();
    mail->endMessageGroup();
    const Ref<Timer> timer = Ref<Timer>::retain(mail->outgoingMessagePollTimer());
    queueEmpty = true;
    now = 1001;
    timer->fire();
    EXPECT_FALSE(mail->isPolling());
    EXPECT_FALSE(calls.contains(QStringLiteral("turn_on_send_sound")));
}

TEST_F(KRUSendMailGroupTest, WhenTheSoundWasOffAlreadyNothingIsScheduled)
{
    soundWasOn = false;
    mail->startMessageGroup();
    mail->endMessageGroup();
    EXPECT_FALSE(mail->isPolling());
}

TEST_F(KRUSendMailGroupTest, QuittingDuringAGroupTurnsTheSoundOn)
{
    mail->startMessageGroup();
    mail->endMessageGroup();
    NotificationCenter::defaultCenter().postNotificationName(ApplicationNotification::WillTerminate, Application::existing());
    EXPECT_EQ(calls.last(), QStringLiteral("turn_on_send_sound"));
    EXPECT_FALSE(mail->isPolling());
    // Polling stopped observing: a second notice turns nothing on again.
    const qsizetype count = calls.size();
    NotificationCenter::defaultCenter().postNotificationName(ApplicationNotification::WillTerminate, Application::existing());
    EXPECT_EQ(calls.size(), count);
}

TEST_F(KRUSendMailGroupTest, ASecondEndStopsTheRunningPollBeforeStartingAnother)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    mail->startMessageGroup();
    mail->endMessageGroup();
    const Ref<Timer> first = Ref<Timer>::retain(mail->outgoingMessagePollTimer());
    mail->endMessageGroup();
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Already polling for outgoing messages")));
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(mail->isPolling());
    EXPECT_NE(mail->outgoingMessagePollTimer(), first.get());
    EXPECT_TRUE(mail->outgoingMessagePollTimer()->isValid());
}

TEST(KRUSendMailTest, TheSystemsSendSoundHandlersAnswerFalse)
{
    const Ref<KRUSendMail> mail = KRUSendMail::create();
    ASSERT_TRUE(mail);
    mail->startMessageGroup();
    mail->endMessageGroup();
    EXPECT_FALSE(mail->isPolling());
}

} // namespace
