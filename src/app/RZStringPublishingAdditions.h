#pragma once

// String additions of the publishing code.

#include <QString>

/// The text with only 7-bit ASCII left, for file names on FTP servers and in local folders:
/// other scripts are romanized first, accents are dropped from Latin letters, and whatever is
/// still outside U+0000 to U+007E is removed, so the result may be shorter than the text or empty.
QString transliterateToASCIIForPublishingToFTPServer(const QString& text);
