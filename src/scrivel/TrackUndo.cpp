#include "TrackUndo.h"

#include "KRWPController.h"
#include "KRWPUndoController.h"
#include "KRWPUndoGroup.h"

#include "KRUUndoManager.h"

TV_DEFINE_CLASS(TrackUndo, Object)

namespace {
constexpr int kTrackUndoKindAutomaticChange = 18;

bool trackUndoGroupHasTransactions(KRWPUndoGroup* group)
{
    // The processing of marks that every bracket records is no change of its own.
    return group && (group->hasChanges() || (group->footnoteUndoGroup() && group->footnoteUndoGroup()->hasChanges()));
}
} // namespace

TrackUndo::TrackUndo(int kind, KRWPController* controller)
{
    if (!controller)
        return;
    m_undoController = Ref<KRWPUndoController>::retain(controller->undoController());
    if (m_undoController)
        m_currentUndoGroup = m_undoController->beginUndoOfKind(kind, nullptr);
}

TrackUndo::~TrackUndo()
{
    if (!m_undoController)
        return;
    Ref<KRWPUndoGroup> group = std::move(m_currentUndoGroup);
    const bool held = bool(group);
    const bool recorded = trackUndoGroupHasTransactions(group.get());
    if (recorded) {
        const QString pending = KRWPUndoController::pendingActionName();
        if (!pending.isEmpty())
            group->setActionString(pending);
        m_undoController->commit(group.get());
    }
    group = nullptr;
    m_undoController->endUndo();
    // A bracket that opened a group and recorded nothing ends typing's run.
    if (held && !recorded)
        m_undoController->terminateCoalescing();
}

Ref<TrackUndo> TrackUndo::create(int kind, KRWPController* controller)
{
    return Ref<TrackUndo>::adopt(new TrackUndo(kind, controller));
}

Ref<TrackUndo> TrackUndo::CreateTrackUndo(KRWPController* controller)
{
    KRUUndoManager* manager = controller && controller->undoController() ? controller->undoController()->undoManager()
                                                                          : nullptr;
    if (manager && manager->groupingLevel() > 0) {
        manager->endUndoGrouping();
        manager->beginUndoGrouping();
    }
    return create(kTrackUndoKindAutomaticChange, controller);
}

std::uint32_t TrackUndo::count() const
{
    return m_currentUndoGroup ? m_currentUndoGroup->count() : 0;
}

void TrackUndo::commit()
{
    if (!m_currentUndoGroup || !m_undoController)
        return;
    m_undoController->commit(m_currentUndoGroup.get());
    m_currentUndoGroup = nullptr;
}

void TrackUndo::cancel()
{
    m_currentUndoGroup = nullptr;
}
