#include "RZThemeTemplates.h"

#include "RZThemeTemplate.h"
#include "RZWebTheme.h"

#include "QPProgramBundle.h"

#include <QDir>
#include <QFileInfo>

TV_DEFINE_CLASS(RZThemeTemplates, Object)

namespace {

Ref<RZThemeTemplates>& sharedCatalogue()
{
    static Ref<RZThemeTemplates> catalogue;
    return catalogue;
}

} // namespace

RZThemeTemplates& RZThemeTemplates::instance()
{
    Ref<RZThemeTemplates>& shared = sharedCatalogue();
    if (!shared)
        shared = createWithThemesFolder(themesFolder());
    return *shared;
}

void RZThemeTemplates::setInstance(Ref<RZThemeTemplates> catalogue)
{
    sharedCatalogue() = std::move(catalogue);
}

Ref<RZThemeTemplates> RZThemeTemplates::createWithThemesFolder(const QString& folder)
{
    Ref<RZThemeTemplates> catalogue = Ref<RZThemeTemplates>::adopt(new RZThemeTemplates);
    if (!folder.isEmpty())
        catalogue->pAddThemesInPath(folder);
    return catalogue;
}

QString RZThemeTemplates::themesFolder()
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QString resources = bundle ? bundle->resourcePath() : QString();
    return resources.isEmpty() ? QString() : QDir(resources).filePath(QStringLiteral("Themes"));
}

void RZThemeTemplates::pAddThemesInPath(const QString& folder)
{
    // A theme bundle is never searched for further themes; a later bundle of a name replaces an
    // earlier one.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.suffix() == QLatin1String("webtheme")) {
                Ref<RZWebTheme> theme = RZWebTheme::initWithPath(entry.filePath());
                mThemes[theme->name()] = theme;
            } else {
                pending.append(entry.filePath());
            }
        }
    }
}

RZWebTheme* RZThemeTemplates::themeForName(const QString& name) const
{
    const auto found = mThemes.find(name);
    return found == mThemes.end() ? nullptr : found->second.get();
}

RZThemeTemplate* RZThemeTemplates::themeTemplateWithThemeName(const QString& themeName,
    const QString& templateFile) const
{
    const RZWebTheme* theme = themeForName(themeName);
    return theme ? theme->templateWithFileName(templateFile) : nullptr;
}

QString RZThemeTemplates::findPathForTemplateFile(const QString& templateFile, const QString& themeName) const
{
    const RZThemeTemplate* page = themeTemplateWithThemeName(themeName, templateFile);
    return page ? page->fullPath() : QString();
}
