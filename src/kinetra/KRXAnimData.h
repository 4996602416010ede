#pragma once

#include "Object.h"

#include <QString>

class Dictionary;

/// A table of sampled property values: each property names an array of numbers sampled at equal
/// steps over the time 0 to 1, and the key "numberOfDataPoints" holds the number of samples.
class KRXAnimData : public Object {
    TV_OBJECT(KRXAnimData)
public:
    static Ref<KRXAnimData> createWithDictionary(Ref<Dictionary> dictionary);
    /// Null when the file holds no property-list dictionary.
    static Ref<KRXAnimData> createWithFile(const QString& path);

    /// Linear between the samples around t·(samples − 1); the last sample at t = 1. A property
    /// without an array answers 0; a time outside 0 … 1 raises the array's range exception.
    double valueForProperty(const QString& property, double time) const;
    int numberOfDataPoints() const noexcept { return _numDataPoints + 1; }

private:
    explicit KRXAnimData(Ref<Dictionary> dictionary);

    int _numDataPoints = -1;
    Ref<Dictionary> _channels;

protected:
    ~KRXAnimData() override = default;
};
