#pragma once

#include "Object.h"

/// A span of time in seconds, as a value among objects.
class KRUDuration : public Object {
    TV_OBJECT(KRUDuration)
public:
    static Ref<KRUDuration> durationWithTimeInterval(double seconds);

    double timeInterval() const { return mTimeInterval; }

    /// Another duration of exactly the same seconds.
    bool isEqual(const Object* other) const override;
    /// The seconds truncated toward zero, as an unsigned 32-bit number; 0 for spans beyond a
    /// 64-bit integer, infinities and not a number.
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;

protected:
    explicit KRUDuration(double seconds) : mTimeInterval(seconds) {}

private:
    double mTimeInterval;
protected:
    ~KRUDuration() override = default;
};
