#pragma once

#include "Comparison.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class CalendarDate;
class KRYChangeAuthorProtocol;

/// One editing session of one author in change-tracked text: a number (sessions count from 0,
/// each new one one above the previous), the author (retained) and the date the session began.
/// Immutable.
class KRYSession : public Object {
    TV_OBJECT(KRYSession)
public:
    /// A null date means now.
    static Ref<KRYSession> create(std::uint32_t sessionValue, Ref<KRYChangeAuthorProtocol> author,
                                  Ref<CalendarDate> date);
    /// Numbered one above the previous session, or 0 without one.
    static Ref<KRYSession> createWithPreviousSession(const KRYSession* previous, Ref<KRYChangeAuthorProtocol> author,
                                                     Ref<CalendarDate> date);

    std::uint32_t sessionValue() const { return mSessionValue; }
    KRYChangeAuthorProtocol* author() const { return mAuthor.get(); }
    CalendarDate* date() const { return mDate.get(); }

    /// Same for the receiver itself; descending for null or anything but a session; otherwise by
    /// number.
    ComparisonResult compare(const Object* other) const;
    /// Not null and the same number.
    bool isEqualToSession(const KRYSession* other) const;
    /// The same number, an equal author, and dates at most one second apart: the same session
    /// seen by another copy of the document.
    bool matchesSession(const KRYSession* other) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "<class address> #number date (author)".
    QString description() const override;

protected:
    KRYSession(std::uint32_t sessionValue, Ref<KRYChangeAuthorProtocol> author, Ref<CalendarDate> date);
    ~KRYSession() override;

private:
    std::uint32_t mSessionValue;
    Ref<KRYChangeAuthorProtocol> mAuthor;
    Ref<CalendarDate> mDate;
};
