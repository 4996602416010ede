#include "KRAValueCodings.h"

#include "KRAAffineTransformAdditions.h"
#include "KRAArrayAdditions.h"
#include "KRABezierPathAdditions.h"
#include "KRAColorAdditions.h"
#include "KRADateAdditions.h"
#include "KRADictionaryAdditions.h"
#include "KRAIndexSetAdditions.h"
#include "KRANullAdditions.h"
#include "KRANumberAdditions.h"
#include "KRASetAdditions.h"
#include "KRAStringAdditions.h"
#include "KRAValueAdditions.h"
#include "KRUConditionalNumberFormatKRAAdditions.h"
#include "KRUDateFormatKRAAdditions.h"
#include "KRUDurationFormatKRAAdditions.h"
#include "KRUDurationKRAAdditions.h"
#include "KRUMatrixKRAAdditions.h"
#include "KRUNumberFormatKRAAdditions.h"
#include "KRUPairKRAAdditions.h"

void kraRegisterValueCodings()
{
    kraRegisterArrayCoding();
    kraRegisterSetCoding();
    kraRegisterDictionaryCoding();
    kraRegisterIndexSetCoding();
    kraRegisterNumberCoding();
    kraRegisterStringCoding();
    kraRegisterNullCoding();
    kraRegisterColorCoding();
    kraRegisterValueCoding();
    kraRegisterBezierPathCoding();
    kraRegisterAffineTransformCoding();
    kraRegisterDateCoding();
    kraRegisterNumberFormatCoding();
    kraRegisterConditionalNumberFormatCoding();
    kraRegisterDateFormatCoding();
    kraRegisterDurationFormatCoding();
    kraRegisterDurationCoding();
    kraRegisterMatrixCoding();
    kraRegisterPairCoding();
}
