#include "RZThemeTemplate.h"

#include "RZWebTheme.h"

#include <QDir>

TV_DEFINE_CLASS(RZThemeTemplate, Object)

Ref<RZThemeTemplate> RZThemeTemplate::initWithName(const QString& name, RZWebTheme* theme)
{
    return Ref<RZThemeTemplate>::adopt(new RZThemeTemplate(name, theme));
}

QString RZThemeTemplate::displayName() const
{
    return mTheme ? mTheme->displayNameForTemplate(mName) : mName;
}

QString RZThemeTemplate::themeName() const
{
    return mTheme ? mTheme->name() : QString();
}

QString RZThemeTemplate::fullPath() const
{
    return mTheme ? QDir(mTheme->path()).filePath(filename()) : QString();
}
