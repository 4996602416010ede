#pragma once

#include "PrintingSystem.h"

/// The printing system on Qt's print support: the print server's printers (all of them are the
/// user's, as the server lists only what the user installed) with the page sizes each takes and
/// its unprintable margins for each; a generic printer with the common papers; and the user's own
/// papers from the user default "PrintUserPapers" (an array of dictionaries with "id", "name",
/// "width", "height" in points and optionally "top", "left", "bottom", "right").
class QtPrintingSystem : public PrintingSystem {
    TV_OBJECT(QtPrintingSystem)
public:
    static Ref<QtPrintingSystem> create();

    /// "PrintUserPapers".
    static const QString UserPapersKey;
    /// "GenericPrinter".
    static const QString GenericPrinterID;

    std::vector<Ref<Printer>> printerList() override;
    Ref<Printer> printerWithID(const QString& printerID) override;
    Ref<Printer> genericPrinter() override;
    std::vector<Ref<Paper>> userPapers() override;

protected:
    QtPrintingSystem();
    ~QtPrintingSystem() override;

private:
    Ref<Printer> m_genericPrinter;
};
