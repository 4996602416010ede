#include "QtPrintingSystem.h"

#include "Array.h"
#include "Dictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

TV_DEFINE_CLASS(QtPrintingSystem, PrintingSystem)

const QString QtPrintingSystem::UserPapersKey = QStringLiteral("PrintUserPapers");
const QString QtPrintingSystem::GenericPrinterID = QStringLiteral("GenericPrinter");

namespace {

// A generic printer keeps a quarter inch clear all round, as most office printers need.
constexpr double qtPrintingGenericMargin = 18.0;

Ref<Paper> qtPrintingPaper(const QPageSize& size, Paper::Margins margins)
{
    const QSizeF points = size.definitionUnits() == QPageSize::Point ? size.definitionSize() : size.size(QPageSize::Point);
    return Paper::create(size.key(), size.name(), points.width(), points.height(), margins);
}

Ref<Printer> qtPrintingPrinter(const QPrinterInfo& info)
{
    QPrinter device(info, QPrinter::HighResolution);
    std::vector<Ref<Paper>> papers;
    for (const QPageSize& size : info.supportedPageSizes()) {
        device.setPageSize(size);
        QPageLayout layout = device.pageLayout();
        layout.setOrientation(QPageLayout::Portrait);
        layout.setUnits(QPageLayout::Point);
        const QMarginsF minimum = layout.minimumMargins();
        papers.push_back(qtPrintingPaper(size, { minimum.top(), minimum.left(), minimum.bottom(), minimum.right() }));
    }
    const QString name = info.description().isEmpty() ? info.printerName() : info.description();
    return Printer::create(info.printerName(), name, true, std::move(papers));
}

double qtPrintingNumber(const Dictionary& entry, const QString& key)
{
    const Ref<Number> number = entry.objectForKeyAs<Number>(key);
    return number ? number->doubleValue() : 0.0;
}

} // namespace

QtPrintingSystem::QtPrintingSystem() = default;
QtPrintingSystem::~QtPrintingSystem() = default;

Ref<QtPrintingSystem> QtPrintingSystem::create()
{
    return Ref<QtPrintingSystem>::adopt(new QtPrintingSystem);
}

std::vector<Ref<Printer>> QtPrintingSystem::printerList()
{
    std::vector<Ref<Printer>> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back(qtPrintingPrinter(info));
    return printers;
}

Ref<Printer> QtPrintingSystem::printerWithID(const QString& printerID)
{
    if (printerID.isEmpty())
        return {};
    if (printerID == GenericPrinterID)
        return genericPrinter();
    // Only the one printer: asking every printer for its papers and margins costs a round trip
    // to the print server each, and margins are brought up to date on every change of settings.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerID);
    return info.isNull() ? Ref<Printer>() : qtPrintingPrinter(info);
}

Ref<Printer> QtPrintingSystem::genericPrinter()
{
    if (!m_genericPrinter) {
        static constexpr QPageSize::PageSizeId common[] = { QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid,
            QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::JisB5, QPageSize::Executive,
            QPageSize::Envelope10, QPageSize::EnvelopeDL };
        const Paper::Margins margins { qtPrintingGenericMargin, qtPrintingGenericMargin, qtPrintingGenericMargin,
            qtPrintingGenericMargin };
        std::vector<Ref<Paper>> papers;
        for (const QPageSize::PageSizeId id : common)
            papers.push_back(qtPrintingPaper(QPageSize(id), margins));
        m_genericPrinter = Printer::create(GenericPrinterID, QStringLiteral("Generic Printer"), false, std::move(papers));
    }
    return m_genericPrinter;
}

std::vector<Ref<Paper>> QtPrintingSystem::userPapers()
{
    std::vector<Ref<Paper>> papers;
    const Ref<Array> entries = UserDefaults::standard().arrayForKey(UserPapersKey);
    if (!entries)
        return papers;
    for (std::size_t index = 0; index < entries->count(); ++index) {
        const auto* entry = objectCast<Dictionary>(entries->objectAtIndex(index).get());
        if (!entry)
            continue;
        const Ref<String> paperID = entry->objectForKeyAs<String>(QStringLiteral("id"));
        const Ref<String> name = entry->objectForKeyAs<String>(QStringLiteral("name"));
        const double width = qtPrintingNumber(*entry, QStringLiteral("width"));
        const double height = qtPrintingNumber(*entry, QStringLiteral("height"));
        // A paper without an identifier or a size could never be chosen again or printed on.
        if (!paperID || paperID->string().isEmpty() || !(width > 0) || !(height > 0) || !std::isfinite(width)
            || !std::isfinite(height))
            continue;
        const Paper::Margins margins { qtPrintingNumber(*entry, QStringLiteral("top")),
            qtPrintingNumber(*entry, QStringLiteral("left")), qtPrintingNumber(*entry, QStringLiteral("bottom")),
            qtPrintingNumber(*entry, QStringLiteral("right")) };
        papers.push_back(Paper::create(paperID->string(), name ? name->string() : QString(), width, height, margins));
    }
    return papers;
}
