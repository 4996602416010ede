#include "QPMutableArrayAdditions.h"

void push(MutableArray& stack, Ref<Object> object)
{
    stack.addObject(std::move(object));
}

Ref<Object> top(const MutableArray& stack)
{
    return stack.lastObject();
}

Ref<Object> pop(MutableArray& stack)
{
    Ref<Object> last = stack.lastObject();
    if (last)
        stack.removeLastObject();
    return last;
}
