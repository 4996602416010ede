#pragma once

#include "Number.h"
#include "Object.h"

/// A stand-in on the message context's object stack for an object that does not exist yet. Its
/// key (a number from a process-wide counter) is what warnings record until the placeholder is
/// resolved.
class QPMessagePlaceholderInfo : public Object {
    TV_OBJECT(QPMessagePlaceholderInfo)
public:
    /// A new placeholder with the next key, not in use.
    static Ref<QPMessagePlaceholderInfo> create();

    const Ref<Number>& key() const noexcept { return mKey; }
    /// Whether a warning was recorded against this placeholder.
    bool isInUse() const noexcept { return mInUse; }
    void setInUse(bool inUse) noexcept { mInUse = inUse; }

protected:
    QPMessagePlaceholderInfo();

private:
    Ref<Number> mKey;
    bool mInUse = false;

protected:
    ~QPMessagePlaceholderInfo() override = default;
};
