#pragma once

#include "FourCharCode.h"
#include "ScriptingEventTransport.h"

#include <QString>

#include <sys/types.h>

class QSocketNotifier;

/// Scripting events between the user's own processes, over local sockets in a folder only the
/// user can reach (the session's runtime folder unless one is given). A listening process names
/// its socket after its signature and process id, so an event finds its target by application
/// signature ('sign') or process serial number ('psn '). Each connection carries one event and its
/// reply; a peer of another user is refused whichever side it is on, before a byte is read.
/// Incoming events are dispatched by the scripting-event manager on the main thread.
class LocalScriptingEventTransport : public ScriptingEventTransport {
    TV_OBJECT(LocalScriptingEventTransport)
public:
    /// Frames larger than this are refused (64 MiB).
    static constexpr std::uint32_t MaximumFrameSize = 64u << 20;

    /// `folder` empty: "<runtime folder>/tolvane-events".
    static Ref<LocalScriptingEventTransport> create(const QString& folder = QString());

    /// Starts taking events for this process under its signature; false when the socket cannot be made.
    bool listen(OSType signature);
    void stopListening();
    QString folder() const { return m_folder; }
    QString socketPath() const { return m_socketPath; }

    int send(const EventDescriptor& event, SendMode mode, int timeoutTicks, Ref<EventDescriptor>* reply) override;

    /// The user whose processes are taken; this process's user unless a test says otherwise.
    void setAcceptedUserForTesting(uid_t user) { m_acceptedUser = user; }

protected:
    explicit LocalScriptingEventTransport(const QString& folder);
    ~LocalScriptingEventTransport() override;

private:
    void acceptConnection();
    QString socketFor(const EventDescriptor* target) const;

    QString m_folder;
    QString m_socketPath;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
    uid_t m_acceptedUser;
};
