#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <vector>

class Dictionary;
class RZThemeTemplate;

/// One installed theme bundle: its name (the folder's name without "webtheme"), its localized
/// folder, which holds its template page packages ("<Page>.webtemplate"), and the display names
/// of "DisplayNames.plist" in that folder.
class RZWebTheme : public Object {
    TV_OBJECT(RZWebTheme)
public:
    static Ref<RZWebTheme> initWithPath(const QString& bundlePath);

    QString name() const { return mName; }
    QString displayName() const { return mDisplayName; }
    /// The localized folder: "<preferred language>.lproj" when the bundle has one, else
    /// "English.lproj", whether or not that exists.
    QString path() const { return mPath; }
    /// The template pages found in the localized folder, by name.
    const std::vector<Ref<RZThemeTemplate>>& pages() const { return mPages; }
    /// The "PageDisplayNames" entry for the page, else the page name.
    QString displayNameForTemplate(const QString& page) const;
    /// The first page whose file name is that, or none.
    RZThemeTemplate* templateWithFileName(const QString& filename) const;

protected:
    RZWebTheme() = default;
    ~RZWebTheme() override = default;

private:
    QString mName;
    QString mDisplayName;
    QString mPath;
    std::vector<Ref<RZThemeTemplate>> mPages;
    Ref<Dictionary> mDisplayNames;
};
