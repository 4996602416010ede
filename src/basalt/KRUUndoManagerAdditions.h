#pragma once

class UndoManager;

/// What every undo manager answers, whatever its class.

/// Whether the manager is replaying an undo or a redo; model setters skip work meanwhile.
bool isUndoingOrRedoing(const UndoManager& manager);
/// Posts KRUUndoManagerStopCoalescingNotification with the manager as sender.
void postStopCoalescingNotification(UndoManager& manager);
