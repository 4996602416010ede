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

/// A made-up CMYK space in which only black darkens: lightness falls evenly from 100 at no black
/// to 0 at full black, and cyan, magenta and yellow change nothing.
inline QByteArray blackOnlyCMYKProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return {};
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // Two grid points per ink; the last ink (black) varies fastest. Lab in 16-bit v4 encoding.
    cmsUInt16Number table[16 * 3];
    for (int node = 0; node < 16; ++node) {
        const bool black = node & 1;
        table[node * 3] = black ? 0 : 0xFFFF;
        table[node * 3 + 1] = 0x8080;
        table[node * 3 + 2] = 0x8080;
    }
    // The stored form wants curves on both sides of the table: identity ones.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    bool ok = pipeline
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr))
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table))
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    ok = ok && cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    if (pipeline)
        cmsPipelineFree(pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    if (!ok) {
        cmsCloseProfile(profile);
        return {};
    }
    return savedProfile(profile);
}

inline QByteArray labProfile()
{
    return savedProfile(cmsCreateLab4Profile(nullptr));
}

} // namespace testsupport
