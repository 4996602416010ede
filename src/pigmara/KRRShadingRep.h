#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QImage>

#include <cstdint>
#include <vector>

class KRRGradient;

/// The bitmap picture of a gradient, drawn where the platform's shadings do not serve: a
/// horizontal ramp of 512 × 128 pixels for a linear gradient (fraction x / 512 in column x), a
/// disc of 512 × 512 for a radial one (the first colour at the centre, the last beyond the
/// inscribed circle). It is built at 16 bits a channel and reduced to 8 by error diffusion, so
/// that slow ramps show no bands. The alpha channel is kept (not premultiplied) only when the
/// gradient has transparency.
///
/// Pictures are shared through `KRRShadingRepCache`: `shadingWithGradient` answers a picture that
/// belongs to the cache, which the caller draws at once without keeping it.
class KRRShadingRep : public Object {
    TV_OBJECT(KRRShadingRep)
public:
    /// A rep without a picture, of a new linear white-to-black gradient.
    static Ref<KRRShadingRep> make();
    /// The cached rep of a gradient equal to this one (ignoring a transform gradient's points), or
    /// a new one, built and cached.
    static KRRShadingRep* shadingWithGradient(const KRRGradient* gradient);

    KRRGradient* gradient() const noexcept { return m_gradient.get(); }
    /// Keeps a copy, so that a change made to the caller's gradient afterwards cannot leave the
    /// cache with a picture that no longer matches its gradient.
    void setGradient(const KRRGradient* gradient);
    /// Builds the picture once; nothing when it exists.
    void update();
    /// Null before `update`.
    const QImage& imageRef() const noexcept { return m_image; }
    Size imageSize() const noexcept { return m_imageSize; }
    /// The 8-bit picture: alpha, red, green, blue a pixel, 4 × width bytes a row.
    const std::vector<std::uint8_t>& data() const noexcept { return m_data; }

    /// Floyd–Steinberg error diffusion of a 16-bit picture (four channels a pixel, rows in memory
    /// order) into an 8-bit one: each value's top byte is the output, and the rest goes 7/16 to
    /// the right, 3/16 below left, 5/16 below and what remains below right, each part truncated
    /// and every sum capped at 65535. The 16-bit picture is changed on the way.
    static void errorDither(std::vector<std::uint16_t>& big, std::vector<std::uint8_t>& out, int width, int height);

protected:
    KRRShadingRep();
    ~KRRShadingRep() override;

private:
    void buildLinearBitmapRepresentation64(std::vector<std::uint16_t>& big);
    void buildRadialBitmapRepresentation64(std::vector<std::uint16_t>& big);
    void makeImage();

    Ref<KRRGradient> m_gradient;
    std::vector<std::uint8_t> m_data;
    QImage m_image;
    Size m_imageSize;
};
