#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

class Dictionary;
class MutableDictionary;
class Paper;
class Printer;

namespace PrintOrientation {
constexpr int Portrait = 0;
constexpr int Landscape = 1;
} // namespace PrintOrientation

/// The keys of a print info's dictionary that the toolkit itself reads and writes.
namespace PrintInfoKey {
extern const QString TopMargin;     // "NSTopMargin"
extern const QString BottomMargin;  // "NSBottomMargin"
extern const QString LeftMargin;    // "NSLeftMargin"
extern const QString RightMargin;   // "NSRightMargin"
extern const QString ScalingFactor; // "NSScalingFactor"
extern const QString Orientation;   // "NSOrientation"
extern const QString PaperSize;     // "NSPaperSize": the portrait size, when no paper is set
} // namespace PrintInfoKey

/// How a document is to be printed: a dictionary of settings (which travels with the print info
/// when it is copied), the printer, and the page format: the paper with the orientation. The
/// paper size and the imageable area are those of the page format's paper turned to the
/// orientation; without a paper the size is the stored one and the whole sheet is imageable.
/// Main thread only.
class PrintInfo : public Object {
    TV_OBJECT(PrintInfo)
public:
    /// Portrait, US Letter, margins of an inch at the sides and 1.25 inches above and below.
    static Ref<PrintInfo> create();
    /// The defaults of `create()` with the dictionary's entries over them.
    static Ref<PrintInfo> createWithDictionary(const Dictionary& dictionary);
    /// The application's print settings, which new documents start from; made on first use.
    static PrintInfo& sharedPrintInfo();

    MutableDictionary& dictionary() const { return *m_dictionary; }

    Printer* printer() const { return m_printer.get(); }
    void setPrinter(Printer* printer);

    /// The page format's paper, or null when none was installed.
    Paper* pageFormatPaper() const { return m_paper.get(); }
    /// Installs a page format made from the paper (null removes it); the stored size follows.
    void setPageFormatPaper(Paper* paper);

    int orientation() const;
    void setOrientation(int orientation);
    /// The sheet's size as it lies in the orientation.
    Size paperSize() const;
    /// Sets the sheet's size as it lies in the orientation; removes a page format of another size.
    void setPaperSize(Size size);
    /// The area the printer can print on, in the sheet's coordinates (origin at its lower left).
    Rect imageablePageBounds() const;

    float topMargin() const;
    float bottomMargin() const;
    float leftMargin() const;
    float rightMargin() const;
    void setTopMargin(float margin);
    void setBottomMargin(float margin);
    void setLeftMargin(float margin);
    void setRightMargin(float margin);

    /// A print info with a copy of the dictionary and the same printer and paper.
    Ref<Object> copy() const override;

protected:
    PrintInfo();
    ~PrintInfo() override;

private:
    float floatForKey(const QString& key) const;
    void setFloatForKey(float value, const QString& key);
    Size portraitSize() const;

    Ref<MutableDictionary> m_dictionary;
    Ref<Printer> m_printer;
    Ref<Paper> m_paper;
};
