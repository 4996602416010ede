#include "KRUCommand.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRUCommand, Object)

void KRUCommand::perform()
{
    KRU_FAIL("KRUCommand subclass must implement perform");
}

void KRUCommand::undo()
{
    KRU_FAIL("KRUCommand subclasses must implement undo");
}

void KRUCommand::redo()
{
    KRU_FAIL("KRUCommand subclasses must implement redo");
}
