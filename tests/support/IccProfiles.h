#pragma once

// ICC profiles made in memory by Little CMS, for tests of colours in profile spaces. Header-only:
// the test executables that include it link lcms2 themselves.

#include <QByteArray>

#include <lcms2.h>

namespace testsupport {

/// The profile's bytes; empty when it cannot be saved. Closes the profile.
inline QByteArray savedProfile(cmsHPROFILE profile)
{
    QByteArray bytes;
    if (!profile)
        return bytes;
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

inline QByteArray sRGBProfile()
{
    return savedProfile(cmsCreate_sRGBProfile());
}

/// sRGB's primaries and white with linear tone curves: a made-up RGB space whose 0.5 is sRGB's
/// 0.735.
inline QByteArray linearRGBProfile()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return savedProfile(profile);
}

/// Gray with a gamma of 2.2 on D50.
inline QByteArray grayProfile()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return savedProfile(profile);
}

inline QByteArray labProfile()
{
    return savedProfile(cmsCreateLab4Profile(nullptr));
}

} // namespace testsupport
