#pragma once

class KRDDrawableInfo;

/// Lays one drawable out for the hosts that paginate drawables.
class KRDDrawableLayoutManager {
public:
    virtual ~KRDDrawableLayoutManager() = default;

    /// The drawable laid out; not owned (the drawable owns its layout manager).
    virtual KRDDrawableInfo* drawableInfo() const = 0;
    virtual void setDrawableInfo(KRDDrawableInfo* drawable) = 0;
};
