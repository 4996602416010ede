#pragma once

// The archive form of colours: xsi:type names the colour space and kra attributes hold the
// components as 32-bit floats written with 17 significant digits, alpha last. A named colour
// carries its catalog and name and, beside them, its calibrated RGB components, which stand in
// for it when the catalog is not installed where the document is opened.

//
// A colour of a custom (ICC profile) space is written as an approximation in one of those spaces,
// which every reader understands, with a "custom-space-color" child beside it: the exact
// components, alpha last, and the profile as a data file of the document ("profile-data"). The
// archiver must have a data manager for such a colour. A reader that cannot use the profile takes
// the approximation and reports once per document that colours may look different.

#include "Object.h"

#include <QString>

class Color;
class KRAXMLArchiver;

/// Archiver metadata: the colour warning of this archive was reported.
extern const QString kKRAColorConversionWarningKey; // "kKRAColorConversionWarningKey"

/// The colour in the first named space that the model of its space prefers and that it converts
/// to; failing those, after a warning once per archiver, the first of a fallback list; failing
/// everything, black (logged).
Ref<Color> p_createColorForBackwardsCompatibleEncodingWithArchiver(const Color& color, KRAXMLArchiver& archiver);

void kraRegisterColorCoding();
