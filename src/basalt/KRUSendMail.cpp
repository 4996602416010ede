#include "KRUSendMail.h"

#include "KRUAssert.h"
#include "KRUBundle.h"
#include "KRULog.h"
#include "KRUMailScripts.h"
#include "KRUScriptingSupport.h"

#include "Application.h"
#include "Bundle.h"
#include "CompiledScript.h"
#include "Date.h"
#include "Dictionary.h"
#include "EventDescriptor.h"
#include "Format.h"
#include "NotificationCenter.h"
#include "Timer.h"

TV_DEFINE_CLASS(KRUSendMail, Object)

namespace {

constexpr double sendMailPollSeconds = 100.0;
constexpr double sendMailPollInterval = 1.0;

std::function<double()>& sendMailClock()
{
    static std::function<double()> clock;
    return clock;
}

double sendMailNow()
{
    return sendMailClock() ? sendMailClock()() : Date::now()->timeIntervalSinceReferenceDate();
}

} // namespace

void KRUSendMail::setClockForTesting(std::function<double()> clock)
{
    sendMailClock() = std::move(clock);
}

KRUSendMail::KRUSendMail(Ref<CompiledScript> script) : m_script(std::move(script)) {}

KRUSendMail::~KRUSendMail()
{
    invalidateOutgoingMessagePolling();
}

Ref<KRUSendMail> KRUSendMail::create()
{
    KRURegisterMailScripts();
    const Bundle* bundle = GetKRUBundle();
    if (!bundle || !CompiledScript::bundleHasScript(*bundle, QStringLiteral("KRUSendMail"))) {
        KRULog(1, "No KRUSendMail.scpt");
        return {};
    }
    Ref<Dictionary> errorInfo;
    Ref<CompiledScript> script = CompiledScript::createWithScriptNamed(*bundle, QStringLiteral("KRUSendMail"), &errorInfo);
    if (!script) {
        KRULog(1, "Couldn't load KRUSendMail.scpt from %@: %@", bundle->bundlePath() + QStringLiteral("/KRUSendMail.scpt"),
            errorInfo);
        return {};
    }
    return Ref<KRUSendMail>::adopt(new KRUSendMail(std::move(script)));
}

Ref<EventDescriptor> KRUSendMail::run(const QString& handler, EventDescriptor* parameters, const char* failure)
{
    Ref<Dictionary> errorInfo;
    Ref<EventDescriptor> result = KRUExecuteVantorScript(*m_script, handler, parameters, &errorInfo);
    if (!result)
        KRULog(1, failure, errorInfo);
    return result;
}

bool KRUSendMail::sendMessage(const QString& fromName, const QString& fromAddress, const QString& toName,
    const QString& toAddress, const QString& subject, const QString& htmlContent)
{
    const Ref<EventDescriptor> fields = EventDescriptor::listDescriptor();
    int index = 1;
    for (const QString& text : { formatted("%@ <%@>", fromName, fromAddress), toName, toAddress, subject, htmlContent })
        fields->insertDescriptor(EventDescriptor::descriptorWithString(text).get(), index++);
    return run(QStringLiteral("send_mail"), fields.get(), "KRUSendMail.scpt send_mail failed: %@") != nullptr;
}

void KRUSendMail::startMessageGroup()
{
    const Ref<EventDescriptor> result = run(QStringLiteral("turn_off_send_sound"), nullptr,
        "KRUSendMail.scpt turn_off_send_sound failed: %@");
    m_shouldTurnOnSendSound = result && result->booleanValue();
}

void KRUSendMail::endMessageGroup()
{
    if (m_outgoingMessagePollTimer) {
        KRU_FAIL("Already polling for outgoing messages");
        // The running poll stops here: left scheduled, it would poll for ever once forgotten.
        invalidateOutgoingMessagePolling();
    }
    if (!m_shouldTurnOnSendSound)
        return;
    m_outgoingMessagePollEndTime = sendMailNow() + sendMailPollSeconds;
    m_outgoingMessagePollTimer = Timer::schedule(sendMailPollInterval, true, [this](Timer&) { pollOutgoingMessages(); });
    m_terminationToken = NotificationCenter::defaultCenter().addObserver(ApplicationNotification::WillTerminate,
        Application::existing(), [this](Notification&) { applicationWillTerminate(); });
}

void KRUSendMail::pollOutgoingMessages()
{
    if (sendMailNow() >= m_outgoingMessagePollEndTime) {
        turnOnSendSound();
        return;
    }
    const Ref<EventDescriptor> result = run(QStringLiteral("turn_on_send_sound_if_done"), nullptr,
        "KRUSendMail.scpt turn_on_send_sound_if_done failed: %@");
    if (result && result->booleanValue())
        invalidateOutgoingMessagePolling();
}

void KRUSendMail::applicationWillTerminate()
{
    turnOnSendSound();
}

void KRUSendMail::turnOnSendSound()
{
    run(QStringLiteral("turn_on_send_sound"), nullptr, "KRUSendMail.scpt turn_on_send_sound failed: %@");
    invalidateOutgoingMessagePolling();
}

void KRUSendMail::invalidateOutgoingMessagePolling()
{
    if (m_outgoingMessagePollTimer)
        m_outgoingMessagePollTimer->invalidate();
    m_outgoingMessagePollTimer = nullptr;
    m_terminationToken = NotificationToken();
}
