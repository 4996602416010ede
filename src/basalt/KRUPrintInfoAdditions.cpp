#include "KRUPrintInfoAdditions.h"

#include "KRUAssertionHandler.h"
#include "KRUBundle.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Paper.h"
#include "PopUpButton.h"
#include "PrintInfo.h"
#include "Printer.h"
#include "PrintingSystem.h"
#include "String.h"

#include <algorithm>
#include <set>
#include <vector>

const QString NSPrintPaperID = QStringLiteral("NSPrintPaperID");
const QString NSPrintPrinterID = QStringLiteral("NSPrintPrinterID");
const QString NSPrintUsePrinterMargins = QStringLiteral("NSPrintUsePrinterMargins");
const QString NSPrintUsePrinterMarginsFlipped = QStringLiteral("NSPrintUsePrinterMarginsFlipped");
const QString NSPrintPreviousOrientation = QStringLiteral("NSPrintPreviousOrientation");
const QString NSPrintUsePrinterMarginsTopMargin = QStringLiteral("NSPrintUsePrinterMarginsTopMargin");
const QString NSPrintUsePrinterMarginsBottomMargin = QStringLiteral("NSPrintUsePrinterMarginsBottomMargin");
const QString NSPrintUsePrinterMarginsLeftMargin = QStringLiteral("NSPrintUsePrinterMarginsLeftMargin");
const QString NSPrintUsePrinterMarginsRightMargin = QStringLiteral("NSPrintUsePrinterMarginsRightMargin");
const QString NSPrintUsePrinterMarginsPreviousOrientation = QStringLiteral("NSPrintUsePrinterMarginsPreviousOrientation");

namespace {

// The printing system's general error, which is all a missing generic printer can tell.
constexpr int printInfoGeneralError = -30870;

template <class... Args>
void printInfoFailure(const char* method, const PrintInfo& info, int line, const char* format, const Args&... arguments)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(method), &info, QStringLiteral(__FILE__), line,
        format, arguments...);
}

// Print infos whose printer or paper is being resolved from their stored identifiers. Resolving
// asks for the current identifiers again on its way, which must not start another resolution.
std::set<const PrintInfo*>& printInfosResolvingPrinter()
{
    static std::set<const PrintInfo*> resolving;
    return resolving;
}

std::set<const PrintInfo*>& printInfosResolvingPaper()
{
    static std::set<const PrintInfo*> resolving;
    return resolving;
}

class PrintInfoResolution {
public:
    PrintInfoResolution(std::set<const PrintInfo*>& set, const PrintInfo& info) : m_set(set), m_info(&info)
    {
        m_entered = m_set.insert(m_info).second;
    }
    ~PrintInfoResolution()
    {
        if (m_entered)
            m_set.erase(m_info);
    }
    PrintInfoResolution(const PrintInfoResolution&) = delete;
    PrintInfoResolution& operator=(const PrintInfoResolution&) = delete;
    bool entered() const { return m_entered; }

private:
    std::set<const PrintInfo*>& m_set;
    const PrintInfo* m_info;
    bool m_entered = false;
};

QString printInfoString(const PrintInfo& info, const QString& key)
{
    const Ref<String> string = info.dictionary().objectForKeyAs<String>(key);
    return string ? string->string() : QString();
}

bool printInfoFlag(const PrintInfo& info, const QString& key)
{
    const Ref<Number> number = info.dictionary().objectForKeyAs<Number>(key);
    return number && number->boolValue();
}

void printInfoSetPrinterID(PrintInfo& info, QString identifier)
{
    PrintingSystem& system = PrintingSystem::current();
    const QString generic = genericPrinterID();
    if (identifier.isNull()) {
        identifier = generic;
        if (identifier.isNull())
            printInfoFailure("_setPrinterID:", info, __LINE__, "printerID is nil");
    }
    Ref<Printer> printer;
    if (!identifier.isNull() && identifier != generic)
        printer = system.printerWithID(identifier);
    if (!printer) {
        printer = system.genericPrinter();
        if (!printer)
            printInfoFailure("_setPrinterID:", info, __LINE__, "pmPrinter is NULL, err %d", printInfoGeneralError);
    }
    if (printer)
        info.setPrinter(printer.get());
    else
        printInfoFailure("_setPrinterID:", info, __LINE__, "printer is nil");
    // The printer just set, not `printerID`, which would resolve a missing one all over again.
    if (const Printer* current = info.printer())
        info.dictionary().setObject(str(current->printerID()), NSPrintPrinterID);
    else
        printInfoFailure("_setPrinterID:", info, __LINE__, "printerID is nil");
}

