#include "HUDView.h"

#include "Application.h"
#include "BezierPath.h"
#include "Button.h"
#include "Color.h"
#include "Event.h"
#include "Font.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "KRControlBundle.h"
#include "KRUImageAdditions.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "Shadow.h"
#include "String.h"
#include "StringDrawing.h"
#include "UserDefaults.h"
#include "Window.h"

#include <cmath>

TV_DEFINE_CLASS(HUDView, View)

namespace {

constexpr float kHUDDialogueHeight = 24.7f;

// The panel outline with the HUD's rounded corners: corner size 6, control points 3 from it.
void hudViewAddTopCorners(BezierPath& path, float bw, float bh)
{
    path.lineToPoint(Point{0, bh - HUDView::kBevelSize});
    path.curveToPoint(Point{HUDView::kBevelSize, bh}, Point{0, bh - HUDView::kHalfBevelSize},
                      Point{HUDView::kHalfBevelSize, bh});
    path.lineToPoint(Point{bw - HUDView::kBevelSize, bh});
    path.curveToPoint(Point{bw, bh - HUDView::kBevelSize}, Point{bw - HUDView::kHalfBevelSize, bh},
                      Point{bw, bh - HUDView::kHalfBevelSize});
}

void hudViewAddBottomCorners(BezierPath& path, float bw, float top)
{
    path.moveToPoint(Point{HUDView::kBevelSize, 0});
    path.curveToPoint(Point{0, HUDView::kBevelSize}, Point{HUDView::kHalfBevelSize, 0}, Point{0, HUDView::kHalfBevelSize});
    path.lineToPoint(Point{0, top});
    path.lineToPoint(Point{bw, top});
    path.lineToPoint(Point{bw, HUDView::kBevelSize});
    path.curveToPoint(Point{bw - HUDView::kBevelSize, 0}, Point{bw, HUDView::kHalfBevelSize},
                      Point{bw - HUDView::kHalfBevelSize, 0});
    path.closePath();
}

float hudViewImageWidth(const Button* button)
{
    const Image* image = button ? button->image() : nullptr;
    return image ? image->size().width : 0;
}

} // namespace

HUDView::HUDView(const Rect& frame, Object* delegate, bool showMenu)
    : View(frame)
    , m_delegate(delegate)
{
    m_defaultsObservation = NotificationCenter::defaultCenter().addObserver(
        UserDefaults::DidChangeNotification, nullptr, [this](Notification&) { defaultsChanged(); });

    const float x = frame.origin.x;
    const float y = frame.origin.y;
    const float w = frame.size.width;
    const float h = frame.size.height;
    const bool dialogue = h < kDialogueHeightLimit;

    m_closeButton = makeTitleButton(QStringLiteral("hud_titlebar-close"), QStringLiteral("close"));
    {
        const Size a = m_closeButton->image() ? m_closeButton->image()->size() : Size{0, 0};
        m_closeButton->setFrame(Rect::makeXYWH(x + kTitleButtonGap, dialogue ? (h - a.height) / 2 : y + h - a.height - kTopMargin,
                                               a.width, a.height));
    }
    connectButton(m_closeButton.get(), "closeHUD:");
    addSubview(m_closeButton.get());

    m_iButton = makeTitleButton(QStringLiteral("hud_titlebar-i"), QStringLiteral("information"));
    {
        const Size a = m_iButton->image() ? m_iButton->image()->size() : Size{0, 0};
        m_iButton->setFrame(Rect::makeXYWH(x + w - kTitleButtonGap - m_iButton->frame().size.width,
                                           dialogue ? (h - a.height) / 2 : y + h - a.height - kTopMargin, a.width, a.height));
    }
    connectButton(m_iButton.get(), "handleIButtonInHUD:");
    addSubview(m_iButton.get());
    m_iButton->setHidden(true);

    if (showMenu) {
        m_menuButton = makeTitleButton(QStringLiteral("hud_titlebar-menu"), QStringLiteral("menu"));
        const Size a = m_menuButton->image() ? m_menuButton->image()->size() : Size{0, 0};
        m_menuButton->setFrame(Rect::makeXYWH(w - kTitleButtonGap - a.width, h - a.height - kTopMargin, a.width, a.height));
        connectButton(m_menuButton.get(), "toggleHUDMenu:");
        addSubview(m_menuButton.get());
    }
}

HUDView::~HUDView() = default;

Ref<HUDView> HUDView::create(const Rect& frame, Object* delegate, bool showMenu)
{
    return Ref<HUDView>::adopt(new HUDView(frame, delegate, showMenu));
}

