#include "KRAValueCodings.h"

#include "KRAArrayAdditions.h"
#include "KRADictionaryAdditions.h"
#include "KRAIndexSetAdditions.h"
#include "KRANullAdditions.h"
#include "KRANumberAdditions.h"
#include "KRASetAdditions.h"
#include "KRAStringAdditions.h"

void kraRegisterValueCodings()
{
    kraRegisterArrayCoding();
    kraRegisterSetCoding();
    kraRegisterDictionaryCoding();
    kraRegisterIndexSetCoding();
    kraRegisterNumberCoding();
    kraRegisterStringCoding();
    kraRegisterNullCoding();
}
