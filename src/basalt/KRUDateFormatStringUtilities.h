#pragma once

// Year widths of date formats and the titles of format menu items.

#include <QString>

/// Every "yyyy" made "yy", from the start, without overlaps.
QString stringByReplacing4DigitYearStringWith2DigitYearString(const QString& format);
/// Every "yy" made "yyyy", from the start, without overlaps.
QString stringByReplacing2DigitYearStringWith4DigitYearString(const QString& format);
/// The name when it is at most 55 units long; otherwise its first 27, "…" and its last 27.
QString formatMenuItemTitleFromFormatName(const QString& name);
