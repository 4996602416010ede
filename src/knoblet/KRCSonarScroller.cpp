#include "KRCSonarScroller.h"

#include "Bundle.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRCScaledWidget.h"
#include "KRUImageAdditions.h"
#include "Window.h"

TV_DEFINE_CLASS(KRCSonarScroller, Scroller)

namespace {

enum SonarColumn { SonarNormal = 0, SonarPressed = 1, SonarInactive = 2 };

enum SonarRole {
    SonarUpBoth, SonarDownBoth, SonarUpPair, SonarDownPair, SonarLeftBoth, SonarRightBoth, SonarLeftPair, SonarRightPair,
    SonarArrowRoles
};

enum SonarKnobRole { SonarTopCap, SonarVerticalFill, SonarBottomCap, SonarLeftCap, SonarHorizontalFill, SonarRightCap, SonarKnobRoles };

struct SonarScrollerPictures {
    Ref<Image> arrows[SonarArrowRoles][3];
    Ref<Image> noArrowT, noArrowL;
    Ref<Image> knob[SonarKnobRoles][2]; // normal, inactive window
    Ref<Image> trackVertical, trackHorizontal;
};

// The class's forty pictures, loaded once and set to draw in the flipped scroller.
const SonarScrollerPictures& sonarScrollerPictures()
{
    static const SonarScrollerPictures* pictures = [] {
        auto* set = new SonarScrollerPictures;
        const Ref<Bundle> bundle = Bundle::forClass(KRCSonarScroller::staticClass());
        const auto load = [&](const QString& name) {
            Ref<Image> image = imageNamedInBundle(name, bundle.get());
            if (image)
                image->setFlipped(true);
            return image;
        };
        const char* arrowNames[SonarArrowRoles] = {"TT", "BB", "TB", "BB2", "LL", "RR", "LR", "RR2"};
        const char* columns[3] = {"-N", "-P", "-D"};
        for (int role = 0; role < SonarArrowRoles; ++role)
            for (int column = 0; column < 3; ++column)
                set->arrows[role][column] = load(QStringLiteral("ScrollBar_Arrow_%1%2").arg(QLatin1String(arrowNames[role]),
                                                                                               QLatin1String(columns[column])));
        set->noArrowT = load(QStringLiteral("ScrollBar_noArrow_T"));
        set->noArrowL = load(QStringLiteral("ScrollBar_noArrow_L"));
        const char* knobNames[SonarKnobRoles] = {"Scroller-topCap", "Scroller_Vertical-fill", "Scroller-bottomCap",
                                                 "Scroller-leftCap", "Scroller-fill", "Scroller-rightCap"};
        for (int role = 0; role < SonarKnobRoles; ++role) {
            set->knob[role][0] = load(QString::fromLatin1(knobNames[role]) + QStringLiteral("-N"));
            set->knob[role][1] = load(QString::fromLatin1(knobNames[role]) + QStringLiteral("-D"));
        }
        set->trackVertical = load(QStringLiteral("ScrollerTrack_Vertical-fill"));
        set->trackHorizontal = load(QStringLiteral("ScrollerTrack_fil"));
        return set;
    }();
    return *pictures;
}

Size sonarSize(const Image* image)
{
    return image ? image->size() : Size{0, 0};
}

Rect sonarWhole(const Image* image)
{
    return Rect{Point{0, 0}, sonarSize(image)};
}

} // namespace

KRCSonarScroller::KRCSonarScroller(const Rect& frame)
    : Scroller(frame)
{
    sonarScrollerPictures();
    setEnabled(true);
}

Ref<KRCSonarScroller> KRCSonarScroller::create(const Rect& frame)
{
    return Ref<KRCSonarScroller>::adopt(new KRCSonarScroller(frame));
}

bool KRCSonarScroller::isVerticalScroller() const
{
    return bounds().size.height > bounds().size.width;
}

bool KRCSonarScroller::drawsInactive() const
{
    Window* window = this->window();
    return !window || !window->isMainWindow();
}

