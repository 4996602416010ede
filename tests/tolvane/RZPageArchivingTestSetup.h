#pragma once

// What the tests that write and read whole pages and document packages share: the text styles
// a page's stylesheet holds, and the navigation-bar widget every page carries.

#include "RZArchivingTestSetup.h"
#include "RZWidget.h"
#include "RZWidgetRegistry.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRDGraphicStyle.h"

#include "Geometry.h"

#include <QString>

namespace archivetest {

/// The site's archive names and the style classes of a page's stylesheet, once a process.
inline void ensurePageArchiving()
{
    static const bool done = [] {
        ensureSiteArchiving();
        KRWPParagraphStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        KRWPSectionStyle::registerClass();
        KRDGraphicStyle::registerClass();
        return true;
    }();
    static_cast<void>(done);
}

/// The navigation-bar widget registered while it lives, unless something registered it before.
class ScopedNavbarWidget {
public:
    ScopedNavbarWidget()
    {
        RZWidgetRegistry& registry = RZWidgetRegistry::sharedWidgetRegistry();
        if (!registry.widgetWithIdentifier(identifier())) {
            registry.registerWidget(*RZWidget::create(identifier(), Size::make(600, 60)));
            m_registered = true;
        }
    }
    ~ScopedNavbarWidget()
    {
        if (m_registered)
            RZWidgetRegistry::sharedWidgetRegistry().unregisterWidgetWithIdentifier(identifier());
    }
    ScopedNavbarWidget(const ScopedNavbarWidget&) = delete;
    ScopedNavbarWidget& operator=(const ScopedNavbarWidget&) = delete;

    static QString identifier() { return QStringLiteral("com.vantor.tolvane.widget.navbar"); }

private:
    bool m_registered = false;
};

} // namespace archivetest
