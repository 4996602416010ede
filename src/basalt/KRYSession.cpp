#include "KRYSession.h"

#include "KRUCalendarDateAdditions.h"
#include "KRYChangeAuthorProtocol.h"

#include "CalendarDate.h"
#include "Format.h"

#include <cmath>

TV_DEFINE_CLASS(KRYSession, Object)

KRYSession::KRYSession(std::uint32_t sessionValue, Ref<KRYChangeAuthorProtocol> author, Ref<CalendarDate> date)
    : mSessionValue(sessionValue), mAuthor(std::move(author)), mDate(date ? std::move(date) : CalendarDate::now())
{
}

KRYSession::~KRYSession() = default;

Ref<KRYSession> KRYSession::create(std::uint32_t sessionValue, Ref<KRYChangeAuthorProtocol> author,
                                   Ref<CalendarDate> date)
{
    return Ref<KRYSession>::adopt(new KRYSession(sessionValue, std::move(author), std::move(date)));
}

Ref<KRYSession> KRYSession::createWithPreviousSession(const KRYSession* previous,
                                                      Ref<KRYChangeAuthorProtocol> author, Ref<CalendarDate> date)
{
    return create(previous ? previous->sessionValue() + 1 : 0, std::move(author), std::move(date));
}

ComparisonResult KRYSession::compare(const Object* other) const
{
    if (other == this)
        return ComparisonResult::Same;
    const auto* session = dynamic_cast<const KRYSession*>(other);
    if (!session)
        return ComparisonResult::Descending;
    if (mSessionValue == session->mSessionValue)
        return ComparisonResult::Same;
    return mSessionValue < session->mSessionValue ? ComparisonResult::Ascending : ComparisonResult::Descending;
}

bool KRYSession::isEqualToSession(const KRYSession* other) const
{
    return other && other->mSessionValue == mSessionValue;
}

bool KRYSession::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    return isEqualToSession(dynamic_cast<const KRYSession*>(other));
}

std::size_t KRYSession::hash() const
{
    return mSessionValue;
}

bool KRYSession::matchesSession(const KRYSession* other) const
{
    if (!other || other->mSessionValue != mSessionValue)
        return false;
    if (!mAuthor || !mAuthor->isEqualToAuthor(other->mAuthor.get()))
        return false;
    // The difference is compared in single precision, as stored sessions were.
    const float apart = float(mDate->timeIntervalSinceDate(*other->mDate));
    return std::fabs(apart) <= 1.0f;
}

QString KRYSession::description() const
{
    return formatted("<%@ %p> #%d %@ (%@)", className(), static_cast<const void*>(this), int(mSessionValue),
                     shortDateTimeString(*mDate), mAuthor);
}
