#pragma once

#include <QString>

/// The keys of the text styles that the storage reads.
inline QString KRWPFollowingParagraphStyleProperty() { return QStringLiteral("followingParagraphStyle"); }
inline QString KRWPOutlineLevelProperty() { return QStringLiteral("outlineLevel"); }
inline QString KRWPLayoutParagraphStyleProperty() { return QStringLiteral("layoutParagraphStyle"); }
inline QString KRWPSectionLayoutStyleProperty() { return QStringLiteral("sectionLayoutStyle"); }
/// The drawables' text wrap (a `KRWPExternalTextWrap`).
inline QString KRWPExternalTextWrapProperty() { return QStringLiteral("externalTextWrap"); }
/// The link of a drawable or of a run of text (a URL).
inline QString KRWPHyperlinkURLProperty() { return QStringLiteral("hyperlinkURL"); }
// Layout properties of text boxes and shapes.
inline QString KRWPColumnsProperty() { return QStringLiteral("columns"); }
/// A number: 0 top, 1 middle, 2 bottom.
inline QString KRWPVerticalAlignmentProperty() { return QStringLiteral("verticalAlignment"); }
inline QString KRWPPaddingProperty() { return QStringLiteral("padding"); }
inline QString KRWPVerticalTextProperty() { return QStringLiteral("verticalText"); }
inline QString KRWPShrinkTextToFitProperty() { return QStringLiteral("shrinkTextToFit"); }
/// Whether text flows on from one layout into the next.
inline QString KRWPLayoutContinuousProperty() { return QStringLiteral("layoutContinuous"); }
inline QString KRWPFollowingLayoutStyleProperty() { return QStringLiteral("followingLayoutStyle"); }
/// Points that the left padding is raised to at least.
inline QString KRWPMinimumHorizontalInsetProperty() { return QStringLiteral("minimumHorizontalInset"); }
inline QString KRWPLayoutMarginsProperty() { return QStringLiteral("layoutMargins"); }
// Page style properties; fill and drawables are stored as given.
inline QString KRWPMarginsProperty() { return QStringLiteral("margins"); }
inline QString KRWPPageBordersProperty() { return QStringLiteral("pageBorders"); }
inline QString KRWPPageFillProperty() { return QStringLiteral("pageFill"); }
inline QString KRWPDrawablesProperty() { return QStringLiteral("drawables"); }
/// Whether a link can be set on the selection, for the inspectors.
inline QString KRWPCanApplyHyperlinkProperty() { return QStringLiteral("canApplyHyperlink"); }
/// The format bar's mode while a drawable rather than text is selected.
inline QString kKRWP_FBGraphicMode() { return QStringLiteral("graphic"); }
inline QString KRWPSectionStyleProperty() { return QStringLiteral("sectionStyle"); }
/// The user-info key under which a section's notifications carry the section.
inline QString kKRWPNotificationUserInfoSectionKey() { return KRWPSectionStyleProperty(); }

// Character properties, which paragraph styles carry too.
inline QString KRWPFontNameProperty() { return QStringLiteral("fontName"); }
inline QString KRWPFontSizeProperty() { return QStringLiteral("fontSize"); }
inline QString KRWPFontColorProperty() { return QStringLiteral("fontColor"); }
inline QString KRWPFontBoldProperty() { return QStringLiteral("bold"); }
inline QString KRWPFontItalicProperty() { return QStringLiteral("italic"); }
inline QString KRWPCapitalizationProperty() { return QStringLiteral("capitalization"); }
inline QString KRWPUnderlineProperty() { return QStringLiteral("underline"); }
inline QString KRWPUnderlineWidthProperty() { return QStringLiteral("underlineWidth"); }
inline QString KRWPUnderlineColorProperty() { return QStringLiteral("underlineColor"); }
inline QString KRWPWordUnderlineProperty() { return QStringLiteral("word_underline"); }
inline QString KRWPStrikethruProperty() { return QStringLiteral("strikethru"); }
inline QString KRWPStrikethruWidthProperty() { return QStringLiteral("strikethruWidth"); }
inline QString KRWPStrikethruColorProperty() { return QStringLiteral("strikethruColor"); }
inline QString KRWPWordStrikethruProperty() { return QStringLiteral("word_strikethrough"); }
inline QString KRWPHiddenProperty() { return QStringLiteral("hidden"); }
inline QString KRWPOutlineProperty() { return QStringLiteral("outline"); }
inline QString KRWPOutlineColorProperty() { return QStringLiteral("outlineColor"); }
inline QString KRWPBaselineShiftProperty() { return QStringLiteral("baselineShift"); }
inline QString KRWPKerningProperty() { return QStringLiteral("kerning"); }
inline QString KRWPTrackingProperty() { return QStringLiteral("tracking"); }
inline QString KRWPSuperscriptProperty() { return QStringLiteral("superscript"); }
inline QString KRWPTextBackgroundProperty() { return QStringLiteral("textBackground"); }
inline QString KRWPTextBordersProperty() { return QStringLiteral("textBorders"); }
inline QString KRWPLanguageProperty() { return QStringLiteral("language"); }
inline QString KRWPShadowProperty() { return QStringLiteral("textShadow"); }
inline QString KRWPDropCapProperty() { return QStringLiteral("dropCap"); }
inline QString KRWPLigaturesProperty() { return QStringLiteral("ligatures"); }
inline QString KRWPKEMBFontFeaturesProperty() { return QStringLiteral("kembFontFeatures"); }
inline QString KRWPHotKeyProperty() { return QStringLiteral("hotKey"); }

