#include "KRXAnimData.h"

#include "Array.h"
#include "Dictionary.h"
#include "Number.h"
#include "PropertyList.h"

#include <cmath>

TV_DEFINE_CLASS(KRXAnimData, Object)

KRXAnimData::KRXAnimData(Ref<Dictionary> dictionary) : _channels(std::move(dictionary))
{
    if (!_channels)
        return;
    auto* count = objectCast<Number>(_channels->objectForKey(QStringLiteral("numberOfDataPoints")).get());
    _numDataPoints = (count ? count->intValue() : 0) - 1;
}

Ref<KRXAnimData> KRXAnimData::createWithDictionary(Ref<Dictionary> dictionary)
{
    return Ref<KRXAnimData>::adopt(new KRXAnimData(std::move(dictionary)));
}

Ref<KRXAnimData> KRXAnimData::createWithFile(const QString& path)
{
    Ref<Dictionary> dictionary = objectCast<Dictionary>(PropertyList::readFile(path));
    if (!dictionary)
        return nullptr;
    return createWithDictionary(dictionary);
}

double KRXAnimData::valueForProperty(const QString& property, double time) const
{
    auto* samples = _channels ? objectCast<Array>(_channels->objectForKey(property).get()) : nullptr;
    if (!samples)
        return 0;
    const double x = double(_numDataPoints) * time;
    const int i = int(std::floor(x));
    const double f = x - i;
    auto sample = [&](int index) {
        // Negative indices wrap to huge ones, which the array refuses as it refuses any index past its end.
        auto* number = objectCast<Number>(samples->objectAtIndex(std::size_t(index)).get());
        return number ? number->doubleValue() : 0.0;
    };
    if (i >= _numDataPoints)
        return sample(i);
    return (1 - f) * sample(i) + f * sample(i + 1);
}
