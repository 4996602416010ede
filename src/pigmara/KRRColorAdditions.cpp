#include "KRRColorAdditions.h"

#include "KRRCanvas.h"
#include "KRRShadowUtility.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "BezierPathDrawing.h"
#include "Color.h"
#include "GraphicsColor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool krrColorIsInComponentSpace(const Color& color)
{
    switch (color.space()) {
    case Color::Space::CalibratedRGB:
    case Color::Space::DeviceRGB:
    case Color::Space::CalibratedWhite:
    case Color::Space::DeviceWhite:
    case Color::Space::DeviceCMYK:
        return true;
    default:
        return false;
    }
}

long krrColorEightBit(float component)
{
    return std::lround(component * 255.0f);
}

} // namespace

bool isEquivalent(const Color& self, const Object* other)
{
    const auto* color = dynamic_cast<const Color*>(other);
    if (!color)
        return false;
    if (!krrColorIsInComponentSpace(self) || !krrColorIsInComponentSpace(*color))
        return self.isEqual(color);
    Ref<Color> a = self.usingColorSpace(Color::Space::CalibratedRGB);
    Ref<Color> b = color->usingColorSpace(Color::Space::CalibratedRGB);
    if (!a || !b)
        return self.isEqual(color);
    return krrColorEightBit(a->redComponent()) == krrColorEightBit(b->redComponent())
        && krrColorEightBit(a->greenComponent()) == krrColorEightBit(b->greenComponent())
        && krrColorEightBit(a->blueComponent()) == krrColorEightBit(b->blueComponent())
        && krrColorEightBit(a->alphaComponent()) == krrColorEightBit(b->alphaComponent());
}

void paintRect(const Color& self, const Rect& rect)
{
    if (self.alphaComponent() == 0)
        return;
    KRRSetColor(self);
    fillRectInCurrentContext(rect);
}

void paintShape(const Color& self, KRRShape& shape)
{
    const KRRCanvas* canvas = shape.canvas();
    BezierPath* path = shape.transformedPath();
    if (!path)
        return;
    if (canvas && canvas->rendersBlackAndWhite()) {
        KRRSetColor(*Color::white());
        fillBezierPath(*path);
        return;
    }
    // A transparent fill may still matter on screen (a blend, a hit area) but never on paper.
    if (self.alphaComponent() == 0 && canvas && canvas->renderingDestination() == KRRRenderingDestinationNonScreen)
        return;
    KRRSetColor(self);
    fillBezierPath(*path);
}

Ref<Color> randomColor()
{
    const float red = float(random() % 1000) / 1000.0f;
    const float green = float(random() % 1000) / 1000.0f;
    const float blue = float(random() % 1000) / 1000.0f;
    return Color::calibratedRGB(red, green, blue, 1);
}

Ref<Color> grayscaleColor(const Color& self)
{
    Ref<Color> rgb = self.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return {};
    const float grey = float(0.3 * rgb->redComponent() + 0.59 * rgb->greenComponent() + 0.11 * rgb->blueComponent());
    return Color::calibratedWhite(grey, self.alphaComponent());
}

Ref<Color> invertedColor(const Color& self)
{
    Ref<Color> rgb = self.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return {};
    Ref<Color> inverted = Color::calibratedRGB(1 - rgb->redComponent(), 1 - rgb->greenComponent(),
                                               1 - rgb->blueComponent(), rgb->alphaComponent());
    return inverted->usingColorSpaceName(self.colorSpaceName());
}

float luminance(const Color& self)
{
    Ref<Color> rgb = self.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return 0;
    const float l = 0.2126f * rgb->redComponent() + 0.7152f * rgb->greenComponent() + 0.0722f * rgb->blueComponent();
    return std::clamp(l, 0.0f, 1.0f);
}

bool isOpaque(const Color& self)
{
    return self.alphaComponent() == 1.0f;
}

Ref<GraphicsColorSpace> KRRGenericCMYKColorSpace()
{
    Ref<GraphicsColorSpace> generic = GraphicsColorSpace::genericCMYK();
    if (KRRIsSubstitutingDeviceForGeneric())
        return GraphicsColorSpace::makeDeviceCMYK();
    return generic;
}

Ref<GraphicsColorSpace> KRRGenericGrayColorSpace()
{
    Ref<GraphicsColorSpace> generic = GraphicsColorSpace::genericGray();
    if (KRRIsSubstitutingDeviceForGeneric())
        return GraphicsColorSpace::makeDeviceGray();
    return generic;
}
