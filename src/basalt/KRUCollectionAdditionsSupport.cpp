#include "KRUCollectionAdditionsSupport.h"

#include "KRUAssertionHandler.h"

#include "Number.h"
#include "Set.h"

namespace kru_detail {

bool answerIsTrue(const Object* answer)
{
    if (!answer)
        return false;
    if (const auto* number = dynamic_cast<const Number*>(answer))
        return number->boolValue();
    return true;
}

std::vector<Ref<Object>> membersOf(const Set& set)
{
    std::vector<Ref<Object>> members;
    members.reserve(set.count());
    for (Object* member : set)
        members.push_back(Ref<Object>::retain(member));
    return members;
}

void reportAdditionFailure(const char* method, const Object* receiver, const char* file, int line,
                           const char* description)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(method), receiver, QString::fromUtf8(file),
                                                                line, QString::fromUtf8(description));
}

} // namespace kru_detail
