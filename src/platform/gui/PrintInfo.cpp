#include "PrintInfo.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Paper.h"
#include "Printer.h"
#include "Value.h"

#include <utility>

TV_DEFINE_CLASS(PrintInfo, Object)

const QString PrintInfoKey::TopMargin = QStringLiteral("NSTopMargin");
const QString PrintInfoKey::BottomMargin = QStringLiteral("NSBottomMargin");
const QString PrintInfoKey::LeftMargin = QStringLiteral("NSLeftMargin");
const QString PrintInfoKey::RightMargin = QStringLiteral("NSRightMargin");
const QString PrintInfoKey::ScalingFactor = QStringLiteral("NSScalingFactor");
const QString PrintInfoKey::Orientation = QStringLiteral("NSOrientation");
const QString PrintInfoKey::PaperSize = QStringLiteral("NSPaperSize");

PrintInfo::PrintInfo() : m_dictionary(MutableDictionary::make())
{
    setFloatForKey(90, PrintInfoKey::TopMargin);
    setFloatForKey(90, PrintInfoKey::BottomMargin);
    setFloatForKey(72, PrintInfoKey::LeftMargin);
    setFloatForKey(72, PrintInfoKey::RightMargin);
    m_dictionary->setObject(Number::fromInt(PrintOrientation::Portrait), PrintInfoKey::Orientation);
    m_dictionary->setObject(Value::fromSize(Size { 612, 792 }), PrintInfoKey::PaperSize);
}

PrintInfo::~PrintInfo() = default;

Ref<PrintInfo> PrintInfo::create()
{
    return Ref<PrintInfo>::adopt(new PrintInfo);
}

PrintInfo& PrintInfo::sharedPrintInfo()
{
    static const Ref<PrintInfo> shared = create();
    return *shared;
}

Ref<PrintInfo> PrintInfo::createWithDictionary(const Dictionary& dictionary)
{
    Ref<PrintInfo> info = create();
    const Ref<Array> keys = dictionary.allKeys();
    for (const Ref<Object>& key : *keys)
        info->m_dictionary->setObject(dictionary.objectForKey(key.get()), key);
    return info;
}

void PrintInfo::setPrinter(Printer* printer)
{
    m_printer = Ref<Printer>::retain(printer);
}

void PrintInfo::setPageFormatPaper(Paper* paper)
{
    m_paper = Ref<Paper>::retain(paper);
    if (paper)
        m_dictionary->setObject(Value::fromSize(Size { float(paper->width()), float(paper->height()) }),
            PrintInfoKey::PaperSize);
}

int PrintInfo::orientation() const
{
    const Ref<Number> number = m_dictionary->objectForKeyAs<Number>(PrintInfoKey::Orientation);
    return number && number->intValue() == PrintOrientation::Landscape ? PrintOrientation::Landscape
                                                                         : PrintOrientation::Portrait;
}

void PrintInfo::setOrientation(int orientation)
{
    m_dictionary->setObject(Number::fromInt(orientation == PrintOrientation::Landscape ? PrintOrientation::Landscape
                                                                                        : PrintOrientation::Portrait),
        PrintInfoKey::Orientation);
}

Size PrintInfo::portraitSize() const
{
    if (m_paper)
        return Size { float(m_paper->width()), float(m_paper->height()) };
    const Ref<Value> stored = m_dictionary->objectForKeyAs<Value>(PrintInfoKey::PaperSize);
    return stored ? stored->sizeValue() : Size { 612, 792 };
}

Size PrintInfo::paperSize() const
{
    const Size portrait = portraitSize();
    return orientation() == PrintOrientation::Landscape ? Size { portrait.height, portrait.width } : portrait;
}

void PrintInfo::setPaperSize(Size size)
{
    const Size portrait = orientation() == PrintOrientation::Landscape ? Size { size.height, size.width } : size;
    if (m_paper && (float(m_paper->width()) != portrait.width || float(m_paper->height()) != portrait.height))
        m_paper = nullptr;
    m_dictionary->setObject(Value::fromSize(portrait), PrintInfoKey::PaperSize);
}

Rect PrintInfo::imageablePageBounds() const
{
    const Size size = paperSize();
    if (!m_paper)
        return Rect::makeXYWH(0, 0, size.width, size.height);
    Paper::Margins margins = m_paper->unprintableMargins();
    // Landscape turns the sheet a quarter turn clockwise: its left edge comes to the top.
    if (orientation() == PrintOrientation::Landscape)
        margins = Paper::Margins { margins.left, margins.bottom, margins.right, margins.top };
    return Rect::makeXYWH(float(margins.left), float(margins.bottom), float(size.width - margins.left - margins.right),
        float(size.height - margins.top - margins.bottom));
}

float PrintInfo::floatForKey(const QString& key) const
{
    const Ref<Number> number = m_dictionary->objectForKeyAs<Number>(key);
    return number ? number->floatValue() : 0.0f;
}

void PrintInfo::setFloatForKey(float value, const QString& key)
{
    m_dictionary->setObject(Number::fromFloat(value), key);
}

float PrintInfo::topMargin() const { return floatForKey(PrintInfoKey::TopMargin); }
float PrintInfo::bottomMargin() const { return floatForKey(PrintInfoKey::BottomMargin); }
float PrintInfo::leftMargin() const { return floatForKey(PrintInfoKey::LeftMargin); }
float PrintInfo::rightMargin() const { return floatForKey(PrintInfoKey::RightMargin); }
void PrintInfo::setTopMargin(float margin) { setFloatForKey(margin, PrintInfoKey::TopMargin); }
void PrintInfo::setBottomMargin(float margin) { setFloatForKey(margin, PrintInfoKey::BottomMargin); }
void PrintInfo::setLeftMargin(float margin) { setFloatForKey(margin, PrintInfoKey::LeftMargin); }
void PrintInfo::setRightMargin(float margin) { setFloatForKey(margin, PrintInfoKey::RightMargin); }

Ref<Object> PrintInfo::copy() const
{
    Ref<PrintInfo> copy = create();
    copy->m_dictionary = objectCast<MutableDictionary>(m_dictionary->mutableCopy());
    copy->m_printer = m_printer;
    copy->m_paper = m_paper;
    return copy;
}
