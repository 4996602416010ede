#pragma once

class KRSStyle;
class KRSStyleChangeInfo;

/// What an object registered with `KRSStyle::addObserver` hears. A registered object that is not
/// a KRSStyleObserver hears nothing.
class KRSStyleObserver {
public:
    virtual ~KRSStyleObserver() = default;

    virtual void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) = 0;
    /// Whether `didReplaceStyle` is to be called at all.
    virtual bool answersDidReplaceStyle() const { return false; }
    /// The observed style was replaced by another (`KRSStyle::replaceWithStyle`).
    virtual void didReplaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle) {}
};
