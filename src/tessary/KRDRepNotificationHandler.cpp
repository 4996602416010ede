#include "KRDRepNotificationHandler.h"

#include "KRDDrawableRep.h"

#include <algorithm>

TV_DEFINE_CLASS(KRDRepNotificationHandler, Object)

Ref<KRDRepNotificationHandler> KRDRepNotificationHandler::create()
{
    return Ref<KRDRepNotificationHandler>::adopt(new KRDRepNotificationHandler);
}

void KRDRepNotificationHandler::addRep(KRDDrawableRep& rep)
{
    if (!rep.info())
        return;
    std::vector<KRDDrawableRep*>& reps = m_reps[rep.info()];
    if (std::find(reps.begin(), reps.end(), &rep) == reps.end())
        reps.push_back(&rep);
}

void KRDRepNotificationHandler::removeRep(KRDDrawableRep& rep)
{
    auto entry = m_reps.find(rep.info());
    if (entry == m_reps.end())
        return;
    std::erase(entry->second, &rep);
    if (entry->second.empty())
        m_reps.erase(entry);
}

std::vector<KRDDrawableRep*> KRDRepNotificationHandler::repsForInfo(const KRDDrawableInfo* info) const
{
    auto entry = m_reps.find(info);
    return entry == m_reps.end() ? std::vector<KRDDrawableRep*>{} : entry->second;
}
