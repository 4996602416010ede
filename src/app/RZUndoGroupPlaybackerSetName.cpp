#include "RZUndoGroupPlaybackerSetName.h"

#include "RZNodeModel.h"

#include "String.h"

#include <utility>

TV_DEFINE_CLASS(RZUndoGroupPlaybackerSetName, RZUndoGroupPlaybacker)

Ref<RZUndoGroupPlaybackerSetName> RZUndoGroupPlaybackerSetName::create(RZNodeModel* node, const QString& name)
{
    return Ref<RZUndoGroupPlaybackerSetName>::adopt(new RZUndoGroupPlaybackerSetName(node, name));
}

RZUndoGroupPlaybackerSetName::RZUndoGroupPlaybackerSetName(RZNodeModel* node, const QString& name)
    : RZUndoGroupPlaybacker(node)
    , mNewName(name)
    , mOldName(node ? node->name() : QString())
{
}

RZUndoGroupPlaybackerSetName::~RZUndoGroupPlaybackerSetName() = default;

void RZUndoGroupPlaybackerSetName::playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller)
{
    if (RZNodeModel* target = node()) {
        target->setName(mOldName);
        target->postChangedNotificationWithObject(String::make(mNewName.isNull() ? QString("") : mNewName),
            RZNodeModelAttributeChangedNameKey);
    }
    std::swap(mNewName, mOldName);
    RZUndoGroupPlaybacker::playBackWithUpdateMode(updateMode, controller);
}