// Pseudo-properties of the inspectors and the editing controller, never stored in a style: the
// sender of a font-panel change and of a text-attribute-panel change.
inline QString KRWPChangeFont() { return QStringLiteral("changeFont"); }
inline QString KRWPChangeAttributes() { return QStringLiteral("changeAttributes"); }

/// The notification the styles library posts when a character or paragraph style changes.
inline QString KRWPTextStylePropertiesChangedNotification()
{
    return QStringLiteral("KRWPTextStylePropertiesChangedNotification");
}

// Paragraph properties.
inline QString KRWPFirstLineIndentProperty() { return QStringLiteral("firstLineIndent"); }
inline QString KRWPLeftIndentProperty() { return QStringLiteral("leftIndent"); }
inline QString KRWPRightIndentProperty() { return QStringLiteral("rightIndent"); }
/// The interval of the implicit tab stops after the explicit ones.
inline QString KRWPDefaultTabStopsProperty() { return QStringLiteral("defaultTabStops"); }
inline QString KRWPTabsProperty() { return QStringLiteral("tabs"); }
inline QString KRWPLineSpacingProperty() { return QStringLiteral("lineSpacing"); }
/// 0 left, 1 right, 2 center, 3 justified, 4 natural.
inline QString KRWPAlignmentProperty() { return QStringLiteral("alignment"); }
inline QString KRWPSpaceBeforeProperty() { return QStringLiteral("spaceBefore"); }
inline QString KRWPSpaceAfterProperty() { return QStringLiteral("spaceAfter"); }
inline QString KRWPKeepLinesTogetherProperty() { return QStringLiteral("keepLinesTogether"); }
inline QString KRWPKeepWithNextProperty() { return QStringLiteral("keepWithNext"); }
inline QString KRWPPageBreakBeforeProperty() { return QStringLiteral("pageBreakBefore"); }
inline QString KRWPWidowControlProperty() { return QStringLiteral("widowControl"); }
inline QString KRWPHyphenateProperty() { return QStringLiteral("hyphenate"); }
inline QString KRWPFillProperty() { return QStringLiteral("paragraphFill"); }
/// The kind of border around the paragraph; 0 is none.
inline QString KRWPParagraphBordersProperty() { return QStringLiteral("paragraphBorderType"); }
inline QString KRWPStrokeProperty() { return QStringLiteral("paragraphStroke"); }
inline QString KRWPParagraphRuleWidthProperty() { return QStringLiteral("paragraphRuleWidth"); }
inline QString KRWPParagraphRuleOffsetProperty() { return QStringLiteral("paragraphRuleOffset"); }
/// 0 an ordinary style, 1 the outline's body style, 2 an outline heading.
inline QString KRWPOutlineStyleTypeProperty() { return QStringLiteral("outlineStyleType"); }
inline QString KRWPListStyleProperty() { return QStringLiteral("listStyle"); }
// Keys under which a text's inspectors read and set its paragraph as a whole.
inline QString KRWPParagraphStyleProperty() { return QStringLiteral("paragraphStyle"); }
inline QString KRWPListLevelProperty() { return QStringLiteral("listLevel"); }
inline QString KRWPListLevelDeltaProperty() { return QStringLiteral("listLevelDelta"); }
inline QString KRWPTabAddProperty() { return QStringLiteral("tabAdd"); }
inline QString KRWPTabRemoveProperty() { return QStringLiteral("tabRemove"); }
inline QString KRWPListIsContinuousProperty() { return QStringLiteral("isContinuous"); }
inline QString KRWPParagraphStrokeColor() { return QStringLiteral("parStrokeColor"); }
inline QString KRWPParagraphStrokeThickness() { return QStringLiteral("parStrokeThickness"); }
inline QString KRWPParagraphStyleAvoidResettingListLevelProperty()
{
    return QStringLiteral("paragraphStyleAvoidResettingListLevel");
}
/// The layout style object itself.
inline QString KRWPLayoutStyleProperty() { return QStringLiteral("layoutStyle"); }
inline QString KRWPOutlineLevelDeltaProperty() { return QStringLiteral("outlineLevelDelta"); }
inline QString KRWPFontProperty() { return QStringLiteral("font"); }
inline QString KRWPListFirstTopicNumberProperty() { return QStringLiteral("firstTopicNumber"); }
/// The separator that decimal tabs align on.
inline QString KRWPDecimalTabProperty() { return QStringLiteral("decimalTab"); }
inline QString KRWPTOCParagraphStyleProperty() { return QStringLiteral("tocStyle"); }
inline QString KRWPShowInTOCProperty() { return QStringLiteral("showInTOC"); }
inline QString KRWPSeparatorLineProperty() { return QStringLiteral("separatorLine"); }

