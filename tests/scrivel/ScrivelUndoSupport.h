#pragma once

// An editing set-up for the undo tests: a storage with its controller, whose text services hand
// out a real undo manager, and key presses as the editor makes them (one bracket per key, one
// event per key).

#include "KRWPController.h"
#include "KRWPStorage.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Object.h"

#include <QString>

class KRSStylesheet;
class KRWPUndoController;
class KRWPUndoGroup;

namespace scriveltest {

class TestTextServices : public KRUTextServices {
public:
    KRUUndoManager* undoManager() const override { return manager.get(); }
    Object* valueForProperty(const QString& key) const override;

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    /// The answer for "kKRWPFootnoteKindProperty"; none when null.
    Ref<Object> footnoteKind;
};

struct UndoEditor {
    UndoEditor(int kind, const QString& text);
    ~UndoEditor();

    KRWPUndoController* undo() const;
    /// Types each character as one key press at the insertion point.
    void type(const QString& text);
    void backspace();
    void forwardDelete();
    /// The end of the current event, as the run loop closes it.
    static void endEvent();
    QString text() const { return storage->stringWithoutNullTerminator(); }

    TestTextServices services;
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
};

/// The edit transactions of the group: "<deleted>@<location>,<length>", "-" for no deleted text.
QStringList editsOf(const KRWPUndoGroup& group);

} // namespace scriveltest
