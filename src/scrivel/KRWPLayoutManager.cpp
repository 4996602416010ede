#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPLayoutStyle.h"

TV_DEFINE_CLASS(KRWPLayoutManager, Object)

namespace {

bool runHolds(Range run, std::uint32_t index)
{
    return index >= run.location && index - run.location < run.length;
}

} // namespace

KRWPLayoutManager::KRWPLayoutManager() = default;
KRWPLayoutManager::~KRWPLayoutManager() = default;

Ref<KRWPLayoutManager> KRWPLayoutManager::make(KRWPStorage* storage)
{
    Ref<KRWPLayoutManager> manager = Ref<KRWPLayoutManager>::adopt(new KRWPLayoutManager);
    manager->m_storage = storage;
    return manager;
}

void KRWPLayoutManager::addContainer(KRWPContainer* container)
{
    if (container)
        m_containers.push_back(Ref<KRWPContainer>::retain(container));
}

void KRWPLayoutManager::setOverrideLayoutStyle(KRWPLayoutStyle* style)
{
    m_overrideLayoutStyle = Ref<KRWPLayoutStyle>::retain(style);
}

KRWPContainer* KRWPLayoutManager::containerForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine) const
{
    if (m_containers.empty())
        return nullptr;
    const std::uint32_t character = atEndOfLine && index > 0 ? index - 1 : index;
    for (const Ref<KRWPContainer>& container : m_containers) {
        if (runHolds(container->characterRange(), character))
            return container.get();
    }
    return m_containers.back().get();
}

KRWPContainer* KRWPLayoutManager::lastContainerForCharIndex(std::uint32_t index) const
{
    for (auto it = m_containers.rbegin(); it != m_containers.rend(); ++it) {
        const Range run = (*it)->characterRange();
        if (runHolds(run, index) || (it == m_containers.rbegin() && index == run.location + run.length))
            return it->get();
    }
    return nullptr;
}
