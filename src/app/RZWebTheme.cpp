#include "RZWebTheme.h"

#include "RZThemeTemplate.h"

#include "KRULog.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>

TV_DEFINE_CLASS(RZWebTheme, Object)

Ref<RZWebTheme> RZWebTheme::initWithPath(const QString& bundlePath)
{
    Ref<RZWebTheme> theme = Ref<RZWebTheme>::adopt(new RZWebTheme);
    const QFileInfo bundle(bundlePath);
    theme->mName = bundle.completeBaseName();
    const QDir folder(bundle.filePath());
    const QStringList languages = Bundle::preferredLanguages();
    const QString preferred = languages.isEmpty() ? QString() : folder.filePath(languages.first() + QStringLiteral(".lproj"));
    theme->mPath = !preferred.isEmpty() && QFileInfo(preferred).isDir() ? preferred
                                                                        : folder.filePath(QStringLiteral("English.lproj"));

    const auto names = objectCast<Dictionary>(
        PropertyList::readFile(QDir(theme->mPath).filePath(QStringLiteral("DisplayNames.plist"))));
    if (names) {
        theme->mDisplayName = names->stringForKey(QStringLiteral("DisplayName"));
        theme->mDisplayNames = names->objectForKeyAs<Dictionary>(QStringLiteral("PageDisplayNames"));
    } else {
        KRULog(1, "Plist could not be read in.  No DisplayNames.plist file for %@ theme.", theme->mName);
    }
    if (theme->mDisplayName.isEmpty())
        theme->mDisplayName = theme->mName;

    const QStringList packages = QDir(theme->mPath).entryList({QStringLiteral("*.webtemplate")},
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& package : packages)
        theme->mPages.push_back(RZThemeTemplate::initWithName(QFileInfo(package).completeBaseName(), theme.get()));
    return theme;
}

QString RZWebTheme::displayNameForTemplate(const QString& page) const
{
    const QString name = mDisplayNames ? mDisplayNames->stringForKey(page) : QString();
    return name.isEmpty() ? page : name;
}

RZThemeTemplate* RZWebTheme::templateWithFileName(const QString& filename) const
{
    for (const Ref<RZThemeTemplate>& page : mPages) {
        if (page->filename() == filename)
            return page.get();
    }
    return nullptr;
}
