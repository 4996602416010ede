#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <map>

class RZThemeTemplate;
class RZWebTheme;

/// The catalogue of installed themes: each "<Theme>.webtheme" folder at any depth of the themes
/// folder, by the folder's name. Read once per process and never reloaded. Main thread only.
class RZThemeTemplates : public Object {
    TV_OBJECT(RZThemeTemplates)
public:
    /// The shared catalogue, read from `themesFolder` on first use.
    static RZThemeTemplates& instance();
    /// Replaces the shared catalogue (tests install fixture themes this way); none makes the next
    /// `instance` read the themes folder again.
    static void setInstance(Ref<RZThemeTemplates> catalogue);
    /// A catalogue of the themes below the folder.
    static Ref<RZThemeTemplates> createWithThemesFolder(const QString& folder);
    /// The program's resource folder "Themes"; empty when the program's resources are not found.
    static QString themesFolder();

    RZWebTheme* themeForName(const QString& name) const;
    std::uint32_t themeCount() const { return std::uint32_t(mThemes.size()); }
    /// The theme's template page of that file name, or none.
    RZThemeTemplate* themeTemplateWithThemeName(const QString& themeName, const QString& templateFile) const;
    /// The full path of the theme's template file ("Blog.webtemplate"), or a null string when the
    /// theme or its template is not installed.
    QString findPathForTemplateFile(const QString& templateFile, const QString& themeName) const;

protected:
    RZThemeTemplates() = default;
    ~RZThemeTemplates() override = default;

private:
    void pAddThemesInPath(const QString& folder);

    std::map<QString, Ref<RZWebTheme>> mThemes;
};
