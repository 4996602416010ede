#pragma once

/// What the save accessory view tells about its options; every call is optional.
class KRAppSaveAccessoryViewControllerDelegate {
public:
    /// The save-copy option really changed (after the protected-copy warning, when there was one).
    virtual void saveCopyAsReallyDidChange() {}

protected:
    ~KRAppSaveAccessoryViewControllerDelegate() = default;
};
