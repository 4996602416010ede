#pragma once

// What a page needs of its stylesheet: the default graphic styles of every kind of drawable and
// the default layout styles of the text in shapes, made on demand or all at once and kept through
// style clean-up by usage counts; the CSS rules of the hyperlink styles; and a consistency check.

#include "Ref.h"

#include <QString>

#include <functional>
#include <vector>

class Dictionary;
class KRDGraphicStyle;
class KRSStyle;
class KRSStylesheet;
class KRWPCharacterStyle;
class KRUMutablePointerSet;
class MutableDictionary;

/// The prefix of the hyperlink character styles' identifiers, followed by the link state (0
/// normal, 1 under the pointer, 2 visited).
extern const QString RZDefaultHyperlinkCharacterStyleIdentifier; // "RZDefaultHyperlinkCharacterStyleIdentifier"

/// Makes the ten default layout styles, then the default graphic styles of every type but 8 and
/// 112 (made on first use), then the media grid's; with `forceRebuild` each is made anew, else
/// only missing ones.
void createAllDefaultGraphicStyles(KRSStylesheet& sheet, bool forceRebuild);
/// Pages hold no charts or tables: nothing to make.
void createDefaultChartStyles(KRSStylesheet& sheet, bool forceRebuild);
void createDefaultTableStyles(KRSStylesheet& sheet, bool forceRebuild);
/// The stylesheet's default graphic style of the type, made and added when missing; null when the
/// type has none and none could be made.
KRDGraphicStyle* defaultGraphicStyle(KRSStylesheet& sheet, int type);
/// Raises by one the usage count of the default layout styles (but the blog name's) and of the
/// default graphic styles (made first when missing), so that clean-up keeps them.
void incrementUsageCountsOfGraphicDefaultStyles(KRSStylesheet& sheet);

/// The CSS properties of a hyperlink character style; the style mapping of the export installs
/// it. Without it every rule is empty.
using RZHyperlinkCSSPropertiesFunction = std::function<Ref<Dictionary>(KRWPCharacterStyle& style)>;
void setHyperlinkCSSPropertiesFunction(RZHyperlinkCSSPropertiesFunction function);
/// A new dictionary from "a", "a:hover" and "a:visited" to the CSS properties of the stylesheet's
/// hyperlink style of that state; a state without style gives no entry.
Ref<MutableDictionary> hyperlinkCSSStyleRules(const KRSStylesheet& sheet);

/// Checks every style of the stylesheet and what it references, writing each broken invariant
/// to the log and reporting it to the assertion handler, whose exception is swallowed: the check
/// never stops and never changes the stylesheet. Installed as every stylesheet's own check.
void appSpecificValidate(KRSStylesheet& sheet);
/// The check of one style and, recursively, of the styles it references that `checked` (an
/// identity set) lacks. Styles are told apart by identity, never by equal contents.
void validateStyle(KRSStylesheet& sheet, KRSStyle* style, KRUMutablePointerSet& checked,
                   const std::vector<Ref<KRSStyle>>& identifiedStyles);
/// Makes `appSpecificValidate` the stylesheets' own check; safe to call more than once.
void RZInstallStylesheetAdditions();

/// Orders two styles by name, without regard to case, runs of digits by their value: −1, 0 or 1.
int RZCompareStylesByName(const KRSStyle* first, const KRSStyle* second);
