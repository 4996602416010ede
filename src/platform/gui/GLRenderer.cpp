#include "GLRenderer.h"

#include <QGuiApplication>

#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstring>

namespace {

using QueryRendererInteger = Bool (*)(Display*, int, int, int, unsigned int*);
using QueryCurrentRendererInteger = Bool (*)(int, unsigned int*);

Display* glRendererXDisplay()
{
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool glRendererScreenHasQuery(Display* display, int screen)
{
    const char* extensions = glXQueryExtensionsString(display, screen);
    if (!extensions)
        return false;
    const char* name = "GLX_MESA_query_renderer";
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

int glActiveDisplayCount(int limit)
{
    Display* display = glRendererXDisplay();
    if (!display)
        return 0;
    return std::min(ScreenCount(display), limit);
}

std::optional<std::vector<GLRendererDescription>> glRenderersForDisplay(int screen)
{
    Display* display = glRendererXDisplay();
    if (!display || screen < 0 || screen >= ScreenCount(display) || !glRendererScreenHasQuery(display, screen))
        return std::nullopt;
    auto query = reinterpret_cast<QueryRendererInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    if (!query)
        return std::nullopt;
    std::vector<GLRendererDescription> renderers;
    // Renderers are numbered from 0; the first index the driver refuses ends the list.
    for (int renderer = 0;; ++renderer) {
        unsigned int deviceID[1] = {0};
        if (!query(display, screen, renderer, GLX_RENDERER_DEVICE_ID_MESA, deviceID))
            break;
        unsigned int memory[1] = {0};
        unsigned int accelerated[1] = {0};
        query(display, screen, renderer, GLX_RENDERER_VIDEO_MEMORY_MESA, memory);
        query(display, screen, renderer, GLX_RENDERER_ACCELERATED_MESA, accelerated);
        renderers.push_back({deviceID[0], memory[0], accelerated[0] != 0});
    }
    return renderers;
}

long glCurrentRendererID()
{
    Display* display = glRendererXDisplay();
    if (!display || !glXGetCurrentContext())
        return 0;
    auto query = reinterpret_cast<QueryCurrentRendererInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    if (!query || !glRendererScreenHasQuery(display, DefaultScreen(display)))
        return 0;
    unsigned int deviceID[1] = {0};
    if (!query(GLX_RENDERER_DEVICE_ID_MESA, deviceID))
        return 0;
    return long(deviceID[0]);
}
