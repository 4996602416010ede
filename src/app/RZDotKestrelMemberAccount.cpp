#include "RZDotKestrelMemberAccount.h"

TV_DEFINE_CLASS(RZDotKestrelMemberAccount, Object)

Ref<RZDotKestrelMemberAccount> RZDotKestrelMemberAccount::create(const QString& name)
{
    return Ref<RZDotKestrelMemberAccount>::adopt(new RZDotKestrelMemberAccount(name));
}
