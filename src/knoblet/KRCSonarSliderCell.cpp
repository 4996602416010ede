#include "KRCSonarSliderCell.h"

#include "Bundle.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRCScaledWidget.h"
#include "KRUImageAdditions.h"

TV_DEFINE_CLASS(KRCSonarSliderCell, SliderCell)

namespace {

struct SonarSliderPictures {
    Ref<Image> knobNormal, knobHighlighted, knobDisabled;
    Ref<Image> trackLeft, trackFill, trackRight;
};

const SonarSliderPictures& sonarSliderPictures()
{
    static const SonarSliderPictures* pictures = [] {
        auto* set = new SonarSliderPictures;
        const Ref<Bundle> bundle = Bundle::forClass(KRCSonarSliderCell::staticClass());
        const auto load = [&](const char* name) { return imageNamedInBundle(QString::fromLatin1(name), bundle.get()); };
        set->knobNormal = load("Slider-Knob-N");
        set->knobHighlighted = load("Slider-Knob-H");
        set->knobDisabled = load("Slider-Knob-D");
        set->trackLeft = load("Slider-Track-LeftCap");
        set->trackFill = load("Slider-Track-Fill");
        set->trackRight = load("Slider-Track-RightCap");
        for (Image* piece : {set->trackLeft.get(), set->trackFill.get(), set->trackRight.get()})
            if (piece)
                piece->setFlipped(true);
        return set;
    }();
    return *pictures;
}

} // namespace

KRCSonarSliderCell::KRCSonarSliderCell()
{
    sonarSliderPictures();
}

Ref<KRCSonarSliderCell> KRCSonarSliderCell::create()
{
    return Ref<KRCSonarSliderCell>::adopt(new KRCSonarSliderCell());
}

Ref<Object> KRCSonarSliderCell::copy() const
{
    return Ref<KRCSonarSliderCell>::adopt(new KRCSonarSliderCell(*this));
}

Rect KRCSonarSliderCell::trackRectForBar(const Rect& bar)
{
    return Rect::makeXYWH(bar.origin.x, bar.origin.y, bar.size.width, kSonarBarTrackThickeness);
}

Image* KRCSonarSliderCell::knobImage() const
{
    const SonarSliderPictures& pictures = sonarSliderPictures();
    if (!isEnabled() && pictures.knobDisabled)
        return pictures.knobDisabled.get();
    return (isHighlighted() ? pictures.knobHighlighted : pictures.knobNormal).get();
}

void KRCSonarSliderCell::drawBarInside(const Rect& rect, bool)
{
    const SonarSliderPictures& pictures = sonarSliderPictures();
    KRCScaledWidget::drawHorizontal(trackRectForBar(rect), pictures.trackLeft.get(), pictures.trackFill.get(),
                                    pictures.trackRight.get(), nullptr, CompositingOperation::SourceOver, 1, true);
}

void KRCSonarSliderCell::drawKnob(const Rect& knobRect)
{
    Image* knob = knobImage();
    if (!knob)
        return;
    // Always covering the knob rectangle from its bottom-left corner on screen.
    const Point at = GraphicsContext::currentIsFlipped()
        ? Point{knobRect.origin.x, knobRect.origin.y + knobRect.size.height}
        : knobRect.origin;
    compositeImageToPoint(*knob, at, {}, CompositingOperation::SourceOver, 1);
}