Ref<HUDView> HUDView::createDialogue(Point origin, float width, Object* delegate)
{
    return create(Rect::makeXYWH(origin.x, origin.y, width, kHUDDialogueHeight), delegate, false);
}

Ref<Font> HUDView::titleFont()
{
    return Font::systemFont(kTitleFontSize);
}

Ref<Button> HUDView::makeTitleButton(const QString& imageName, const QString& accessibilityKey)
{
    Ref<Button> button = Button::create(Rect::zero());
    button->setButtonType(ButtonType::MomentaryChange);
    button->setBordered(false);
    if (Ref<Image> image = imageNamedInBundle(imageName, KRControlBundle()))
        button->setImage(image.get());
    if (Cell* cell = button->cell())
        cell->accessibilitySetOverrideValue(String::make(KRCLocalizedString(accessibilityKey)).get(),
                                            AccessibilityAttribute::Description);
    return button;
}

void HUDView::connectButton(Button* button, const char* action)
{
    Ref<Object> delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(Selector(action))) {
        button->setAction(Selector(action));
        button->setTarget(delegate.get());
    } else {
        button->setAction(Selector());
        button->setTarget(nullptr);
    }
}

Object* HUDView::delegate() const
{
    return m_delegate.lock().get();
}

void HUDView::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
    connectButton(m_closeButton.get(), "closeHUD:");
    connectButton(m_iButton.get(), "handleIButtonInHUD:");
    setHasIButton(delegate && delegate->respondsToSelector(Selector("handleIButtonInHUD:")));
}

void HUDView::setHasDismissButton(bool flag)
{
    m_hasDismissButton = flag;
    m_closeButton->setHidden(!flag);
}

void HUDView::setHasIButton(bool flag)
{
    m_hasIButton = flag;
    m_iButton->setHidden(!flag);
}

bool HUDView::isDialogue() const
{
    return frame().size.height < kDialogueHeightLimit;
}

void HUDView::resizeWindowWidth(float width)
{
    Window* window = this->window();
    if (!window)
        return;
    Rect f = window->frame();
    f.origin.x -= (width - f.size.width) / 2;
    f.size.width = width;
    window->setFrame(f, false);
}

void HUDView::setTitle(const QString& title)
{
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    const Ref<Font> font = titleFont();
    const Size boundsSize = bounds().size;
    const float closeWidth = hudViewImageWidth(m_closeButton.get());
    if (!m_resizesToTitle) {
        const float widthOfW = sizeOfStringInFont(QStringLiteral("W"), *font).width;
        const float room = boundsSize.width - (closeWidth + 2 * kTitleButtonGap);
        const int n = widthOfW > 0 ? std::max(0, int(std::floor(room / widthOfW))) : 0;
        if (m_title.size() > n)
            m_title = m_title.left(n) + QStringLiteral("...");
    }
    m_titleSize = sizeOfStringInFont(m_title, *font);
    const float tw = m_titleSize.width;
    const float th = m_titleSize.height;
    if (m_resizesToTitle) {
        const float need = tw + closeWidth + 2 * kTitleButtonGap;
        if (need > boundsSize.width)
            resizeWindowWidth(tw + 22 + closeWidth + 2 * kTitleButtonGap);
        else if (need < boundsSize.width)
            resizeWindowWidth(tw + 33 + closeWidth + 2 * kTitleButtonGap);
    }
    const float bw = bounds().size.width;
    const float bh = bounds().size.height;
    const bool dialogue = isDialogue();
    const float textWidth = bw - 2 * kTitleLabelX;
    const float yt = dialogue ? (bh - th) / 2 + 1 : bh - kTitleBarHeight + 2;
    m_strHitRect = Rect::makeXYWH(kTitleLabelX + (textWidth - tw) / 2, yt, tw, th);
    setNeedsDisplayInRect(m_strDrawRect);
    m_strDrawRect = Rect::makeXYWH(dialogue ? kTitleLabelX + kTitleButtonRadius : kTitleLabelX, yt, textWidth, th);
    setNeedsDisplayInRect(m_strDrawRect);
    m_imagePoint = Point{tw + m_strHitRect.origin.x, bh - kTitleBarHeight + 3};
}

void HUDView::setMessage(const QString& message)
{
    if (message == m_message && message.isNull() == m_message.isNull())
        return;
    m_message = message;
    const Ref<Font> font = titleFont();
    const float width = sizeOfStringInFont(m_message, *font).width;
    if (m_resizesToTitle && width > bounds().size.width)
        resizeWindowWidth(width + 22);
}

void HUDView::setAXDescription(const QString& description)
{
    if (description == m_axDescription)
        return;
    m_axDescription = description;
}

