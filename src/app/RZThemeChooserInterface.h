#pragma once

#include "Object.h"

#include <QString>

#include <functional>

class RZDomain;
class Window;

/// What the site document asks of the theme chooser: a sheet on the document's window in which
/// the user picks a theme's template for a new page or site. The chooser registers itself once
/// (`setShared`); while none is registered the document offers no choice.
class RZThemeChooserInterface {
public:
    virtual ~RZThemeChooserInterface() = default;

    /// The template's path and the theme's name the user chose.
    using ChooseHandler = std::function<void(const QString& templatePath, const QString& themeName, Object* userInfo)>;
    using CancelHandler = std::function<void(Object* userInfo)>;
    /// Whether a template of a theme is offered; an empty filter offers all.
    using FilterHandler = std::function<bool(const QString& templatePath, const QString& themeName)>;

    /// Shows the chooser sheet on the window for the document; exactly one of the handlers is
    /// called when it ends (the cancel handler may be empty).
    virtual void showSheetForWindow(Window* window, RZDomain* document, ChooseHandler choose, CancelHandler cancel,
        FilterHandler filter, Ref<Object> userInfo) = 0;

    /// The registered chooser, not owned; null while there is none.
    static RZThemeChooserInterface* shared() { return sharedSlot(); }
    static void setShared(RZThemeChooserInterface* chooser) { sharedSlot() = chooser; }

private:
    static RZThemeChooserInterface*& sharedSlot()
    {
        static RZThemeChooserInterface* chooser = nullptr;
        return chooser;
    }
};
