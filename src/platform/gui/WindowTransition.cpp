#include "WindowTransition.h"

#include "Animation.h"
#include "View.h"
#include "Window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <numbers>

TV_DEFINE_CLASS(WindowTransition, Object)

namespace {

QImage windowTransitionPicture(Window& window)
{
    QImage picture;
    if (View* content = window.contentView())
        content->cacheDisplayInRect(content->bounds(), picture);
    return picture;
}

bool windowTransitionKnownType(std::uint32_t type)
{
    return type == WindowTransitionType::Fade || type == WindowTransitionType::Move
        || type == WindowTransitionType::Shrink || type == WindowTransitionType::Flip;
}

} // namespace

// Paints the transition over the window's widget: the old picture going away, and for a flip
// the new one coming in.
class WindowTransition::Overlay : public QWidget {
public:
    Overlay(QWidget* parent, const WindowTransitionParameters& parameters, QImage from, QImage to)
        : QWidget(parent)
        , m_parameters(parameters)
        , m_from(std::move(from))
        , m_to(std::move(to))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        show();
        raise();
    }

    void setProgress(float progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = rect();
        const double p = m_progress;
        switch (m_parameters.type) {
        case WindowTransitionType::Fade:
            painter.setOpacity(1 - p);
            painter.drawImage(area, m_from);
            break;
        case WindowTransitionType::Move: {
            const std::uint32_t direction = m_parameters.option & 0x7F;
            QPointF shift(-p * area.width(), 0);
            if (direction == WindowTransitionOption::Right)
                shift = QPointF(p * area.width(), 0);
            else if (direction == WindowTransitionOption::Down)
                shift = QPointF(0, p * area.height());
            else if (direction == WindowTransitionOption::Up)
                shift = QPointF(0, -p * area.height());
            painter.drawImage(area.translated(shift), m_from);
            break;
        }
        case WindowTransitionType::Shrink: {
            const double scale = 1 - p;
            QRectF shrunk(0, 0, area.width() * scale, area.height() * scale);
            shrunk.moveCenter(area.center());
            painter.drawImage(shrunk, m_from);
            break;
        }
        case WindowTransitionType::Flip: {
            // Turned about the vertical axis: the old side until half way, then the new one.
            const double width = std::abs(std::cos(std::numbers::pi * p)) * area.width();
            QRectF face(0, 0, width, area.height());
            face.moveCenter(area.center());
            painter.fillRect(area, palette().window());
            painter.drawImage(face, p < 0.5 ? m_from : m_to);
            break;
        }
        default:
            break;
        }
    }

private:
    WindowTransitionParameters m_parameters;
    QImage m_from;
    QImage m_to;
    float m_progress = 0;
};

// The transition's timing: an animation whose frames and end reach the transition.
class WindowTransition::Driver : public Animation, public AnimationDelegate {
public:
    Driver(WindowTransition& owner, double seconds) : Animation(seconds, AnimationCurve::EaseInOut), m_owner(&owner)
    {
        setAnimationBlockingMode(AnimationBlockingMode::Nonblocking);
        setDelegate(this);
    }

    void setCurrentProgress(float progress) override
    {
        Animation::setCurrentProgress(progress);
        if (Ref<WindowTransition> owner = m_owner.lock())
            owner->step(currentValue());
    }

    void animationDidEnd(Animation*) override
    {
        if (Ref<WindowTransition> owner = m_owner.lock())
            owner->end();
    }

private:
    WeakRef<WindowTransition> m_owner;
};

Ref<WindowTransition> WindowTransition::create(Window& window, const WindowTransitionParameters& parameters, int* error)
{
    if (!windowTransitionKnownType(parameters.type) || parameters.windowNumber != std::uint32_t(window.windowNumber())) {
        if (error)
            *error = IllegalArgument;
        return nullptr;
    }
    if (error)
        *error = 0;
    return Ref<WindowTransition>::adopt(new WindowTransition(window, parameters, windowTransitionPicture(window)));
}

WindowTransition::WindowTransition(Window& window, const WindowTransitionParameters& parameters, QImage picture)
    : m_window(&window)
    , m_parameters(parameters)
    , m_initialPicture(std::move(picture))
{
}

WindowTransition::~WindowTransition()
{
    if (m_animation)
        m_animation->setDelegate(nullptr);
}

void WindowTransition::invoke(float seconds, std::function<void()> finished)
{
    if (m_invoked)
        return;
    m_invoked = true;
    m_finished = std::move(finished);
    Ref<Window> window = m_window.lock();
    QWidget* top = window ? window->existingWidget() : nullptr;
    if (top && top->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_overlay = std::make_unique<Overlay>(top, m_parameters, m_initialPicture, windowTransitionPicture(*window));
    m_animation = Ref<Animation>::adopt(new Driver(*this, std::max(0.0f, seconds)));
    m_animation->startAnimation();
}

bool WindowTransition::isRunning() const
{
    return m_animation && m_animation->isAnimating();
}

float WindowTransition::progress() const
{
    return m_animation ? m_animation->currentProgress() : 0;
}

void WindowTransition::step(float progress)
{
    if (m_overlay)
        m_overlay->setProgress(progress);
}

void WindowTransition::end()
{
    m_overlay.reset();
    if (std::function<void()> finished = std::exchange(m_finished, nullptr))
        finished();
}

void WindowTransition::cancel()
{
    m_finished = nullptr;
    if (m_animation)
        m_animation->stopAnimation();
    m_overlay.reset();
}
