#include "KRUDateFormatKRAAdditions.h"

#include "KRAValueCodingSupport.h"

#include "KRUDateFormat.h"

void kraRegisterDateFormatCoding()
{
    kra_values::registerPatternFormatCoding<KRUDateFormat>("date");
}