// Document-wide properties that the text library asks the document's text services for.
/// Whether the document has a main body text.
inline QString kKRWPHasBodyProperty() { return QStringLiteral("kKRWPHasBodyProperty"); }
/// Whether the pages of the document show headers.
inline QString kKRWPHasHeadersProperty() { return QStringLiteral("kKRWPHasHeadersProperty"); }
/// Whether the pages of the document show footers.
inline QString kKRWPHasFootersProperty() { return QStringLiteral("kKRWPHasFootersProperty"); }
/// Whether the body text is shown as an outline.
inline QString kKRWPShowOutlinerProperty() { return QStringLiteral("kKRWPShowOutlinerProperty"); }
/// Whether the document lets text draw ligatures.
inline QString kKRWPUseLigaturesProperty() { return QStringLiteral("kKRWPUseLigaturesProperty"); }
/// Whether the document hyphenates its text.
inline QString kKRWPAutoHyphenationProperty() { return QStringLiteral("kKRWPAutoHyphenationProperty"); }
/// How far (points) before the line end a word must start to be hyphenated; 18 when absent.
inline QString kKRWPHyphenationZoneProperty() { return QStringLiteral("kKRWPHyphenationZoneProperty"); }

/// 0 footnotes at the foot of the page, other values end notes (integer).
inline QString kKRWPFootnoteKindProperty() { return QStringLiteral("kKRWPFootnoteKindProperty"); }
/// The room between two footnotes of a page, in points (integer).
inline QString kKRWPFootnoteGapProperty() { return QStringLiteral("kKRWPFootnoteGapProperty"); }
/// 0 continuous, 1 restart on every page, 2 restart in every section (integer).
inline QString kKRWPFootnoteNumberingProperty() { return QStringLiteral("kKRWPFootnoteNumberingProperty"); }
/// Whether tracked changes show change bars.
inline QString kKRWPChangeBarsVisibleProperty() { return QStringLiteral("kKRWPChangeBarsVisibleProperty"); }
/// Text-services property: bars of format changes are shown (not when absent).
inline QString kKRWPCTFormatChangesVisibleProperty() { return QStringLiteral("KRWPCTFormatChangesVisibleProperty"); }
/// Whether invisible characters are shown (boolean).
inline QString kKRWPShowInvisiblesProperty() { return QStringLiteral("KRWPShowInvisiblesProperty"); }
/// Whether annotations are shown (boolean).
inline QString kKRWPAnnotationsVisibleProperty() { return QStringLiteral("KRWPAnnotationsVisibleProperty"); }
/// Whether text is always drawn antialiased, whatever its size (boolean).
inline QString kKRWPAlwaysAntialiasTextProperty() { return QStringLiteral("AlwaysAntialiasText"); }
/// The deepest outline level shown (number).
inline QString kKRWPOutlineFilterLevelProperty() { return QStringLiteral("kKRWPOutlineFilterLevelProperty"); }
/// How many lines an outline shows of each topic.
inline QString kKRWPNLinesOutlinerProperty() { return QStringLiteral("kKRWPNLinesOutlinerProperty"); }

/// The key under which the newer typesetter's attributes carry the font of their style pair.
inline QString KRWPNSFontProperty() { return QStringLiteral("krwp_nsFont"); }

/// Posted (coalesced, as soon as possible) when the usage of an outline heading style changes.
inline QString KRWPParagraphStyleUsageCountChangedNotification()
{
    return QStringLiteral("KRWPParagraphStyleUsageCountChangedNotification");
}
