#pragma once

// The text-layout service's substitutes pinned to the test tree's fontconfig file (DejaVu Sans and
// Liberation Sans only), so that line breaks and substitutes do not depend on what else the machine
// has installed. Other tests keep the system's configuration. Only tests of libraries that link
// the GUI layer include this.

#include "TextLayout.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

/// Loads the test tree's fontconfig file into the service (once per process).
inline void pinTextLayoutFonts()
{
    static const bool pinned = TextLayout::setFontConfigurationFile(QStringLiteral(TOLVANE_TEXT_LAYOUT_FONTCONFIG));
    ASSERT_TRUE(pinned) << "fontconfig refused " << TOLVANE_TEXT_LAYOUT_FONTCONFIG;
}

} // namespace testsupport
