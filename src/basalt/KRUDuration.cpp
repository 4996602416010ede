#include "KRUDuration.h"

#include <cmath>
#include <cstdint>

TV_DEFINE_CLASS(KRUDuration, Object)

Ref<KRUDuration> KRUDuration::durationWithTimeInterval(double seconds)
{
    return Ref<KRUDuration>::adopt(new KRUDuration(seconds));
}

bool KRUDuration::isEqual(const Object* other) const
{
    const auto* duration = dynamic_cast<const KRUDuration*>(other);
    return duration && duration->mTimeInterval == mTimeInterval;
}

std::size_t KRUDuration::hash() const
{
    // Through a signed 64-bit integer, so that negative spans wrap instead of being undefined.
    // Spans no such integer holds (and not a number) hash as zero: converting them is undefined.
    if (!(std::fabs(mTimeInterval) < 9.2e18))
        return 0;
    return std::uint32_t(std::int64_t(mTimeInterval));
}

QString KRUDuration::description() const
{
    return QString::number(mTimeInterval, 'g', 17);
}

Ref<Object> KRUDuration::copy() const
{
    return durationWithTimeInterval(mTimeInterval);
}
