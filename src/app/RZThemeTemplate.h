#pragma once

#include "Object.h"

#include <QString>

class RZWebTheme;

/// One template page of an installed theme: its unlocalized page name and its theme, which owns
/// it (the reference back is not counted).
class RZThemeTemplate : public Object {
    TV_OBJECT(RZThemeTemplate)
public:
    static Ref<RZThemeTemplate> initWithName(const QString& name, RZWebTheme* theme);

    QString unlocalizedName() const { return mName; }
    /// The page name with the extension "webtemplate".
    QString filename() const { return mName + QStringLiteral(".webtemplate"); }
    QString displayName() const;
    RZWebTheme* theme() const noexcept { return mTheme; }
    QString themeName() const;
    /// The template package: the theme's localized folder and `filename`.
    QString fullPath() const;

protected:
    RZThemeTemplate(const QString& name, RZWebTheme* theme) : mName(name), mTheme(theme) {}
    ~RZThemeTemplate() override = default;

private:
    QString mName;
    RZWebTheme* mTheme = nullptr;
};