void HUDView::setAlphaValue(float alpha)
{
    m_alphaValue = alpha;
    m_opacity = alpha;
    setNeedsDisplay(true);
}

Rect HUDView::contentRect() const
{
    Rect r = bounds();
    r.size.height = std::max(0.0f, r.size.height - kTitleBarHeight);
    return r;
}

Rect HUDView::frameRectForContentRect(const Rect& rect)
{
    Rect r = rect;
    r.size.height += kTitleBarHeight;
    return r;
}

void HUDView::resizeToAccomodateSize(Size size)
{
    const float height = size.height + kTitleBarHeight;
    if (frame().size.height == height && frame().size.width == size.width)
        return;
    setFrame(Rect::makeXYWH(frame().origin.x, frame().origin.y, size.width, height));
    if (Window* window = this->window()) {
        const Rect w = window->frame();
        window->setFrame(Rect::makeXYWH(w.origin.x, w.origin.y - (height - w.size.height), size.width, height), true, true);
    }
}

Point HUDView::dismissCenter() const
{
    const Rect b = bounds();
    return Point{b.origin.x + kTitleButtonGap, b.origin.y + b.size.height - 9.5f};
}

Point HUDView::inspectorCenter() const
{
    const Rect b = bounds();
    return Point{b.origin.x + b.size.width - kTitleButtonGap, b.origin.y + b.size.height - 9.5f};
}

namespace {

bool hudViewWithinSpot(Point p, Point centre)
{
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    return dx * dx + dy * dy <= HUDView::kTitleButtonRadius2;
}

} // namespace

bool HUDView::dismissHitCheck(Point point) const
{
    return hudViewWithinSpot(point, dismissCenter());
}

bool HUDView::inspectorHitCheck(Point point) const
{
    return hudViewWithinSpot(point, inspectorCenter());
}

bool HUDView::menuHitCheck(Point point) const
{
    const float dx = point.x - (m_imagePoint.x - kMenuHitGrace);
    const float dy = point.y - (m_imagePoint.y - kMenuHitGrace);
    return dx >= 0 && dx <= 2 * kMenuHitGrace && dy >= 0 && dy <= 2 * kMenuHitGrace;
}

void HUDView::defaultsChanged()
{
    setNeedsDisplay(true);
}

void HUDView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect b = bounds();
    const float bw = b.size.width;
    const float bh = b.size.height;
    context->clearRect(b);
    const Ref<Font> font = titleFont();
    const bool dialogue = isDialogue();
    if (!dialogue) {
        Ref<BezierPath> titleBar = BezierPath::make();
        titleBar->moveToPoint(Point{0, bh - kTitleBarHeight});
        hudViewAddTopCorners(*titleBar, bw, bh);
        titleBar->lineToPoint(Point{bw, bh - kTitleBarHeight});
        titleBar->lineToPoint(Point{0, bh - kTitleBarHeight});
        titleBar->closePath();
        context->setFillColor(*Color::deviceWhite(64.0f / 255, m_opacity));
        context->fillPath(*titleBar);

        Ref<BezierPath> body = BezierPath::make();
        hudViewAddBottomCorners(*body, bw, bh - kTitleBarHeight);
        context->setFillColor(*Color::deviceWhite(32.0f / 255, m_opacity));
        context->fillPath(*body);

        if (!m_message.isNull()) {
            const float mh = sizeOfStringInFont(m_message, *font, bw).height;
            // The message casts a one-point shadow below it.
            context->saveGState();
            context->setShadow(Size{0, -1}, 1);
            StringDrawingOptions options;
            options.horizontalAlignment = Qt::AlignHCenter;
            options.wraps = true;
            drawStringInRect(m_message, Rect::makeXYWH(b.origin.x, (bh - mh) / 2, bw, mh), *font, *Color::white(), options);
            context->restoreGState();
        }
        const float tw = m_titleSize.width;
        m_strHitRect.origin = Point{(bw - tw) / 2, bh - kTitleBarHeight + 2};
        m_strDrawRect = Rect::makeXYWH((bw - tw) / 2, bh - 17, tw, m_strDrawRect.size.height);
    } else {
        Ref<BezierPath> panel = BezierPath::make();
        panel->moveToPoint(Point{0, kBevelSize});
        hudViewAddTopCorners(*panel, bw, bh);
        panel->lineToPoint(Point{bw, kBevelSize});
        panel->curveToPoint(Point{bw - kBevelSize, 0}, Point{bw, kHalfBevelSize}, Point{bw - kHalfBevelSize, 0});
        panel->lineToPoint(Point{kBevelSize, 0});
        panel->curveToPoint(Point{0, kBevelSize}, Point{kHalfBevelSize, 0}, Point{0, kHalfBevelSize});
        panel->closePath();
        context->setFillColor(*Color::deviceWhite(32.0f / 255, 0.85f));
        context->fillPath(*panel);
    }

    StringDrawingOptions titleOptions;
    titleOptions.horizontalAlignment = Qt::AlignHCenter;
    drawStringInRect(m_title, m_strDrawRect, *font, *Color::white(), titleOptions);

    const auto place = [&](Button* button, float x) {
        const Size s = button->frame().size;
        const float y = dialogue ? (bh - s.height) / 2 : b.origin.y + bh - s.height - kTopMargin;
        button->setFrameOrigin(Point{x, y});
    };
    place(m_closeButton.get(), b.origin.x + kTitleButtonGap);
    place(m_iButton.get(), b.origin.x + bw - kTitleButtonGap - m_iButton->frame().size.width);
    if (m_menuButton) {
        const Size a = m_menuButton->image() ? m_menuButton->image()->size() : Size{0, 0};
        m_menuButton->setFrameOrigin(Point{bw - kTitleButtonGap - a.width - 0.5f, bh - a.height - kTopMargin});
    }

    if (m_divideSubviews) {
        context->setFillColor(*Color::deviceWhite(1, m_opacity));
        for (const Ref<View>& subview : subviews()) {
            const float top = subview->frame().origin.y + subview->frame().size.height;
            if (top < bh - kTitleBarHeight)
                context->fillRect(Rect::makeXYWH(14, top - 1, bw - 28, 1));
        }
    }
}