void printInfoSetPaperID(PrintInfo& info, const QString& identifier)
{
    // Compared with the installed paper rather than `paperID`, which would resolve a missing one
    // through this very function.
    const Paper* installed = info.pageFormatPaper();
    if (!identifier.isEmpty() && installed && installed->paperID() == identifier)
        return;
    const int orientation = info.orientation();
    const float scaling = scalingFactor(info);
    if (const Ref<Paper> paper = createPaperForPaperID(info, identifier))
        info.setPageFormatPaper(paper.get());
    info.setOrientation(orientation);
    setScalingFactor(info, scaling);
    if (const Paper* current = info.pageFormatPaper(); current && !current->paperID().isNull())
        info.dictionary().setObject(str(current->paperID()), NSPrintPaperID);
    else
        printInfoFailure("_setPaperID:", info, __LINE__, "paperID is nil");
}

const QString* printInfoSavedMarginKeys[] = { &NSPrintUsePrinterMarginsTopMargin, &NSPrintUsePrinterMarginsBottomMargin,
    &NSPrintUsePrinterMarginsLeftMargin, &NSPrintUsePrinterMarginsRightMargin,
    &NSPrintUsePrinterMarginsPreviousOrientation };

void printInfoSaveUsePrinterMargins(PrintInfo& info)
{
    MutableDictionary& dictionary = info.dictionary();
    dictionary.setObject(Number::fromFloat(info.topMargin()), NSPrintUsePrinterMarginsTopMargin);
    dictionary.setObject(Number::fromFloat(info.bottomMargin()), NSPrintUsePrinterMarginsBottomMargin);
    dictionary.setObject(Number::fromFloat(info.leftMargin()), NSPrintUsePrinterMarginsLeftMargin);
    dictionary.setObject(Number::fromFloat(info.rightMargin()), NSPrintUsePrinterMarginsRightMargin);
    dictionary.setObject(Number::fromInt(previousOrientation(info)), NSPrintUsePrinterMarginsPreviousOrientation);
}

void printInfoRestoreUsePrinterMargins(PrintInfo& info)
{
    static const QString* const targets[] = { &PrintInfoKey::TopMargin, &PrintInfoKey::BottomMargin,
        &PrintInfoKey::LeftMargin, &PrintInfoKey::RightMargin, &NSPrintPreviousOrientation };
    MutableDictionary& dictionary = info.dictionary();
    for (std::size_t index = 0; index < std::size(targets); ++index) {
        if (const Ref<Object> saved = dictionary.objectForKey(*printInfoSavedMarginKeys[index]))
            dictionary.setObject(saved, *targets[index]);
    }
}

void printInfoSetMarginMode(PrintInfo& info, bool use, const QString& key)
{
    const bool either = usePrinterMargins(info) || usePrinterMarginsFlipped(info);
    if (either && !use)
        printInfoRestoreUsePrinterMargins(info);
    else if (!either && use)
        printInfoSaveUsePrinterMargins(info);
    info.dictionary().setObject(Number::fromBool(use), key);
    updatePrinterMargins(info);
}

void printInfoAddItem(PopUpButton& popUp, const QString& title, const QString& represented)
{
    // Straight into the menu: the pop-up's own adding drops an earlier item of the same title,
    // and a printer and the user may well name two papers alike.
    const Ref<MenuItem> item = MenuItem::create(title);
    if (!represented.isNull())
        item->setRepresentedObject(str(represented).get());
    popUp.menu()->addItem(item.get());
}

