#pragma once

// The archive form of colours: xsi:type names the colour space and kra attributes hold the
// components as 32-bit floats written with 17 significant digits, alpha last. A named colour
// carries its catalog and name and, beside them, its calibrated RGB components, which stand in
// for it when the catalog is not installed where the document is opened.

#include <QString>

/// Archiver metadata: the colour warning of this archive was reported.
extern const QString kKRAColorConversionWarningKey; // "kKRAColorConversionWarningKey"

void kraRegisterColorCoding();
