#include "KRUDurationRangePickerCell.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "KRUBundle.h"
#include "KRUDurationFormatter.h"
#include "KRUImageAdditions.h"

#include "Control.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "Shadow.h"
#include "StringDrawing.h"
#include "View.h"

#include "Color.h"
#include "Font.h"

#include <cmath>

TV_DEFINE_CLASS(KRUDurationRangePickerCell, ActionCell)

const float KRUDurationRangePickerCapSize = 13.0f;
const int KRUDurationRangePickerLabelCount = 6;

namespace {

constexpr std::uint32_t kPickerPositions = 6;

Ref<Image> pickerImage(const char* name)
{
    return imageNamedInBundle(QString::fromLatin1(name), GetKRUBundle());
}

float pickerImageWidth(const Image* image)
{
    return image ? image->size().width : 0.0f;
}

float pickerImageHeight(const Image* image)
{
    return image ? image->size().height : 0.0f;
}

void pickerDrawImage(const Image* image, const Rect& rect)
{
    if (image && rect.size.width > 0 && rect.size.height > 0)
        drawImageInRect(*image, rect, Rect(), CompositingOperation::SourceOver, 1.0f);
}

} // namespace

Ref<KRUDurationRangePickerCell> KRUDurationRangePickerCell::create()
{
    return makeRef<KRUDurationRangePickerCell>();
}

KRUDurationRangePickerCell::KRUDurationRangePickerCell() = default;

KRUDurationRangePickerCell::KRUDurationRangePickerCell(const KRUDurationRangePickerCell& other)
    : ActionCell(other), mRange(other.mRange), mInteriorFrame(other.mInteriorFrame)
{
}

Ref<Object> KRUDurationRangePickerCell::copy() const
{
    return Ref<Object>::adopt(new KRUDurationRangePickerCell(*this));
}

const QStringList& KRUDurationRangePickerCell::labels()
{
    static const QStringList labels = [] {
        QStringList made;
        for (const char* key : {"Wk", "Day", "Hr", "Min", "Sec", "Ms"})
            made.append(formattersbundle::localizedString(QString::fromLatin1(key)));
        KRU_CASSERT(made.size() == KRUDurationRangePickerLabelCount, "Invalid label array");
        return made;
    }();
    return labels;
}

void KRUDurationRangePickerCell::setRangeValue(Range range)
{
    const Range old = mRange;
    mRange = range;
    if (!(old == range))
        sendActionToTarget();
    if (View* view = controlView())
        view->setNeedsDisplay(true);
}

unsigned KRUDurationRangePickerCell::durationUnits() const
{
    static constexpr unsigned units[kPickerPositions] = {KRUDurationUnitWeeks,   KRUDurationUnitDays,
                                                         KRUDurationUnitHours,   KRUDurationUnitMinutes,
                                                         KRUDurationUnitSeconds, KRUDurationUnitMilliseconds};
    unsigned result = 0;
    for (std::uint32_t position = 0; position < kPickerPositions; ++position) {
        // Unsigned on purpose: positions before the location wrap to large values.
        if (position - mRange.location < mRange.length)
            result |= units[position];
    }
    return result;
}

void KRUDurationRangePickerCell::setDurationUnits(unsigned units)
{
    const std::uint32_t first = locationForDurationUnit(KRUDurationFormatterMaxDurationUnitInUnits(units));
    const std::uint32_t last = locationForDurationUnit(KRUDurationFormatterMinDurationUnitInUnits(units));
    setRangeValue(Range::make(first, last - first + 1));
}

std::uint32_t KRUDurationRangePickerCell::locationForDurationUnit(unsigned unit) const
{
    switch (unit) {
    case KRUDurationUnitWeeks: return 0;
    case KRUDurationUnitDays: return 1;
    case KRUDurationUnitHours: return 2;
    case KRUDurationUnitMinutes: return 3;
    case KRUDurationUnitSeconds: return 4;
    case KRUDurationUnitMilliseconds: return 5;
    default:
        KRU_ASSERT(false, "Invalid duration unit!");
        return 0;
    }
}

