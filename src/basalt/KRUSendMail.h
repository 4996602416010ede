#pragma once

#include "NotificationToken.h"
#include "Object.h"

#include <QString>

#include <functional>

class CompiledScript;
class EventDescriptor;
class Timer;

/// Sends HTML mail through the mail program by the handlers of the "KRUSendMail" script. For a
/// group of messages it silences the mail program's send sound while they go out, then polls
/// every second (for at most 100 seconds) until the outgoing queue is empty and the sound is on
/// again; quitting meanwhile turns the sound on. Main thread only.
class KRUSendMail : public Object {
    TV_OBJECT(KRUSendMail)
public:
    /// Null (logged) when the script cannot be loaded.
    static Ref<KRUSendMail> create();

    /// Whether the script's "send_mail" answered.
    bool sendMessage(const QString& fromName, const QString& fromAddress, const QString& toName,
        const QString& toAddress, const QString& subject, const QString& htmlContent);
    void startMessageGroup();
    void endMessageGroup();

    bool isPolling() const { return m_outgoingMessagePollTimer != nullptr; }
    Timer* outgoingMessagePollTimer() const { return m_outgoingMessagePollTimer.get(); }

    /// Seconds since the reference date, which the 100 seconds of polling are measured on; null
    /// restores the system clock.
    static void setClockForTesting(std::function<double()> clock);

protected:
    explicit KRUSendMail(Ref<CompiledScript> script);
    ~KRUSendMail() override;

private:
    Ref<EventDescriptor> run(const QString& handler, EventDescriptor* parameters, const char* failure);
    void pollOutgoingMessages();
    void applicationWillTerminate();
    void turnOnSendSound();
    void invalidateOutgoingMessagePolling();

    Ref<CompiledScript> m_script;
    bool m_shouldTurnOnSendSound = false;
    Ref<Timer> m_outgoingMessagePollTimer;
    double m_outgoingMessagePollEndTime = 0;
    NotificationToken m_terminationToken;
};
