#pragma once

#include "Object.h"

class KRYSession;

/// What keeps a document's change-tracking sessions: changes read from elsewhere (a paste, a
/// merge) swap their session for the document's own matching one.
class KRYChangeTrackingSessionManager {
public:
    virtual ~KRYChangeTrackingSessionManager() = default;
    /// The manager's session that matches the given one (see `KRYSession::matchesSession`), or null.
    virtual Ref<KRYSession> changeTrackingSessionMatchingSession(const KRYSession* session) = 0;
};
