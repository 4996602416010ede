#pragma once

class Object;

/// What an undo session tells its delegate while a replay of the session's stretch runs: once
/// when the replay enters the stretch and once when it leaves it, with the cookie and flags chosen
/// when the session began. Adopted next to `Object` by the delegate's class.
class KRUUndoSessionDelegate {
public:
    virtual void beginUndoSessionWithTargetCookie(Object* targetCookie, unsigned flags) = 0;
    virtual void endUndoSessionWithTargetCookie(Object* targetCookie, unsigned flags) = 0;

protected:
    KRUUndoSessionDelegate() = default;
    virtual ~KRUUndoSessionDelegate() = default;
};
