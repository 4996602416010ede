#include "PrintingSystem.h"

#include "QtPrintingSystem.h"

TV_DEFINE_CLASS(PrintingSystem, Object)

namespace {

Ref<PrintingSystem>& printingSystemInUse()
{
    static Ref<PrintingSystem>* const system = new Ref<PrintingSystem>();
    return *system;
}

} // namespace

PrintingSystem::PrintingSystem() = default;
PrintingSystem::~PrintingSystem() = default;

PrintingSystem& PrintingSystem::current()
{
    Ref<PrintingSystem>& system = printingSystemInUse();
    if (!system)
        system = QtPrintingSystem::create();
    return *system;
}

void PrintingSystem::setCurrent(PrintingSystem* system)
{
    printingSystemInUse() = Ref<PrintingSystem>::retain(system);
}

Ref<Printer> PrintingSystem::printerWithID(const QString& printerID)
{
    if (printerID.isEmpty())
        return {};
    if (printerID == genericPrinterID())
        return genericPrinter();
    for (const Ref<Printer>& printer : printerList()) {
        if (printer->printerID() == printerID)
            return printer;
    }
    return {};
}

QString PrintingSystem::localizedPaperName(const Paper& paper, const Printer&)
{
    return paper.name();
}

QString PrintingSystem::genericPrinterID()
{
    if (!m_genericPrinterIDKnown) {
        if (const Ref<Printer> generic = genericPrinter())
            m_genericPrinterID = generic->printerID();
        m_genericPrinterIDKnown = true;
    }
    return m_genericPrinterID;
}