void KRUDurationRangePickerCell::sendActionToTarget()
{
    if (!target() || action().isNull())
        return;
    if (auto* control = objectCast<Control>(controlView()))
        control->sendAction(action(), target());
}

float KRUDurationRangePickerCell::segmentWidth() const
{
    return (mInteriorFrame.size.width - KRUDurationRangePickerCapSize) / float(kPickerPositions);
}

void KRUDurationRangePickerCell::checkRange()
{
    KRU_ASSERT(mRange.end() <= kPickerPositions, "Bad range");
}

void KRUDurationRangePickerCell::setRangeStart(long start)
{
    const long end = long(mRange.end());
    long location = std::min(start, end - 1);
    location = std::max(location, 0L);
    setRangeValue(Range::make(std::uint32_t(location), std::uint32_t(end - location)));
    checkRange();
}

void KRUDurationRangePickerCell::setRangeEnd(long end)
{
    const long location = mRange.location;
    long newEnd = std::max(location + 1, end);
    newEnd = std::min(newEnd, long(kPickerPositions));
    setRangeValue(Range::make(std::uint32_t(location), std::uint32_t(newEnd - location)));
    checkRange();
}

void KRUDurationRangePickerCell::setRangeDelta(long delta)
{
    long location = long(mDragStartRange.location) + delta;
    location = std::max(location, 0L);
    location = std::min(location, long(kPickerPositions) - long(mRange.length));
    setRangeValue(Range::make(std::uint32_t(location), mRange.length));
    checkRange();
}

bool KRUDurationRangePickerCell::startTrackingAt(Point startPoint, View* controlView)
{
    if (!controlView || startPoint.y < controlView->bounds().size.height - 14.0f)
        return false;
    const float s = segmentWidth();
    const float startX = s * float(mRange.location) + KRUDurationRangePickerCapSize;
    const float endX = s * float(mRange.end()) + KRUDurationRangePickerCapSize;
    if (startPoint.x <= startX)
        mDragType = 1;
    else if (startPoint.x >= endX - KRUDurationRangePickerCapSize)
        mDragType = 2;
    else
        mDragType = 3;
    mDragStartRange = mRange;
    mDragStartPoint = startPoint;
    continueTracking(startPoint, startPoint, controlView);
    return true;
}

bool KRUDurationRangePickerCell::continueTracking(Point, Point currentPoint, View* controlView)
{
    const float s = segmentWidth();
    if (s <= 0)
        return true;
    switch (mDragType) {
    case 1:
        setRangeStart(std::lroundf(currentPoint.x / s));
        break;
    case 2:
        setRangeEnd(std::lroundf(currentPoint.x / s));
        break;
    case 3:
        setRangeDelta(std::lroundf((currentPoint.x - mDragStartPoint.x) / s));
        break;
    default:
        break;
    }
    if (controlView)
        controlView->setNeedsDisplay(true);
    return true;
}

void KRUDurationRangePickerCell::stopTracking(Point, Point, View* controlView, bool)
{
    mDragType = 0;
    if (controlView)
        controlView->setNeedsDisplay(true);
}

void KRUDurationRangePickerCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    const bool flipped = controlView ? controlView->isFlipped() : false;
    drawTrackWithFrame(Rect::makeXYWH(cellFrame.origin.x + 1, cellFrame.origin.y, cellFrame.size.width - 2,
                                      cellFrame.size.height),
                       flipped);
    drawInteriorWithFrame(cellFrame, controlView);
}

void KRUDurationRangePickerCell::drawTrackWithFrame(const Rect& frame, bool flipped)
{
    Ref<Image> track = pickerImage("timer-track-bg");
    const float height = pickerImageHeight(track.get());
    const float y = flipped ? frame.maxY() - height : frame.maxY() - 9.0f - height;
    pickerDrawImage(track.get(), Rect::makeXYWH(frame.origin.x, y, frame.size.width, height));
}

void KRUDurationRangePickerCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    mInteriorFrame = cellFrame;
    const bool flipped = controlView ? controlView->isFlipped() : false;
    drawSliderWithFrame(cellFrame, flipped);
    const float half = KRUDurationRangePickerCapSize / 2;
    drawLabelsWithFrame(Rect::makeXYWH(cellFrame.origin.x + half, cellFrame.size.height - 29.0f,
                                       cellFrame.size.width - KRUDurationRangePickerCapSize, 13.0f),
                        flipped);
}

