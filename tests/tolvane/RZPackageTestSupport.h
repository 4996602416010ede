#pragma once

// What the tests of saving and opening site document packages share: the archive set-up, the
// navigation-bar widget that every page carries, and the writing of a package's files.

#include "RZArchivingTestSetup.h"
#include "RZWidget.h"
#include "RZWidgetRegistry.h"

#include "KRDGraphicStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace packagetest {

/// The navigation-bar widget, registered while the test runs.
class NavbarWidget {
public:
    NavbarWidget()
    {
        RZWidgetRegistry& registry = RZWidgetRegistry::sharedWidgetRegistry();
        if (!registry.widgetWithIdentifier(identifier())) {
            registry.registerWidget(*RZWidget::create(identifier(), Size::make(600, 60)));
            m_registered = true;
        }
    }
    ~NavbarWidget()
    {
        if (m_registered)
            RZWidgetRegistry::sharedWidgetRegistry().unregisterWidgetWithIdentifier(identifier());
    }
    static QString identifier() { return QStringLiteral("com.vantor.tolvane.widget.navbar"); }

private:
    bool m_registered = false;
};

/// Writes the bytes as the whole file, making the folders above it first.
inline void writeFileMakingFolders(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline void ensureArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        KRWPParagraphStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        KRWPSectionStyle::registerClass();
        KRDGraphicStyle::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace packagetest
