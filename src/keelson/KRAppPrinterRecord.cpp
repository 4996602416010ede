#include "KRAppPrinterRecord.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCodingAddition.h"

#include "PrintInfo.h"
#include "Printer.h"
#include "PrintingSystem.h"

#include <libxml/tree.h>

#include <memory>

const char* const kElementName_printer = "printer";

namespace {

const char* const printerRecordNameAttribute = "name";
const char* const printerRecordTypeAttribute = "type";

xmlNsPtr printerRecordNamespace()
{
    return gKRAXMLNS_STACK_TOP ? gKRAXMLNS_STACK_TOP->ns : nullptr;
}

class PrinterRecordCoding final : public KRAXMLCodingAddition {
public:
    void encode(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion) const override
    {
        const auto& printer = static_cast<const Printer&>(self);
        SetValueOfNSAttributeOrRaise(node, printerRecordNamespace(), printerRecordNameAttribute, printer.name());
        SetValueOfNSAttributeOrRaise(node, printerRecordNamespace(), printerRecordTypeAttribute, printer.printerID());
    }

    Ref<Object> init(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) const override
    {
        const QString name = KRACreateStringValueOfAttribute(node, printerRecordNamespace(), printerRecordNameAttribute, QString());
        const QString type = KRACreateStringValueOfAttribute(node, printerRecordNamespace(), printerRecordTypeAttribute, QString());
        PrintingSystem& system = PrintingSystem::current();
        if (!name.isEmpty()) {
            for (const Ref<Printer>& printer : system.printerList()) {
                if (printer->name() == name)
                    return printer;
            }
        }
        if (!type.isEmpty()) {
            if (Ref<Printer> printer = system.printerWithID(type))
                return printer;
        }
        return Ref<Printer>::retain(PrintInfo::sharedPrintInfo().printer());
    }
};

} // namespace

void KRAppRegisterPrinterRecord()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The reader answers a printer of the system; the instance made first only stands in.
    Printer::staticClass().setFactory([] { return Ref<Object>(Printer::create(QString(), QString(), false, {})); });
    kraxmlRegisterCodingAddition(Printer::staticClass(), std::make_shared<PrinterRecordCoding>());
    kraxmlRegisterClassNamePair(Printer::staticClass(), kElementName_printer);
}
