#pragma once

#include "Object.h"

#include <QString>

class RZDotKestrelMemberAccount;

/// Posted (sender: the shared state) whenever the online-service account may have changed.
extern const QString RZDotKestrelAccountMightHaveChanged; // "RZDotKestrelAccountMightHaveChanged"

/// The program's shared state of the online service: the member account set up on this computer
/// and the personal domain the account publishes under. Main thread only.
class RZDotKestrelState : public Object {
    TV_OBJECT(RZDotKestrelState)
public:
    static RZDotKestrelState& defaultDotKestrelState();

    /// The member account, or null when none is set up.
    Ref<RZDotKestrelMemberAccount> dotKestrelMemberAccount() const { return m_memberAccount; }
    /// The personal domain name, or a null string.
    const QString& personalDomainName() const noexcept { return m_personalDomainName; }

    /// Both post `RZDotKestrelAccountMightHaveChanged`.
    void setDotKestrelMemberAccount(Ref<RZDotKestrelMemberAccount> account);
    void setPersonalDomainName(const QString& name);

private:
    RZDotKestrelState() = default;

    Ref<RZDotKestrelMemberAccount> m_memberAccount;
    QString m_personalDomainName;
protected:
    ~RZDotKestrelState() override = default;
};