void KRUDurationRangePickerCell::drawSliderWithFrame(const Rect& frame, bool flipped)
{
    const float s = segmentWidth();
    const float left = frame.origin.x + s * float(mRange.location);
    const float right = frame.origin.x + s * float(mRange.end()) + KRUDurationRangePickerCapSize;
    const Rect span = Rect::makeXYWH(left, frame.origin.y, right - left, frame.size.height);
    Ref<Image> leftCap = pickerImage(mDragType == 1 ? "timer-slider-cap-left-P" : "timer-slider-cap-left");
    Ref<Image> rightCap = pickerImage(mDragType == 2 ? "timer-slider-cap-right-P" : "timer-slider-cap-right");
    Ref<Image> center = pickerImage(mDragType == 3 ? "timer-slider-dimple-P" : "timer-slider-dimple");
    drawFivePartImageWithFrame(span, leftCap.get(), rightCap.get(), pickerImage("timer-slider-bg-left").get(),
                               pickerImage("timer-slider-bg-right").get(), center.get(), flipped);
}

void KRUDurationRangePickerCell::drawFivePartImageWithFrame(const Rect& frame, Image* leftCap, Image* rightCap,
                                                            Image* leftFill, Image* rightFill, Image* center, bool)
{
    KRU_ASSERT(pickerImageHeight(leftCap) == pickerImageHeight(rightCap), "Cap heights should match");
    const float leftWidth = pickerImageWidth(leftCap);
    const float rightWidth = pickerImageWidth(rightCap);
    const float centerWidth = pickerImageWidth(center);
    const float leftFillWidth = std::floor(frame.size.width / 2 - leftWidth - centerWidth / 2);
    const float x = frame.origin.x;
    const float y = frame.origin.y;
    const float height = frame.size.height;
    pickerDrawImage(leftCap, Rect::makeXYWH(x, y, leftWidth, height));
    pickerDrawImage(leftFill, Rect::makeXYWH(x + leftWidth, y, leftFillWidth, height));
    const float centerX = x + leftWidth + leftFillWidth;
    pickerDrawImage(center, Rect::makeXYWH(centerX, y, centerWidth, height));
    const float rightFillX = centerX + centerWidth;
    pickerDrawImage(rightFill, Rect::makeXYWH(rightFillX, y, frame.maxX() - rightWidth - rightFillX, height));
    pickerDrawImage(rightCap, Rect::makeXYWH(frame.maxX() - rightWidth, y, rightWidth, height));
}

void KRUDurationRangePickerCell::drawLabelsWithFrame(const Rect& frame, bool flipped)
{
    static const Ref<Font> font = Font::systemFont(11);
    static const Ref<Color> inside = Color::deviceRGB(0, 0, 0, 1);
    static const Ref<Color> outside = Color::deviceRGB(89 / 255.0f, 89 / 255.0f, 89 / 255.0f, 1);
    const float s = segmentWidth();
    const float y = flipped ? frame.maxY() : frame.maxY() - 13.0f;
    GraphicsContext* context = GraphicsContext::current();
    if (context)
        context->saveGState();
    Ref<Shadow> shadow = Shadow::make();
    shadow->setShadowOffset(Size{1, -1});
    shadow->setShadowBlurRadius(0);
    shadow->setShadowColor(Color::deviceWhite(1, 1));
    if (context)
        shadow->set();
    StringDrawingOptions options;
    options.horizontalAlignment = 0x0004; // centred
    const QStringList& texts = labels();
    for (int i = 0; i < texts.size(); ++i) {
        const Rect cell = Rect::makeXYWH(frame.origin.x + s * float(i), y, s, 13.0f);
        const bool inRange = mRange.contains(std::uint32_t(i));
        if (context)
            drawStringInRect(texts.at(i), cell, *font, inRange ? *inside : *outside, options);
    }
    if (context)
        context->restoreGState();
}