void printInfoSelect(PopUpButton& popUp, const QString& represented)
{
    int index = represented.isNull() ? -1 : popUp.indexOfItemWithRepresentedObject(str(represented).get());
    if (index < 0)
        index = 0;
    popUp.selectItemAtIndex(index);
    popUp.synchronizeTitleAndSelectedItem();
    popUp.setEnabled(true);
}

} // namespace

Ref<PrintInfo> printInfoWithDictionary(const Dictionary& dictionary)
{
    Ref<PrintInfo> info = PrintInfo::createWithDictionary(dictionary);
    updatePrinterMargins(*info);
    return info;
}

QString genericPrinterID()
{
    const QString identifier = PrintingSystem::current().genericPrinterID();
    return identifier.isEmpty() ? QString() : identifier;
}

QString genericPrinterName()
{
    const Bundle* bundle = GetKRUBundle();
    return bundle ? bundle->localizedString(QStringLiteral("Any Printer"), QStringLiteral(""))
                  : QStringLiteral("Any Printer");
}

Printer* pmPrinter(PrintInfo& info)
{
    if (!info.printer()) {
        PrintInfoResolution resolution(printInfosResolvingPrinter(), info);
        if (resolution.entered())
            printInfoSetPrinterID(info, printInfoString(info, NSPrintPrinterID));
    }
    return info.printer();
}

Paper* pmPaper(PrintInfo& info)
{
    if (!info.pageFormatPaper()) {
        PrintInfoResolution resolution(printInfosResolvingPaper(), info);
        if (resolution.entered())
            setPaperID(info, printInfoString(info, NSPrintPaperID));
        if (!info.pageFormatPaper())
            printInfoFailure("_paper", info, __LINE__, "pmPaper is NULL");
    }
    return info.pageFormatPaper();
}

QString printerID(PrintInfo& info)
{
    const Printer* printer = pmPrinter(info);
    if (!printer) {
        printInfoFailure("printerID", info, __LINE__, "pmPrinter is NULL");
        return {};
    }
    return printer->printerID();
}

void setPrinterID(PrintInfo& info, const QString& identifier)
{
    printInfoSetPrinterID(info, identifier);
    updatePrinterMargins(info);
}

QString printerName(PrintInfo& info)
{
    const Printer* printer = pmPrinter(info);
    if (!printer) {
        printInfoFailure("printerName", info, __LINE__, "pmPrinter is NULL");
        return {};
    }
    if (printer->name().isNull())
        printInfoFailure("printerName", info, __LINE__, "printerName is nil");
    return printer->name();
}

QString paperID(PrintInfo& info)
{
    const Paper* paper = pmPaper(info);
    if (!paper)
        return {};
    if (paper->paperID().isNull())
        printInfoFailure("paperID", info, __LINE__, "paperID is NULL");
    return paper->paperID();
}

void setPaperID(PrintInfo& info, const QString& identifier)
{
    printInfoSetPaperID(info, identifier);
    updatePrinterMargins(info);
}

QString paperName(PrintInfo& info)
{
    const Paper* paper = pmPaper(info);
    if (!paper)
        return {};
    const QString name = GetPaperName(paper, pmPrinter(info));
    if (name.isNull())
        printInfoFailure("paperName", info, __LINE__, "paperName is nil");
    return name;
}

QString paperIDForName(PrintInfo& info, const QString& name)
{
    QString found;
    if (const Printer* printer = pmPrinter(info)) {
        for (const Ref<Paper>& paper : printer->paperList()) {
            if (GetPaperName(paper.get(), printer) == name)
                found = paper->paperID();
        }
    }
    for (const Ref<Paper>& paper : PrintingSystem::current().userPapers()) {
        if (GetPaperName(paper.get(), nullptr) == name)
            found = paper->paperID();
    }
    return found;
}

