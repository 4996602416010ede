#include "RZThemeTemplates.h"

#include "RZThemeTemplate.h"
#include "RZWebTheme.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void makeTemplate(const QString& themeBundle, const QString& page)
{
    const QString package = themeBundle + QStringLiteral("/English.lproj/") + page + QStringLiteral(".webtemplate");
    ASSERT_TRUE(QDir().mkpath(package));
    testsupport::writeFile(package + QStringLiteral("/index.xml"), "<x/>");
}

} // namespace

TEST(RZThemeTemplatesTest, TemplatesAreFoundByThemeAndFileName)
{
    QTemporaryDir folder;
    const QString travel = folder.filePath(QStringLiteral("Group/Travel.webtheme"));
    makeTemplate(travel, QStringLiteral("Blog"));
    makeTemplate(travel, QStringLiteral("About Me"));
    testsupport::writeFile(travel + QStringLiteral("/English.lproj/DisplayNames.plist"),
        "<plist version=\"1.0\"><dict><key>DisplayName</key><string>Voyage</string><key>PageDisplayNames</key>"
        "<dict><key>Blog</key><string>Journal</string></dict></dict></plist>");
    // A theme inside a theme bundle is part of that bundle, not a theme of its own.
    makeTemplate(travel + QStringLiteral("/Inner.webtheme"), QStringLiteral("Blog"));

    Ref<RZThemeTemplates> catalogue = RZThemeTemplates::createWithThemesFolder(folder.path());
    EXPECT_EQ(catalogue->themeCount(), 1u);
    EXPECT_FALSE(catalogue->themeForName(QStringLiteral("Inner")));
    RZWebTheme* theme = catalogue->themeForName(QStringLiteral("Travel"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->displayName(), QStringLiteral("Voyage"));
    EXPECT_EQ(theme->displayNameForTemplate(QStringLiteral("Blog")), QStringLiteral("Journal"));
    EXPECT_EQ(theme->displayNameForTemplate(QStringLiteral("About Me")), QStringLiteral("About Me"));

    RZThemeTemplate* blog = catalogue->themeTemplateWithThemeName(QStringLiteral("Travel"), QStringLiteral("Blog.webtemplate"));
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->themeName(), QStringLiteral("Travel"));
    EXPECT_EQ(catalogue->findPathForTemplateFile(QStringLiteral("Blog.webtemplate"), QStringLiteral("Travel")),
        travel + QStringLiteral("/English.lproj/Blog.webtemplate"));

    struct Missing {
        const char* file;
        const char* theme;
    };
    for (const Missing& row : {Missing{"Photos.webtemplate", "Travel"}, Missing{"Blog.webtemplate", "Modern"},
             Missing{"Blog", "Travel"}}) {
        SCOPED_TRACE(row.file + std::string(" / ") + row.theme);
        EXPECT_TRUE(catalogue->findPathForTemplateFile(QString::fromLatin1(row.file), QString::fromLatin1(row.theme)).isNull());
    }
}

TEST(RZThemeTemplatesTest, AThemeWithoutDisplayNamesIsNamedAfterItsFolder)
{
    QTemporaryDir folder;
    makeTemplate(folder.filePath(QStringLiteral("Modern.webtheme")), QStringLiteral("Welcome"));
    testsupport::CapturedLog log;
    Ref<RZThemeTemplates> catalogue = RZThemeTemplates::createWithThemesFolder(folder.path());
    RZWebTheme* theme = catalogue->themeForName(QStringLiteral("Modern"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->displayName(), QStringLiteral("Modern"));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QLatin1String("No DisplayNames.plist file for Modern theme.")));
}
