// Layout managers the controller makes for its text and keeps.

#include "KRWPController.h"

#include "KRWPLayoutManager.h"
#include "KRWPPagedLayoutManager.h"
#include "KRWPStorage.h"

#include <algorithm>

KRWPLayoutManager* KRWPController::addLayoutManagerWithPageController(KRWPPageController* pageController)
{
    Ref<KRWPLayoutManager> manager;
    if (pageController && m_storage && m_storage->wpKind() == KRWPStorageKindBody)
        manager = KRWPPagedLayoutManager::create(this, pageController);
    else
        manager = KRWPLayoutManager::create(this);
    // The manager still knows its text should the controller let go of it first.
    manager->setStorage(m_storage);
    addLayoutManager(manager.get());
    m_ownedLayoutManagers.push_back(manager);
    return manager.get();
}

void KRWPController::dropLayoutManager(KRWPLayoutManager* layoutManager)
{
    removeLayoutManager(layoutManager);
    const auto owned = std::find_if(m_ownedLayoutManagers.begin(), m_ownedLayoutManagers.end(),
                                    [layoutManager](const Ref<KRWPLayoutManager>& each) { return each.get() == layoutManager; });
    if (owned == m_ownedLayoutManagers.end())
        return;
    const Ref<KRWPLayoutManager> released = *owned;
    m_ownedLayoutManagers.erase(owned);
}
