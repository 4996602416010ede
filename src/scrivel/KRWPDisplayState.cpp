#include "KRWPDisplayState.h"

#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPSelection.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRWPDisplayState, Object)

KRWPDisplayState::~KRWPDisplayState() = default;

Ref<KRWPDisplayState> KRWPDisplayState::create()
{
    return Ref<KRWPDisplayState>::adopt(new KRWPDisplayState);
}

Ref<KRWPDisplayState> KRWPDisplayState::createWithCharacterIndex(std::uint32_t index)
{
    Ref<KRWPDisplayState> state = create();
    state->m_characterIndex = index;
    state->m_active = true;
    return state;
}

Ref<KRWPDisplayState> KRWPDisplayState::createWithSelection(KRWPSelection* selection)
{
    Ref<KRWPDisplayState> state = create();
    state->m_active = true;
    state->setSelection(selection);
    return state;
}

void KRWPDisplayState::setSelection(KRWPSelection* selection)
{
    m_selection = Ref<KRWPSelection>::retain(selection);
    if (selection && selection->rangeCount() == 0)
        KRU_ASSERT(false, "empty selection");
}

void KRWPDisplayState::setCharStyle(KRWPCharacterStyle* style)
{
    m_insertionCharStyle = Ref<KRWPCharacterStyle>::retain(style);
}

Ref<KRWPController> KRWPDisplayState::controller() const
{
    return m_controller.lock();
}

void KRWPDisplayState::setController(KRWPController* controller)
{
    m_controller = WeakRef<KRWPController>(controller);
}

std::uint32_t KRWPDisplayState::startCharIndex() const
{
    if (!m_selection)
        return m_characterIndex;
    return m_selection->rangeCount() > 0 ? m_selection->rangeAtIndex(0).location : 0;
}
