#include "RZUndoGroupPlaybacker.h"

#include "RZNodeModel.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPController.h"
#include "KRWPUndoController.h"
#include "KRWPUndoGroup.h"

#include "Range.h"

TV_DEFINE_CLASS(RZUndoGroupPlaybacker, Object)

RZUndoGroupPlaybacker::RZUndoGroupPlaybacker(RZNodeModel* node)
    : mNode(Ref<RZNodeModel>::retain(node))
{
}

RZUndoGroupPlaybacker::~RZUndoGroupPlaybacker() = default;

void RZUndoGroupPlaybacker::appendToGroup(KRWPUndoGroup* group, KRWPStorage* storage)
{
    if (!group)
        return;
    group->appendObjectTransaction(storage, Range::NotFound, this, nullptr, kUpdateModeSet);
}

void RZUndoGroupPlaybacker::playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller)
{
    Q_UNUSED(updateMode);
    KRWPUndoController* undoController = controller ? controller->undoController() : nullptr;
    if (!undoController)
        return;
    appendToGroup(undoController->currentUndoGroup(), controller->storage());
}
