#pragma once

// Additions to the toolkit's print info for page setup: the printer and the paper chosen by the
// printing system's stable identifiers, pop-up buttons filled with the printers and papers, and
// margins kept at the printer's imageable area ("printer margins") while the user's own margins
// are remembered. Everything lives in the print info's dictionary, so it travels with copies and
// archives. A printer or paper that cannot be found is reported to the assertion handler and the
// work goes on with what is there. Main thread only.

#include "Geometry.h"
#include "Ref.h"

#include <QString>

class Dictionary;
class MenuItem;
class Object;
class Paper;
class PopUpButton;
class PrintInfo;
class Printer;

extern const QString NSPrintPaperID;                              // "NSPrintPaperID"
extern const QString NSPrintPrinterID;                            // "NSPrintPrinterID"
extern const QString NSPrintUsePrinterMargins;                    // "NSPrintUsePrinterMargins"
extern const QString NSPrintUsePrinterMarginsFlipped;             // "NSPrintUsePrinterMarginsFlipped"
extern const QString NSPrintPreviousOrientation;                  // "NSPrintPreviousOrientation"
extern const QString NSPrintUsePrinterMarginsTopMargin;           // "NSPrintUsePrinterMarginsTopMargin"
extern const QString NSPrintUsePrinterMarginsBottomMargin;        // "NSPrintUsePrinterMarginsBottomMargin"
extern const QString NSPrintUsePrinterMarginsLeftMargin;          // "NSPrintUsePrinterMarginsLeftMargin"
extern const QString NSPrintUsePrinterMarginsRightMargin;         // "NSPrintUsePrinterMarginsRightMargin"
extern const QString NSPrintUsePrinterMarginsPreviousOrientation; // "NSPrintUsePrinterMarginsPreviousOrientation"

/// A print info made from the dictionary, its margins brought up to date.
Ref<PrintInfo> printInfoWithDictionary(const Dictionary& dictionary);
/// The identifier of the printing system's generic printer; null when it has none.
QString genericPrinterID();
/// The localized "Any Printer".
QString genericPrinterName();

QString printerID(PrintInfo& info);
/// Chooses the printer (null: the generic one), then brings the margins up to date.
void setPrinterID(PrintInfo& info, const QString& printerID);
QString printerName(PrintInfo& info);
QString paperID(PrintInfo& info);
/// Chooses the paper (the empty string: the one best fitting the current size), then brings the
/// margins up to date.
void setPaperID(PrintInfo& info, const QString& paperID);
QString paperName(PrintInfo& info);
/// The identifier of the last paper of that name among the printer's and then the user's papers.
QString paperIDForName(PrintInfo& info, const QString& name);
/// The paper with that identifier in the printer's, the generic printer's or the user's papers;
/// for null the first paper there is; else the paper that best fits the current size.
Ref<Paper> createPaperForPaperID(PrintInfo& info, const QString& paperID);

/// The print info's printer, set first from the stored identifier when it has none.
Printer* pmPrinter(PrintInfo& info);
/// The page format's paper, set once from the stored identifier when there is none.
Paper* pmPaper(PrintInfo& info);

bool usePrinterMargins(const PrintInfo& info);
void setUsePrinterMargins(PrintInfo& info, bool use);
/// The same, with the imageable area measured from the top left.
bool usePrinterMarginsFlipped(const PrintInfo& info);
void setUsePrinterMarginsFlipped(PrintInfo& info, bool use);
/// Re-resolves printer and paper, then sets the margins to the printer's or turns them with the page.
void updatePrinterMargins(PrintInfo& info);
/// Takes the saved margins and the printer-margin modes this print info lacks from another.
void updatePrinterMarginsFromPrintInfo(PrintInfo& info, const PrintInfo& other);

float scalingFactor(const PrintInfo& info);
void setScalingFactor(PrintInfo& info, float factor);
Size minimumContentSize(const PrintInfo& info);
Size minimumPaperSize(const PrintInfo& info);
/// The sheet from the origin, at least the minimum paper size.
Rect paperBounds(const PrintInfo& info);
/// The area within the margins, measured from the top left.
Rect contentBounds(const PrintInfo& info);
/// The imageable area measured from the top left.
Rect imageablePageBoundsFlipped(const PrintInfo& info);

/// "Any Printer", then the user's printers; the print info's printer selected, enabled.
void updatePrinterPopUpButton(PrintInfo& info, PopUpButton& popUp);
/// The printer's papers, then the user's; the current paper selected, enabled.
void updatePaperPopUpButton(PrintInfo& info, PopUpButton& popUp);

int previousOrientation(const PrintInfo& info);
void setPreviousOrientation(PrintInfo& info, int orientation);

/// The identifiers that the pop-up items of the two functions above carry.
Object* printerID(const MenuItem& item);
Object* paperID(const MenuItem& item);

/// The paper's name as the printer calls it, else its own name, else its identifier; null when
/// it has none of them or there is no paper.
QString GetPaperName(const Paper* paper, const Printer* printer);
