#include "ColorSpace.h"

#include "Format.h"

#include <QHash>

#include <lcms2.h>

#include <mutex>

TV_DEFINE_CLASS(ColorSpace, Object)

namespace {

ColorSpace::Model modelOf(cmsColorSpaceSignature signature)
{
    switch (signature) {
    case cmsSigGrayData: return ColorSpace::Model::Gray;
    case cmsSigRgbData: return ColorSpace::Model::RGB;
    case cmsSigCmykData: return ColorSpace::Model::CMYK;
    case cmsSigLabData: return ColorSpace::Model::Lab;
    default:
        break;
    }
    const auto value = std::uint32_t(signature);
    if ((value >= std::uint32_t(cmsSigMCH1Data) && value <= std::uint32_t(cmsSigMCHFData))
        || (value & 0x00FFFFFFu) == (std::uint32_t(cmsSig1colorData) & 0x00FFFFFFu))
        return ColorSpace::Model::DeviceN;
    return ColorSpace::Model::Unknown;
}

/// Colour management takes ink amounts (CMY, CMYK and the many-channel spaces) as percentages in
/// its floating-point formats; our components are fractions.
bool isInkSpace(cmsUInt32Number format)
{
    switch (T_COLORSPACE(format)) {
    case PT_CMY:
    case PT_CMYK:
    case PT_MCH5:
    case PT_MCH6:
    case PT_MCH7:
    case PT_MCH8:
    case PT_MCH9:
    case PT_MCH10:
    case PT_MCH11:
    case PT_MCH12:
    case PT_MCH13:
    case PT_MCH14:
    case PT_MCH15:
        return true;
    default:
        return false;
    }
}

/// Gray on the sRGB tone curve, the gray that calibrated and device white stand for here.
cmsHPROFILE createSRGBGrayProfile()
{
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    if (!curve)
        return nullptr;
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

struct ColorSpace::Private {
    /// A transform to one target, made on first use; a target that gives none is not tried again.
    struct Conversion {
        bool tried = false;
        cmsHTRANSFORM transform = nullptr;
    };

    cmsHPROFILE profile = nullptr;
    cmsUInt32Number inputFormat = 0;
    // Profiles read their tags lazily and transforms are made on first use: one conversion at a
    // time per space.
    std::mutex lock;
    Conversion toRGB;
    Conversion toGray;

    ~Private()
    {
        for (const Conversion* conversion : {&toRGB, &toGray}) {
            if (conversion->transform)
                cmsDeleteTransform(conversion->transform);
        }
        if (profile)
            cmsCloseProfile(profile);
    }

    cmsHTRANSFORM transform(Conversion& conversion, cmsHPROFILE (*target)(), cmsUInt32Number format)
    {
        if (!conversion.tried) {
            conversion.tried = true;
            if (cmsHPROFILE output = target()) {
                conversion.transform = cmsCreateTransform(profile, inputFormat, output, format,
                                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
                cmsCloseProfile(output);
            }
        }
        return conversion.transform;
    }

    bool convert(const float* components, int channels, Conversion& conversion, cmsHPROFILE (*target)(),
                 cmsUInt32Number format, float* out)
    {
        std::lock_guard guard(lock);
        cmsHTRANSFORM t = transform(conversion, target, format);
        if (!t)
            return false;
        float input[cmsMAXCHANNELS];
        const float scale = isInkSpace(inputFormat) ? 100.0f : 1.0f;
        for (int i = 0; i < channels; ++i)
            input[i] = components[i] * scale;
        cmsDoTransform(t, input, out, 1);
        return true;
    }
};

Ref<ColorSpace> ColorSpace::withICCProfileData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    auto d = std::make_unique<Private>();
    d->profile = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!d->profile)
        return nullptr;
    switch (cmsGetDeviceClass(d->profile)) {
    case cmsSigLinkClass:
    case cmsSigNamedColorClass:
        return nullptr;
    default:
        break;
    }
    const cmsColorSpaceSignature signature = cmsGetColorSpace(d->profile);
    const cmsInt32Number channels = cmsChannelsOfColorSpace(signature);
    if (channels <= 0 || channels > cmsMAXCHANNELS - 1)
        return nullptr;
    d->inputFormat = cmsFormatterForColorspaceOfProfile(d->profile, 4, TRUE);
    if (!d->inputFormat)
        return nullptr;
    return Ref<ColorSpace>::adopt(new ColorSpace(bytes, std::move(d), modelOf(signature), int(channels)));
}

ColorSpace::ColorSpace(const QByteArray& bytes, std::unique_ptr<Private> d, Model model, int channels)
    : m_bytes(bytes), d(std::move(d)), m_model(model), m_channels(channels)
{
}

ColorSpace::~ColorSpace() = default;

bool ColorSpace::convertToSRGB(const float* components, float rgb[3]) const
{
    return d->convert(components, m_channels, d->toRGB, cmsCreate_sRGBProfile, TYPE_RGB_FLT, rgb);
}

bool ColorSpace::convertToGray(const float* components, float* gray) const
{
    return d->convert(components, m_channels, d->toGray, createSRGBGrayProfile, TYPE_GRAY_FLT, gray);
}

bool ColorSpace::isEqual(const Object* other) const
{
    const auto* space = objectCast<const ColorSpace>(other);
    return space && (space == this || space->m_bytes == m_bytes);
}

std::size_t ColorSpace::hash() const
{
    return qHash(m_bytes);
}

QString ColorSpace::description() const
{
    return formatted("<ColorSpace %p: ICC profile of %d components, %d bytes>", static_cast<const void*>(this), m_channels, int(m_bytes.size()));
}
