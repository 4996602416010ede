#pragma once

#include "Object.h"

/// The switches with which the program adjusts media drawables: whether the picture of a movie
/// without pictures may be replaced, whether new movies show their controller, whether that
/// default overrides what a document says, and whether read movies may start by themselves. The
/// program sets them once while it launches.
class KRDDrawableConfiguration : public Object {
    TV_OBJECT(KRDDrawableConfiguration)
public:
    static KRDDrawableConfiguration& sharedDrawableConfiguration();

    bool audioOnlyImageIsReplaceable() const noexcept { return mAudioOnlyImageIsReplaceable; }
    void setAudioOnlyImageIsReplaceable(bool value) noexcept { mAudioOnlyImageIsReplaceable = value; }
    bool showMovieControllerDefault() const noexcept { return mShowMovieControllerDefault; }
    void setShowMovieControllerDefault(bool value) noexcept { mShowMovieControllerDefault = value; }
    bool alwaysUseShowMovieControllerDefault() const noexcept { return mAlwaysUseShowMovieControllerDefault; }
    void setAlwaysUseShowMovieControllerDefault(bool value) noexcept { mAlwaysUseShowMovieControllerDefault = value; }
    bool disableMovieAutoPlay() const noexcept { return mDisableMovieAutoPlay; }
    void setDisableMovieAutoPlay(bool value) noexcept { mDisableMovieAutoPlay = value; }

protected:
    KRDDrawableConfiguration() = default;
    ~KRDDrawableConfiguration() override = default;

private:
    bool mAudioOnlyImageIsReplaceable = false;
    bool mShowMovieControllerDefault = false;
    bool mAlwaysUseShowMovieControllerDefault = true;
    bool mDisableMovieAutoPlay = true;
};