Ref<Paper> createPaperForPaperID(PrintInfo& info, const QString& identifier)
{
    // Papers are listed upright, so the fit is judged against the sheet as it stands upright.
    Size target = paperBounds(info).size;
    if (info.orientation() == PrintOrientation::Landscape)
        target = Size { target.height, target.width };
    PrintingSystem& system = PrintingSystem::current();
    std::vector<std::vector<Ref<Paper>>> lists;
    if (const Printer* printer = pmPrinter(info))
        lists.push_back(printer->paperList());
    if (const Ref<Printer> generic = system.genericPrinter())
        lists.push_back(generic->paperList());
    lists.push_back(system.userPapers());

    Ref<Paper> candidate;
    for (const std::vector<Ref<Paper>>& list : lists) {
        double candidateWidth = 0, candidateHeight = 0;
        for (const Ref<Paper>& paper : list) {
            if (identifier.isNull() || paper->paperID() == identifier)
                return paper;
            const double width = paper->width(), height = paper->height();
            if (!candidate) {
                candidate = paper;
                candidateWidth = width;
                candidateHeight = height;
            } else if (width >= target.width || height >= target.height) {
                if (candidateWidth < target.width || candidateHeight < target.height || width < candidateWidth
                    || candidateHeight > height) {
                    candidate = paper;
                    candidateWidth = width;
                    candidateHeight = height;
                }
            }
        }
    }
    return candidate;
}

bool usePrinterMargins(const PrintInfo& info) { return printInfoFlag(info, NSPrintUsePrinterMargins); }
bool usePrinterMarginsFlipped(const PrintInfo& info) { return printInfoFlag(info, NSPrintUsePrinterMarginsFlipped); }
void setUsePrinterMargins(PrintInfo& info, bool use) { printInfoSetMarginMode(info, use, NSPrintUsePrinterMargins); }
void setUsePrinterMarginsFlipped(PrintInfo& info, bool use)
{
    printInfoSetMarginMode(info, use, NSPrintUsePrinterMarginsFlipped);
}

void updatePrinterMargins(PrintInfo& info)
{
    printInfoSetPrinterID(info, printerID(info));
    printInfoSetPaperID(info, paperID(info));
    const bool flipped = !usePrinterMargins(info) && usePrinterMarginsFlipped(info);
    if (usePrinterMargins(info) || flipped) {
        const Rect imageable = flipped ? imageablePageBoundsFlipped(info) : info.imageablePageBounds();
        const Rect paper = paperBounds(info);
        info.setTopMargin(imageable.minY() - paper.minY());
        info.setBottomMargin(paper.maxY() - imageable.maxY());
        info.setLeftMargin(imageable.minX() - paper.minX());
        info.setRightMargin(paper.maxX() - imageable.maxX());
    } else if (info.orientation() != previousOrientation(info)) {
        const float top = info.topMargin(), bottom = info.bottomMargin();
        const float left = info.leftMargin(), right = info.rightMargin();
        info.setTopMargin(left);
        info.setLeftMargin(top);
        info.setBottomMargin(right);
        info.setRightMargin(bottom);
    }
    setPreviousOrientation(info, info.orientation());
}

void updatePrinterMarginsFromPrintInfo(PrintInfo& info, const PrintInfo& other)
{
    MutableDictionary& dictionary = info.dictionary();
    for (const QString* key : printInfoSavedMarginKeys) {
        if (!dictionary.objectForKey(*key)) {
            if (const Ref<Object> value = other.dictionary().objectForKey(*key))
                dictionary.setObject(value, *key);
        }
    }
    if (!dictionary.objectForKey(NSPrintUsePrinterMargins))
        setUsePrinterMargins(info, usePrinterMargins(other));
    if (!dictionary.objectForKey(NSPrintUsePrinterMarginsFlipped))
        setUsePrinterMarginsFlipped(info, usePrinterMarginsFlipped(other));
    updatePrinterMargins(info);
}

float scalingFactor(const PrintInfo& info)
{
    const Ref<Number> number = info.dictionary().objectForKeyAs<Number>(PrintInfoKey::ScalingFactor);
    return number ? number->floatValue() : 1.0f;
}

void setScalingFactor(PrintInfo& info, float factor)
{
    info.dictionary().setObject(Number::fromFloat(factor), PrintInfoKey::ScalingFactor);
}