void HUDView::mouseDown(Event* event)
{
    const Point p = convertPointFromView(event->locationInWindow(), nullptr);
    if (dismissHitCheck(p)) {
        m_isDismissingWindow = true;
        m_isAboutToDismiss = true;
    } else if (inspectorHitCheck(p)) {
        m_isShowingInspector = true;
        m_isAboutToShowInspector = true;
    } else if (Window* window = this->window()) {
        m_isMovingWindow = true;
        m_initialWindowPos = window->frame().origin;
        m_initialMousePos = window->convertBaseToScreen(event->locationInWindow());
    }
}

void HUDView::mouseDragged(Event* event)
{
    if (m_isMovingWindow) {
        moveWindow(event);
        return;
    }
    const Point p = convertPointFromView(event->locationInWindow(), nullptr);
    if (m_isDismissingWindow)
        m_isAboutToDismiss = dismissHitCheck(p);
    else if (m_isShowingInspector)
        m_isAboutToShowInspector = inspectorHitCheck(p);
}

void HUDView::moveWindow(Event* event)
{
    Window* window = this->window();
    if (!window)
        return;
    const Point mouse = window->convertBaseToScreen(event->locationInWindow());
    Point origin{m_initialWindowPos.x + (mouse.x - m_initialMousePos.x), m_initialWindowPos.y + (mouse.y - m_initialMousePos.y)};
    Screen* screen = window->screen() ? window->screen() : Screen::mainScreen();
    if (screen) {
        const Rect v = screen->visibleFrame();
        origin.y = std::min(origin.y, v.origin.y + v.size.height - window->frame().size.height);
    }
    window->setFrameOrigin(origin);
}

void HUDView::mouseUp(Event*)
{
    if (m_isDismissingWindow) {
        m_isDismissingWindow = false;
        m_isAboutToDismiss = false;
    } else if (m_isShowingInspector) {
        m_isShowingInspector = false;
        m_isAboutToShowInspector = false;
    } else if (m_isMovingWindow) {
        didMoveWindow();
        m_isMovingWindow = false;
    }
}

void HUDView::didMoveWindow()
{
    Window* window = this->window();
    if (!window)
        return;
    Screen* screen = window->screen() ? window->screen() : Screen::mainScreen();
    if (!screen)
        return;
    const Rect v = screen->visibleFrame();
    const Rect w = window->frame();
    if (v.origin.y - w.size.height + kTitleBarHeight > w.origin.y && v.size.height > w.size.height)
        window->setFrameOrigin(Point{w.origin.x, v.origin.y - w.size.height + kTitleBarHeight});
}

QStringList HUDView::accessibilityAttributeNames()
{
    QStringList names = View::accessibilityAttributeNames();
    if (!names.contains(AccessibilityAttribute::CloseButton))
        names << AccessibilityAttribute::CloseButton;
    return names;
}

Ref<Object> HUDView::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::CloseButton)
        return Ref<Object>::retain(m_closeButton.get());
    return View::accessibilityAttributeValue(attribute);
}
