#pragma once

#include "RZUndoGroupPlaybacker.h"

#include <QString>

/// A rename of a node inside a text undo group. Made before the node is renamed: the new name is
/// the one given, the old name the node's present one. Each playback gives the node the old name,
/// posts the name change with the name it replaced, and swaps the two, so that undo and redo
/// alternate. A null name stands for a node without one.
class RZUndoGroupPlaybackerSetName : public RZUndoGroupPlaybacker {
    TV_OBJECT(RZUndoGroupPlaybackerSetName)
public:
    static Ref<RZUndoGroupPlaybackerSetName> create(RZNodeModel* node, const QString& name);

    /// The name the node has now, and the one the next playback gives it.
    const QString& newName() const { return mNewName; }
    const QString& oldName() const { return mOldName; }

    void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) override;

protected:
    RZUndoGroupPlaybackerSetName(RZNodeModel* node, const QString& name);
    ~RZUndoGroupPlaybackerSetName() override;

private:
    QString mNewName;
    QString mOldName;
};
