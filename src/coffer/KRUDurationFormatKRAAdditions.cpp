#include "KRUDurationFormatKRAAdditions.h"

#include "KRAValueCodingSupport.h"

#include "KRUDurationFormat.h"

void kraRegisterDurationFormatCoding()
{
    kra_values::registerPatternFormatCoding<KRUDurationFormat>("duration");
}
