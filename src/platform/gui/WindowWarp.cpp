#include "WindowWarp.h"

#include "Window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

// A frameless, click-through top-level widget that paints the grabbed picture through the mesh.
class WindowWarpOverlay : public QWidget {
public:
    WindowWarpOverlay(QImage picture, qreal pictureScale)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
        , m_picture(std::move(picture))
        , m_pictureScale(pictureScale)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    void setMesh(const WindowWarpMesh& mesh)
    {
        m_mesh = mesh;
        float left = std::numeric_limits<float>::max();
        float top = left;
        float right = std::numeric_limits<float>::lowest();
        float bottom = right;
        for (const WindowWarpPoint& point : mesh.points) {
            left = std::min(left, point.screenX);
            top = std::min(top, point.screenY);
            right = std::max(right, point.screenX);
            bottom = std::max(bottom, point.screenY);
        }
        const QRect box(QPoint(int(std::floor(left)), int(std::floor(top))),
            QPoint(int(std::ceil(right)), int(std::ceil(bottom))));
        setGeometry(box);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF origin = geometry().topLeft();
        auto local = [this](const WindowWarpPoint& p) { return QPointF(p.localX * m_pictureScale, p.localY * m_pictureScale); };
        auto screen = [&origin](const WindowWarpPoint& p) { return QPointF(p.screenX, p.screenY) - origin; };
        for (int row = 0; row + 1 < m_mesh.height; ++row) {
            for (int column = 0; column + 1 < m_mesh.width; ++column) {
                const WindowWarpPoint& a = m_mesh.points[std::size_t(row * m_mesh.width + column)];
                const WindowWarpPoint& b = m_mesh.points[std::size_t(row * m_mesh.width + column + 1)];
                const WindowWarpPoint& c = m_mesh.points[std::size_t((row + 1) * m_mesh.width + column)];
                const WindowWarpPoint& d = m_mesh.points[std::size_t((row + 1) * m_mesh.width + column + 1)];
                QTransform transform;
                QPolygonF from({local(a), local(b), local(d), local(c)});
                QPolygonF to({screen(a), screen(b), screen(d), screen(c)});
                if (!QTransform::quadToQuad(from, to, transform))
                    continue;
                QPainterPath cell;
                cell.addPolygon(to);
                painter.save();
                painter.setClipPath(cell);
                painter.setTransform(transform);
                painter.drawImage(QPointF(0, 0), m_picture);
                painter.restore();
            }
        }
    }

private:
    QImage m_picture;
    qreal m_pictureScale;
    WindowWarpMesh m_mesh;
};

struct WindowWarpState {
    WindowWarpMesh mesh;
    unsigned installs = 0;
    std::unique_ptr<WindowWarpOverlay> overlay;
    QPointer<QWidget> hiddenWidget;
    double hiddenOpacity = 1;
};

// By window number; an entry goes with its warp's removal, or stays (holding only numbers and a
// mesh) for a window that went while warped.
std::unordered_map<int, WindowWarpState>& windowWarpStates()
{
    static auto* states = new std::unordered_map<int, WindowWarpState>;
    return *states;
}

bool windowWarpCanShow()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

void setWindowWarp(Window& window, int width, int height, const WindowWarpPoint* points)
{
    WindowWarpState& state = windowWarpStates()[window.windowNumber()];
    if (width < 2 || height < 2 || !points) {
        state.mesh = {};
        state.overlay.reset();
        if (state.hiddenWidget)
            state.hiddenWidget->setWindowOpacity(state.hiddenOpacity);
        state.hiddenWidget = nullptr;
        return;
    }
    ++state.installs;
    state.mesh.width = width;
    state.mesh.height = height;
    state.mesh.points.assign(points, points + std::size_t(width) * std::size_t(height));
    if (!windowWarpCanShow())
        return;
    QWidget* top = window.existingWidget();
    if (!top || !top->isVisible())
        return;
    if (!state.overlay) {
        const QImage picture = top->grab().toImage();
        const qreal scale = top->width() > 0 ? qreal(picture.width()) / top->width() : 1;
        state.overlay = std::make_unique<WindowWarpOverlay>(picture, scale);
        state.hiddenWidget = top;
        state.hiddenOpacity = top->windowOpacity();
        top->setWindowOpacity(0);
    }
    state.overlay->setMesh(state.mesh);
    state.overlay->show();
}

WindowWarpMesh windowWarp(const Window& window)
{
    auto it = windowWarpStates().find(window.windowNumber());
    return it == windowWarpStates().end() ? WindowWarpMesh{} : it->second.mesh;
}

unsigned windowWarpInstallCount(const Window& window)
{
    auto it = windowWarpStates().find(window.windowNumber());
    return it == windowWarpStates().end() ? 0 : it->second.installs;
}