std::vector<KRCSonarScroller::Piece> KRCSonarScroller::arrowPieces(ScrollerArrow arrow, int highlightPart) const
{
    const SonarScrollerPictures& pictures = sonarScrollerPictures();
    const bool inactive = drawsInactive();
    const bool together = arrowsPlacedTogether();
    const bool increment = arrow == ScrollerArrow::IncrementArrow;
    const Rect a = rectForPart(increment ? ScrollerPart::IncrementLine : ScrollerPart::DecrementLine);
    std::vector<Piece> pieces;
    if (a.isEmpty())
        return pieces;
    const auto pick = [&](int role, bool pressed) {
        return pictures.arrows[role][inactive ? SonarInactive : pressed ? SonarPressed : SonarNormal].get();
    };
    const bool vertical = isVerticalScroller();
    if (together) {
        if (!increment)
            return pieces; // the increment arrow draws the whole end group
        const Rect e = rectForPart(ScrollerPart::DecrementLine);
        if (vertical) {
            // The cap fills the arrow area at the far top of the scroller.
            pieces.push_back({pictures.noArrowT.get(), Rect::makeXYWH(e.origin.x, bounds().origin.y, e.size.width, e.size.height)});
            Image* down = pick(SonarDownPair, highlightPart == 0);
            Image* up = pick(SonarUpPair, highlightPart == 1);
            const float dh = sonarSize(down).height;
            const float uh = sonarSize(up).height;
            pieces.push_back({down, Rect::makeXYWH(a.origin.x, a.origin.y + a.size.height - dh, a.size.width, dh)});
            pieces.push_back({up, Rect::makeXYWH(a.origin.x, a.origin.y + a.size.height - dh - uh, a.size.width, uh)});
        } else {
            pieces.push_back({pictures.noArrowL.get(), Rect::makeXYWH(bounds().origin.x, e.origin.y, e.size.width, e.size.height)});
            Image* right = pick(SonarRightPair, highlightPart == 0);
            Image* left = pick(SonarLeftPair, highlightPart == 1);
            const float rw = sonarSize(right).width;
            const float lw = sonarSize(left).width;
            pieces.push_back({right, Rect::makeXYWH(a.origin.x + a.size.width - rw, a.origin.y, rw, a.size.height)});
            pieces.push_back({left, Rect::makeXYWH(a.origin.x + a.size.width - rw - lw, a.origin.y, lw, a.size.height)});
        }
        return pieces;
    }
    const bool pressed = highlightPart != -1;
    if (vertical) {
        if (increment) {
            Image* down = pick(SonarDownBoth, pressed);
            const float h = sonarSize(down).height;
            pieces.push_back({down, Rect::makeXYWH(a.origin.x, a.origin.y + a.size.height - h, a.size.width, h)});
        } else {
            Image* up = pick(SonarUpBoth, pressed);
            pieces.push_back({up, Rect::makeXYWH(a.origin.x, a.origin.y, a.size.width, sonarSize(up).height)});
        }
    } else {
        if (increment) {
            Image* right = pick(SonarRightBoth, pressed);
            const float w = sonarSize(right).width;
            pieces.push_back({right, Rect::makeXYWH(a.origin.x + a.size.width - w, a.origin.y, w, a.size.height)});
        } else {
            Image* left = pick(SonarLeftBoth, pressed);
            pieces.push_back({left, Rect::makeXYWH(a.origin.x, a.origin.y, sonarSize(left).width, a.size.height)});
        }
    }
    return pieces;
}

void KRCSonarScroller::drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart)
{
    for (const Piece& piece : arrowPieces(arrow, highlightPart))
        if (piece.image)
            drawImageInRect(*piece.image, piece.rect, sonarWhole(piece.image), CompositingOperation::Copy, 1);
}

void KRCSonarScroller::drawKnobSlotInRect(const Rect& slotRect, bool)
{
    const SonarScrollerPictures& pictures = sonarScrollerPictures();
    const bool vertical = isVerticalScroller();
    Image* track = (vertical ? pictures.trackVertical : pictures.trackHorizontal).get();
    KRCScaledWidget::drawImage(track, slotRect, sonarWhole(track), CompositingOperation::SourceOver, 1, true, vertical);
    // The arrows go over the slot's ends; the toolkit draws them again after the slot, pressed as
    // they are, so this pass shows them unpressed.
    drawArrowHighlightPart(ScrollerArrow::IncrementArrow, -1);
}

Rect KRCSonarScroller::knobDrawingRect() const
{
    Rect k = rectForPart(ScrollerPart::Knob);
    if (k.isEmpty())
        return Rect::zero();
    const SonarScrollerPictures& pictures = sonarScrollerPictures();
    const int column = drawsInactive() ? 1 : 0;
    if (isVerticalScroller()) {
        const float capWidth = sonarSize(pictures.knob[SonarTopCap][column].get()).width;
        k.origin.x += (k.size.width - capWidth) / 2;
        k.size.width = capWidth;
    } else {
        const float capHeight = sonarSize(pictures.knob[SonarLeftCap][column].get()).height;
        k.origin.y += (k.size.height - capHeight) / 2;
        k.size.height = capHeight;
    }
    return k;
}

void KRCSonarScroller::drawKnob()
{
    const Rect k = knobDrawingRect();
    if (k.isEmpty())
        return;
    const SonarScrollerPictures& pictures = sonarScrollerPictures();
    const int c = drawsInactive() ? 1 : 0;
    if (isVerticalScroller())
        KRCScaledWidget::drawVertical(k, pictures.knob[SonarTopCap][c].get(), pictures.knob[SonarVerticalFill][c].get(),
                                      pictures.knob[SonarBottomCap][c].get(), nullptr, CompositingOperation::SourceOver, 1, false);
    else
        KRCScaledWidget::drawHorizontal(k, pictures.knob[SonarLeftCap][c].get(), pictures.knob[SonarHorizontalFill][c].get(),
                                        pictures.knob[SonarRightCap][c].get(), nullptr, CompositingOperation::SourceOver, 1, false);
}
