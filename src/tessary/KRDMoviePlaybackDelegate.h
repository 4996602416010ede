#pragma once

#include "MovieTime.h"

/// What plays a movie media on an interactive canvas (its view), and to which the media passes
/// playback commands; times are the movie's.
class KRDMoviePlaybackDelegate {
public:
    virtual ~KRDMoviePlaybackDelegate() = default;

    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void gotoBeginning() = 0;
    virtual void gotoEnd() = 0;
    virtual MovieTime time() const = 0;
    virtual void setTime(MovieTime time) = 0;
    virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
};
