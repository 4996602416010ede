#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

TV_DEFINE_CLASS(Screen, Object)

namespace {

std::vector<Ref<Screen>>& screenChosenList()
{
    static std::vector<Ref<Screen>> screens;
    return screens;
}

std::vector<Ref<Screen>> screenListFromQt()
{
    std::vector<Ref<Screen>> result;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> qtScreens = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary) {
            // Qt counts y down from the primary screen's top; the toolkit counts y up from its bottom.
            const int mainHeight = primary->geometry().height();
            auto toolkitRect = [&](const QRect& r) {
                return Rect::makeXYWH(float(r.x()), float(mainHeight - r.y() - r.height()), float(r.width()), float(r.height()));
            };
            result.push_back(Screen::make(toolkitRect(primary->geometry()), toolkitRect(primary->availableGeometry())));
            for (QScreen* screen : qtScreens) {
                if (screen != primary)
                    result.push_back(Screen::make(toolkitRect(screen->geometry()), toolkitRect(screen->availableGeometry())));
            }
        }
    }
    if (result.empty())
        result.push_back(Screen::make(Rect::makeXYWH(0, 0, 1280, 800), Rect::makeXYWH(0, 0, 1280, 800)));
    return result;
}

// The screens in use, asked of Qt when none are set; the lookups read them in place.
const std::vector<Ref<Screen>>& screenCurrentList()
{
    std::vector<Ref<Screen>>& chosen = screenChosenList();
    if (chosen.empty())
        chosen = screenListFromQt();
    return chosen;
}

} // namespace

Ref<Screen> Screen::make(const Rect& frame, const Rect& visibleFrame)
{
    return Ref<Screen>::adopt(new Screen(frame, visibleFrame));
}

std::vector<Ref<Screen>> Screen::screens()
{
    return screenCurrentList();
}

Screen* Screen::mainScreen()
{
    return screenCurrentList().front().get();
}

void Screen::setScreens(std::vector<Ref<Screen>> screens)
{
    screenChosenList() = std::move(screens);
}

Screen* Screen::screenForRect(const Rect& rect)
{
    Screen* best = mainScreen();
    float bestArea = 0;
    for (const Ref<Screen>& screen : screenCurrentList()) {
        const Rect overlap = intersectionRect(screen->frame(), rect);
        const float area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen.get();
        }
    }
    return best;
}
