#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"

namespace scriveltest {

TV_DEFINE_CLASS(TestController, KRWPController)
TV_DEFINE_CLASS(TestDocumentObject, Object)
TV_DEFINE_CLASS(TestField, KRWPSmartField)
TV_DEFINE_CLASS(TestAttachment, KRWPAttachment)
TV_DEFINE_CLASS(TestEndEditingObject, Object)

Ref<KRSStylesheet> makeStylesheet()
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    return KRSStylesheet::make();
}

} // namespace scriveltest

#include "KRWPAttributeTable.h"

#include "Null.h"
#include "String.h"

namespace scriveltest {

QString runsOf(const KRWPAttributeTable* table)
{
    if (!table)
        return QStringLiteral("(no table)");
    QStringList words;
    for (std::uint32_t i = 0; i < table->Count(); ++i) {
        const Object* object = table->Attributes().ObjectAtIndex(i);
        QString name;
        if (object == kPlaceholderStringValue())
            name = QStringLiteral("P");
        else if (isNullObject(object))
            name = QStringLiteral("-");
        else if (auto* field = dynamic_cast<const TestField*>(object); field && !field->label.isEmpty())
            name = field->label;
        else if (auto* string = dynamic_cast<const String*>(object))
            name = string->description();
        else
            name = object ? object->className() : QStringLiteral("(none)");
        words << QStringLiteral("%1:%2").arg(table->OffsetAtIndex(i)).arg(name);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace scriveltest
