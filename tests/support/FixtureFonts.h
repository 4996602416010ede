#pragma once

// The fixture fonts made by support/fonts/make-fixture-fonts.py, added once to the process's font
// manager. Only tests of libraries that link the GUI layer include this.

#include "FontManager.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

/// Adds the fixture fonts to the shared font manager (once per process).
inline void addFixtureFonts()
{
    static const bool added = [] {
        const QDir folder(QStringLiteral(TOLVANE_FIXTURE_FONTS_DIR));
        bool all = true;
        for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
            all = FontManager::shared().addFontFile(folder.filePath(name)) && all;
        return all;
    }();
    ASSERT_TRUE(added) << "fontconfig refused a fixture font";
}

} // namespace testsupport
