#include "KRAppWindowAdditions.h"

#include "Window.h"

Window* isVisibleWithObjectReturnValue(Window& window)
{
    return window.isVisible() ? &window : nullptr;
}

Window* performCloseWithObjectReturnValue(Window& window)
{
    window.performClose(nullptr);
    return nullptr;
}

void KRAppRegisterWindowAdditions()
{
    static const bool registered = [] {
        const Class& cls = Window::staticClass();
        cls.addMethod(Selector("isVisibleWithObjectReturnValue"), [](Object& self, const Arguments&) -> Ref<Object> {
            return Ref<Object>::retain(isVisibleWithObjectReturnValue(static_cast<Window&>(self)));
        });
        cls.addMethod(Selector("performCloseWithObjectReturnValue"), [](Object& self, const Arguments&) -> Ref<Object> {
            return Ref<Object>::retain(performCloseWithObjectReturnValue(static_cast<Window&>(self)));
        });
        return true;
    }();
    (void)registered;
}
