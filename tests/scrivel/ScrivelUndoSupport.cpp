#include "ScrivelUndoSupport.h"

#include "ScrivelTestSupport.h"

#include "KRWPEditChangeData.h"
#include "KRWPUndoController.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoTransaction.h"
#include "TrackUndo.h"

#include "KRSStylesheet.h"

namespace scriveltest {

Object* TestTextServices::valueForProperty(const QString& key) const
{
    return key == QStringLiteral("kKRWPFootnoteKindProperty") ? footnoteKind.get() : nullptr;
}

UndoEditor::UndoEditor(int kind, const QString& text)
    : sheet(makeStylesheet()), storage(KRWPStorage::create(sheet.get(), kind, text)),
      controller(KRWPController::create(storage.get()))
{
    controller->setServices(&services);
    controller->setActive(true);
    controller->pSetInsertionCharIndex(storage->length());
    endEvent();
}

UndoEditor::~UndoEditor()
{
    endEvent();
    services.manager->removeAllActions();
    KRUUndoManager::setPendingActionName(QString());
}

KRWPUndoController* UndoEditor::undo() const
{
    return controller->undoController();
}

void UndoEditor::endEvent()
{
    UndoManager::endTopLevelGroupings();
}

void UndoEditor::type(const QString& text)
{
    for (const QChar c : text) {
        const std::uint32_t at = controller->insertionCharIndex();
        {
            Ref<TrackUndo> bracket = TrackUndo::create(1, controller.get());
            storage->replaceCharactersInRange({at, 0}, QString(c));
        }
        controller->pSetInsertionCharIndex(at + 1);
        endEvent();
    }
}

void UndoEditor::backspace()
{
    const std::uint32_t at = controller->insertionCharIndex();
    {
        Ref<TrackUndo> bracket = TrackUndo::create(2, controller.get());
        storage->replaceCharactersInRange({at - 1, 1}, QString());
    }
    controller->pSetInsertionCharIndex(at - 1);
    endEvent();
}

void UndoEditor::forwardDelete()
{
    const std::uint32_t at = controller->insertionCharIndex();
    {
        Ref<TrackUndo> bracket = TrackUndo::create(3, controller.get());
        storage->replaceCharactersInRange({at, 1}, QString());
    }
    endEvent();
}

QStringList editsOf(const KRWPUndoGroup& group)
{
    QStringList edits;
    for (const KRWPUndoTransaction& transaction : *group.transactions()) {
        auto* edit = dynamic_cast<const KRWPEditChangeData*>(transaction.ChangeData());
        if (!edit)
            continue;
        const QString deleted = edit->DeletedText().isNull() ? QStringLiteral("-") : edit->DeletedText();
        edits << QStringLiteral("%1@%2,%3").arg(deleted).arg(edit->GetRange().location).arg(edit->GetRange().length);
    }
    return edits;
}

} // namespace scriveltest
