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
}
