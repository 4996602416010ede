#pragma once

// The orderings that make the archive of a stylesheet stable between saves.

class KRSStyle;
class MutableDictionary;

/// The style's index among the anonymous styles of its parent identifier, from the ordering map
/// (parent identifier → KRSAnonymousStyleOrderingValue; made on first need). Styles without a
/// parent identifier are numbered under the empty identifier.
int KRSIndexOfAnonymousStyle(KRSStyle* style, MutableDictionary& orderingMap);
/// The number of the style's ancestors that belong to its stylesheet.
unsigned KRSDepthOfStyleInStylesheet(const KRSStyle* style);
/// -1, 0 or 1: plain styles before aggregate styles, shallower first, then by identifier.
int KRSCompareIdentifiedStylesForDiff(const KRSStyle* a, const KRSStyle* b, void* context = nullptr);
/// -1, 0 or 1: by parent identifier, then by ordering index; distinct styles never compare same.
int KRSCompareAnonymousStylesForDiff(KRSStyle* a, KRSStyle* b, MutableDictionary& orderingMap);