Size minimumContentSize(const PrintInfo&) { return Size { 0, 0 }; }
Size minimumPaperSize(const PrintInfo&) { return Size { 0, 0 }; }

Rect paperBounds(const PrintInfo& info)
{
    const Size size = info.paperSize();
    if (!(size.width > 0))
        printInfoFailure("paperBounds", info, __LINE__, "paperSize.width %f <= 0", double(size.width));
    if (!(size.height > 0))
        printInfoFailure("paperBounds", info, __LINE__, "paperSize.height %f <= 0", double(size.height));
    const Size minimum = minimumPaperSize(info);
    return Rect::makeXYWH(0, 0, std::max(size.width, minimum.width), std::max(size.height, minimum.height));
}

Rect contentBounds(const PrintInfo& info)
{
    const Rect paper = paperBounds(info);
    const float left = info.leftMargin(), right = info.rightMargin();
    const float top = info.topMargin(), bottom = info.bottomMargin();
    return Rect::makeXYWH(left, top, paper.size.width - left - right, paper.size.height - top - bottom);
}

Rect imageablePageBoundsFlipped(const PrintInfo& info)
{
    Rect imageable = info.imageablePageBounds();
    imageable.origin.y = paperBounds(info).size.height - (imageable.origin.y + imageable.size.height);
    return imageable;
}

void updatePrinterPopUpButton(PrintInfo& info, PopUpButton& popUp)
{
    popUp.removeAllItems();
    const QString generic = genericPrinterID();
    if (generic.isNull())
        printInfoFailure("updatePrinterPopUpButton:", info, __LINE__, "genericPrinterID is nil");
    printInfoAddItem(popUp, genericPrinterName(), generic);
    const std::vector<Ref<Printer>> printers = PrintingSystem::current().printerList();
    if (!printers.empty())
        popUp.menu()->addItem(MenuItem::separatorItem().get());
    for (const Ref<Printer>& printer : printers) {
        if (printer->isFavorite())
            printInfoAddItem(popUp, printer->name(), printer->printerID());
    }
    printInfoSelect(popUp, printerID(info));
}

void updatePaperPopUpButton(PrintInfo& info, PopUpButton& popUp)
{
    popUp.removeAllItems();
    const Printer* printer = pmPrinter(info);
    const std::vector<Ref<Paper>> printerPapers = printer ? printer->paperList() : std::vector<Ref<Paper>>();
    const std::vector<Ref<Paper>> userPapers = PrintingSystem::current().userPapers();
    for (const Ref<Paper>& paper : printerPapers)
        printInfoAddItem(popUp, GetPaperName(paper.get(), printer), paper->paperID());
    if (!printerPapers.empty() && !userPapers.empty())
        popUp.menu()->addItem(MenuItem::separatorItem().get());
    for (const Ref<Paper>& paper : userPapers)
        printInfoAddItem(popUp, GetPaperName(paper.get(), nullptr), paper->paperID());
    if (popUp.numberOfItems() == 0)
        printInfoAddItem(popUp, QStringLiteral(""), QStringLiteral(""));
    const Ref<Paper> paper = createPaperForPaperID(info, paperID(info));
    printInfoSelect(popUp, paper ? paper->paperID() : QString());
}

int previousOrientation(const PrintInfo& info)
{
    const Ref<Number> number = info.dictionary().objectForKeyAs<Number>(NSPrintPreviousOrientation);
    return number ? number->intValue() : 0;
}

void setPreviousOrientation(PrintInfo& info, int orientation)
{
    info.dictionary().setObject(Number::fromInt(orientation), NSPrintPreviousOrientation);
}

Object* printerID(const MenuItem& item) { return item.representedObject(); }
Object* paperID(const MenuItem& item) { return item.representedObject(); }

QString GetPaperName(const Paper* paper, const Printer* printer)
{
    if (!paper)
        return {};
    if (printer) {
        const QString localized = PrintingSystem::current().localizedPaperName(*paper, *printer);
        if (!localized.isEmpty())
            return localized;
    }
    if (!paper->name().isEmpty())
        return paper->name();
    if (!paper->paperID().isEmpty())
        return paper->paperID();
    return {};
}
