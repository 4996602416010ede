#include "RZDotKestrelState.h"

#include "RZDotKestrelMemberAccount.h"

#include "NotificationCenter.h"

TV_DEFINE_CLASS(RZDotKestrelState, Object)

const QString RZDotKestrelAccountMightHaveChanged = QStringLiteral("RZDotKestrelAccountMightHaveChanged");

RZDotKestrelState& RZDotKestrelState::defaultDotKestrelState()
{
    // Lives until the program ends, as the account state it stands for.
    static RZDotKestrelState* shared = new RZDotKestrelState;
    return *shared;
}

void RZDotKestrelState::setDotKestrelMemberAccount(Ref<RZDotKestrelMemberAccount> account)
{
    m_memberAccount = std::move(account);
    NotificationCenter::defaultCenter().postNotificationName(RZDotKestrelAccountMightHaveChanged, this);
}

void RZDotKestrelState::setPersonalDomainName(const QString& name)
{
    m_personalDomainName = name;
    NotificationCenter::defaultCenter().postNotificationName(RZDotKestrelAccountMightHaveChanged, this);
}
