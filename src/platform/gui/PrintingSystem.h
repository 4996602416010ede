#pragma once

#include "Object.h"
#include "Paper.h"
#include "Printer.h"

#include <QString>

#include <vector>

/// The printing system as page setup sees it: the printers of the local print server, a printer
/// by its identifier, the generic printer (one that stands for any printer, with the common
/// papers) and the papers the user has defined. `current()` is the real system on Qt's print
/// support unless tests have put another in its place. Main thread only.
class PrintingSystem : public Object {
    TV_OBJECT(PrintingSystem)
public:
    /// The system in use.
    static PrintingSystem& current();
    /// Puts `system` in use (retained); null brings back the real one.
    static void setCurrent(PrintingSystem* system);

    /// The local server's printers, in the server's order.
    virtual std::vector<Ref<Printer>> printerList() = 0;
    /// The printer with that identifier, or null; the generic printer answers to its own.
    virtual Ref<Printer> printerWithID(const QString& printerID);
    /// The generic printer, or null when the system has none.
    virtual Ref<Printer> genericPrinter() = 0;
    /// The papers the user has defined, in the user's order.
    virtual std::vector<Ref<Paper>> userPapers() = 0;
    /// The paper's name as that printer calls it in the user's language; empty when it has none.
    virtual QString localizedPaperName(const Paper& paper, const Printer& printer);

    /// The generic printer's identifier, asked once of this system and kept; empty without one.
    QString genericPrinterID();

protected:
    PrintingSystem();
    ~PrintingSystem() override;

private:
    bool m_genericPrinterIDKnown = false;
    QString m_genericPrinterID;
};
