#include "KRWPChangeDeletion.h"

#include "KRWPAttributeTableTypes.h"

#include "KRYSession.h"

#include "CalendarDate.h"

TV_DEFINE_CLASS(KRWPChangeDeletion, KRWPChange)

Ref<KRWPChangeDeletion> KRWPChangeDeletion::create(Ref<KRYSession> session, Ref<CalendarDate> date,
                                                   std::int32_t changeKind, std::int32_t subType,
                                                   KRWPStorage* parentStorage, std::uint32_t undoGroup, bool hidden)
{
    auto deletion = Ref<KRWPChangeDeletion>::adopt(new KRWPChangeDeletion(std::move(session), std::move(date)));
    deletion->initializeChange(changeKind, subType, parentStorage, undoGroup);
    deletion->mHidden = hidden;
    return deletion;
}

std::uint32_t KRWPChangeDeletion::tableClass() const
{
    return kCTDeletionsTableClass;
}
