#include "KRDSelectionController.h"

#include "KRDDrawableInfo.h"
#include "KRDDrawableRep.h"

#include "Array.h"

#include <algorithm>

TV_DEFINE_CLASS(KRDSelectionController, Object)

Ref<KRDSelectionController> KRDSelectionController::make()
{
    return Ref<KRDSelectionController>::adopt(new KRDSelectionController);
}

Ref<Array> KRDSelectionController::unlockedSelectedInfos() const
{
    std::vector<Ref<Object>> infos;
    for (const Ref<KRDDrawableRep>& rep : m_selectedReps) {
        KRDDrawableInfo* info = rep->info();
        if (info && !info->isLocked())
            infos.push_back(Ref<Object>::retain(info));
    }
    return Array::make(std::move(infos));
}

void KRDSelectionController::addToSelection(KRDDrawableRep* rep)
{
    if (!rep)
        return;
    const auto found = std::find_if(m_selectedReps.begin(), m_selectedReps.end(),
                                    [rep](const Ref<KRDDrawableRep>& selected) { return selected.get() == rep; });
    if (found == m_selectedReps.end())
        m_selectedReps.push_back(Ref<KRDDrawableRep>::retain(rep));
}

void KRDSelectionController::removeFromSelection(KRDDrawableRep* rep)
{
    m_selectedReps.erase(std::remove_if(m_selectedReps.begin(), m_selectedReps.end(),
                                        [rep](const Ref<KRDDrawableRep>& selected) { return selected.get() == rep; }),
                         m_selectedReps.end());
}
