#pragma once

// The fixed order in which a save writes styles when "sortStylesXML" asks for one, so that two
// saves of the same document give the same XML.

#include <QString>

class KRSStyle;

/// 0 for no name, 1 for "[Null]", 2 for "Free Form", 3 for any other name.
int RZStyleArchiveNamePriority(const QString& name);

/// −1, 0 or +1: within a class, parentless styles first, ancestors before their descendants,
/// then by the name priority and the name (else the identifier); across classes, plain styles
/// before aggregate ones, then by the class order (character, list, paragraph, layout, section,
/// graphic, then other classes in the order first met).
int RZStyleArchiveOrderCompare(const KRSStyle& a, const KRSStyle& b);

/// Makes the stylesheets' archive order the one above (while their "sort" switch is on).
void RZInstallStyleArchiveOrder();
