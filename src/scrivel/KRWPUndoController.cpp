#include "KRWPUndoController.h"

#include "KRWPController.h"
#include "KRWPControllerDelegate.h"
#include "KRWPDisplayState.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoGroupCore.h"
#include "KRWPUndoTransaction.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Bundle.h"
#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"

TV_DEFINE_CLASS(KRWPUndoController, Object)

namespace {

constexpr int kUndoKindAutomaticChange = 18;
constexpr int kUndoKindInsertFootnote = 12;
constexpr int kUndoKindSectionStyle = 61;
constexpr std::uint32_t kLayoutFlagsUndo = 1;
constexpr std::uint32_t kLayoutFlagSectionStyle = 8;
constexpr std::uint32_t kLayoutFlagChildAttachment = 16384;
constexpr std::uint32_t kLayoutFlagOutlinerOrTracking = 32768;

const Selector& undoRedoSelector()
{
    static const Selector selector("undoRedo:");
    return selector;
}

/// The undo manager replays a text step by sending "undoRedo:" with the group.
[[maybe_unused]] const bool undoControllerMethodsRegistered = [] {
    KRWPUndoController::staticClass().addMethod(undoRedoSelector(), [](Object& self, const Arguments& arguments) {
        auto* group = arguments.empty() ? nullptr : objectCast<KRWPUndoGroup>(arguments.front().get());
        static_cast<KRWPUndoController&>(self).undoRedo(group);
        return Ref<Object>();
    });
    return true;
}();

/// The English menu titles by undo kind, looked up in the library's strings. Kinds 0, 13,
/// 45-51, 76, 78-80 and 84-86 leave the menu alone; 12 and 18 depend on the document and on
/// the step before.
const char* undoKindEnglishTitle(int kind)
{
    switch (kind) {
    case 1: case 7: case 8: case 9: return "Typing";
    case 2: case 3: case 4: case 5: case 6: return "Delete";
    case 10: return "Insert Attachment";
    case 11: return "Insert Table";
    case 14: case 15: return "Update Field";
    case 16: return "Insert Break";
    case 17: return "Insert Page";
    case 19: return "Text Replacement";
    case 20: return "Transposition";
    case 21: return "Drop";
    case 22: return "Cut";
    case 23: return "Paste";
    case 24: return "Paste and Match Style";
    case 25: return "Paste Special";
    case 26: return "Paste Ruler";
    case 27: return "Clear";
    case 28: return "Clear Styles";
    case 31: return "Paragraph Style";
    case 32: return "Left Align";
    case 33: return "Center Align";
    case 34: return "Right Align";
    case 35: return "Margin Move";
    case 36: return "Tab Addition";
    case 37: return "Tab Deletion";
    case 38: return "Tab Move";
    case 39: return "Paragraph List Style";
    case 42: return "Paragraph Flags";
    case 43: return "List Numbering";
    case 44: return "List Level";
    case 52: return "Collapse Paragraph";
    case 53: return "Expand Paragraph";
    case 54: return "Filter";
    case 57: return "Layout Style";
    case 58: return "Column Count Change";
    case 61: return "Section Style";
    case 63: return "Character Style";
    case 64: return "Font Change";
    case 65: return "Bold";
    case 66: return "Italic";
    case 67: return "Font Color";
    case 68: return "Underline";
    case 69: return "Strikethrough";
    case 70: return "Language";
    case 71: return "Superscript";
    case 72: return "Subscript";
    case 73: return "Raise";
    case 74: return "Lower";
    case 75: return "Character Property";
    case 77: return "Replace All Styles";
    case 81: return "Drop Cardwell Entry";
    case 82: return "Spell Check";
    case 83: return "Section Rename";
    default: return nullptr;
    }
}

bool undoKindLeavesMenuAlone(int kind)
{
    return kind == 0 || kind == 13 || (kind >= 45 && kind <= 51) || kind == 76 || (kind >= 78 && kind <= 80) ||
           (kind >= 84 && kind <= 86);
}

QString localizedUndoTitle(const char* english)
{
    const QString key = QString::fromUtf8(english);
    static const Ref<Bundle> bundle = Bundle::forClass(KRWPUndoController::staticClass());
    return bundle ? bundle->localizedString(key) : key;
}

} // namespace

Ref<KRWPUndoController> KRWPUndoController::create(KRWPController* controller)
{
    return Ref<KRWPUndoController>::adopt(new KRWPUndoController(controller));
}

KRWPUndoController::KRWPUndoController(KRWPController* controller) : m_controller(controller) {}

KRWPUndoController::~KRWPUndoController()
{
    m_didOpenToken.reset();
    m_currentUndoGroup = nullptr;
    m_lastUndoGroup = nullptr;
    m_coalesceGroup = nullptr;
}

void KRWPUndoController::controllerWillGo()
{
    m_didOpenToken.reset();
    m_observedManager = nullptr;
    m_controller = nullptr;
}

KRUUndoManager* KRWPUndoController::undoManager() const
{
    KRUTextServices* services = m_controller ? m_controller->services() : nullptr;
    return services ? services->undoManager() : nullptr;
}

KRWPUndoController* KRWPUndoController::footnoteUndoController() const
{
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    if (!storage || storage->wpKind() != KRWPStorageKindBody || !storage->footnoteStorage())
        return nullptr;
    KRWPController* footnotes = storage->footnoteStorage()->controller();
    return footnotes ? footnotes->undoController() : nullptr;
}

void KRWPUndoController::observeUndoManager()
{
    KRUUndoManager* manager = undoManager();
    if (manager == m_observedManager)
        return;
    m_didOpenToken.reset();
    m_observedManager = manager;
    if (!manager)
        return;
    m_didOpenToken = NotificationCenter::defaultCenter().addObserver(
        UndoManagerNotification::DidOpenUndoGroup, manager, [this](Notification&) {
            if (m_observedManager && m_observedManager->groupingLevel() == 1)
                undoManagerDidOpenUndoGroup();
        });
}

// ---------------------------------------------------------------------------------------------
// Brackets

Ref<KRWPUndoGroup> KRWPUndoController::beginUndoOfKind(int kind, KRWPUndoGroup* group)
{
    if (disabled() || !m_controller || m_controller->isUIElement())
        return nullptr;
    incrementUndoLevel();
    if (m_undoLevel > 1)
        return nullptr;
    if (KRWPUndoController* footnotes = footnoteUndoController())
        footnotes->incrementUndoLevel();
    observeUndoManager();
    KRWPStorage* storage = m_controller->storage();
    Ref<KRWPDisplayState> state = displayState();
    Ref<KRWPUndoGroup> answer;
    KRWPUndoGroup* inUse = nullptr;
    if (group || !canCoalesceUndoOfKind(kind, state->startCharIndex())) {
        setCoalesceGroup(nullptr);
        if (!group) {
            answer = undoGroupOfKind(kind, state.get());
            answer->setIsCoalescingTransactions(isCoalescingKind(kind));
            answer->setIsSettingMark(m_controller->isSettingMark());
            inUse = answer.get();
        } else {
            setCurrentUndoGroup(group);
            group->setIsSettingMark(m_controller->isSettingMark());
            group->setHasMark(m_controller->hasMarkedText());
            group->setIsCoalescingTransactions(false);
            inUse = group;
        }
    } else {
        KRWPUndoGroup* coalesce = m_coalesceGroup.get();
        coalesce->setIsSettingMark(m_controller->isSettingMark());
        coalesce->setHasMark(m_controller->hasMarkedText());
        if (!m_controller->hasMarkedText()) {
            coalesce->setUndoKind(kind);
            coalesce->setActionString(localizedUndoTitle("Typing"));
        }
        setCurrentUndoGroup(coalesce);
        inUse = coalesce;
    }
    inUse->appendProcessMarkedObjectsTransaction(storage, nullptr, true);
    return answer;
}

void KRWPUndoController::endUndo()
{
    if (disabled() || !m_controller || m_controller->isUIElement())
        return;
    if (m_undoLevel == 0)
        KRU_ASSERT(false, "Undo count is zero.");
    decrementUndoLevel();
    if (KRWPUndoController* footnotes = footnoteUndoController())
        footnotes->decrementUndoLevel();
    if (m_undoLevel > 0)
        return;
    setLastUndoGroup(m_currentUndoGroup.get());
    setCurrentUndoGroup(nullptr);
}

void KRWPUndoController::decrementUndoLevel()
{
    if (m_undoLevel > 0)
        --m_undoLevel;
}

void KRWPUndoController::commit(KRWPUndoGroup* group)
{
    if (!group)
        return;
    if (group->committed())
        KRU_ASSERT(false, "commit: undo operation already committed.");
    // Registering opens a group of the undo manager, which would end typing's run.
    Ref<KRWPUndoGroup> coalesce = m_coalesceGroup;
    if (KRUUndoManager* manager = undoManager())
        manager->registerUndo(this, undoRedoSelector(), Ref<Object>::retain(group));
    group->setCommitted(true);
    setCoalesceGroup(coalesce.get());
    updateMenuWithUndoKind(group->undoKind(), group->actionString());
}

void KRWPUndoController::terminateCoalescing()
{
    if (disabled() || m_undoLevel != 0 || (m_controller && m_controller->hasMarkedText()))
        return;
    setCoalesceGroup(nullptr);
}

void KRWPUndoController::beginGroup()
{
    if (!disabled() && m_undoLevel == 0)
        terminateCoalescing();
}

void KRWPUndoController::endGroup(int kind, const QString& actionString)
{
    if (disabled() || m_undoLevel != 0)
        return;
    KRWPUndoGroup* group = m_currentUndoGroup ? m_currentUndoGroup.get() : m_lastUndoGroup.get();
    if (!group)
        return;
    group->setUndoKind(kind);
    group->setActionString(actionString);
    updateMenuWithUndoKind(kind, actionString);
}

void KRWPUndoController::setActionName(const QString& name)
{
    const QString pending = pendingActionName();
    const QString title = pending.isEmpty() ? name : pending;
    KRWPUndoGroup* group = m_currentUndoGroup ? m_currentUndoGroup.get() : m_lastUndoGroup.get();
    if (group) {
        group->setActionString(title);
        updateMenuWithUndoKind(group->undoKind(), group->actionString());
        return;
    }
    if (!title.isEmpty()) {
        if (KRUUndoManager* manager = undoManager())
            manager->setActionName(title);
    }
}

void KRWPUndoController::setPendingActionName(const QString& name)
{
    KRUUndoManager::setPendingActionName(name);
}

QString KRWPUndoController::pendingActionName()
{
    return KRUUndoManager::pendingActionName();
}

void KRWPUndoController::undoManagerDidOpenUndoGroup()
{
    if (!disabled() && m_undoLevel == 0 && m_coalesceGroup)
        setCoalesceGroup(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Switches and groups

void KRWPUndoController::setDisable(bool flag)
{
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    if (flag) {
        if (m_disabledCount++ == 0 && storage) {
            m_disabledUndoGroup = Ref<KRWPUndoGroup>::retain(storage->undoGroup());
            storage->setUndoGroup(nullptr);
        }
        return;
    }
    if (m_disabledCount == 0) {
        KRU_ASSERT(false, "KRWPUndoController::setDisable: imbalanced call to setDisable:");
        return;
    }
    if (--m_disabledCount == 0) {
        if (storage)
            storage->setUndoGroup(m_disabledUndoGroup.get());
        m_disabledUndoGroup = nullptr;
    }
}

bool KRWPUndoController::canCoalesceUndoOfKind(int kind, std::uint32_t c) const
{
    if (!m_coalesceGroup)
        return false;
    if (m_controller && m_controller->hasMarkedText())
        return true;
    if (!isCoalescingKind(kind))
        return false;
    if (c == 0)
        return true;
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    if (!storage)
        return true;
    // A section break starts a new step on either side of the caret.
    constexpr char16_t kSectionBreak = 0x04;
    const QString& text = storage->string();
    if (c <= std::uint32_t(text.size()) && text.at(int(c) - 1).unicode() == kSectionBreak)
        return false;
    if (c < std::uint32_t(text.size()) && text.at(int(c)).unicode() == kSectionBreak)
        return false;
    return true;
}

Ref<KRWPUndoGroup> KRWPUndoController::undoGroupOfKind(int kind, KRWPDisplayState* state)
{
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    Ref<KRWPUndoGroup> group = KRWPUndoGroup::create(kind, storage ? storage->wpKind() : KRWPStorageKindUnclassified);
    group->setUndoController(this);
    setCurrentUndoGroup(group.get());
    group->setDisplayState(state);
    if (isCoalescingKind(kind))
        setCoalesceGroup(group.get());
    return group;
}

Ref<KRWPDisplayState> KRWPUndoController::displayState() const
{
    Ref<KRWPDisplayState> state = KRWPDisplayState::create();
    if (!m_controller)
        return state;
    KRWPStorage* storage = m_controller->storage();
    KRWPStorage* footnoteStorage = storage ? storage->footnoteStorage() : nullptr;
    KRWPController* footnotes = footnoteStorage ? footnoteStorage->controller() : nullptr;
    if (footnotes && footnotes->isActive()) {
        footnotes->displayState(state.get());
        state->setController(footnotes);
        return state;
    }
    m_controller->displayState(state.get());
    return state;
}

void KRWPUndoController::setCurrentUndoGroup(KRWPUndoGroup* group)
{
    m_currentUndoGroup = Ref<KRWPUndoGroup>::retain(group);
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    if (!storage)
        return;
    // While recording is off the storage keeps none; the group waits with the set-aside one.
    if (disabled())
        m_disabledUndoGroup = Ref<KRWPUndoGroup>::retain(group);
    else
        storage->setUndoGroup(group);
}

void KRWPUndoController::setLastUndoGroup(KRWPUndoGroup* group)
{
    m_lastUndoGroup = Ref<KRWPUndoGroup>::retain(group);
}

void KRWPUndoController::setCoalesceGroup(KRWPUndoGroup* group)
{
    m_coalesceGroup = Ref<KRWPUndoGroup>::retain(group);
}

bool KRWPUndoController::canUndoUsingLastUndoGroup() const
{
    return m_undoLevel == 0 && m_lastUndoGroup && !m_currentUndoGroup;
}

void KRWPUndoController::reportLastUndoGroupPreconditions() const
{
    if (m_undoLevel != 0)
        KRU_ASSERT(false, "Undo count is non-zero.");
    if (!m_lastUndoGroup)
        KRU_ASSERT(false, "No last undo group.");
    if (m_currentUndoGroup)
        KRU_ASSERT(false, "Current undo group is non-nil.");
}

void KRWPUndoController::beginUndoUsingLastUndoGroup()
{
    reportLastUndoGroupPreconditions();
    Ref<KRWPUndoGroup> last = m_lastUndoGroup;
    if (last)
        beginUndoOfKind(last->undoKind(), last.get());
}

void KRWPUndoController::coalesceLastUndoGroup()
{
    reportLastUndoGroupPreconditions();
    if (!m_lastUndoGroup)
        return;
    m_lastUndoGroup->flushCoalescedTransactions();
    setCoalesceGroup(m_lastUndoGroup.get());
    setLastUndoGroup(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Menu titles

QString KRWPUndoController::titleForUndoKind(int kind, bool* valid) const
{
    if (valid)
        *valid = true;
    if (undoKindLeavesMenuAlone(kind))
        return QString();
    if (kind == kUndoKindInsertFootnote) {
        KRUTextServices* services = m_controller ? m_controller->services() : nullptr;
        auto* footnoteKind = services ? dynamic_cast<Number*>(services->valueForProperty(
                                            QStringLiteral("kKRWPFootnoteKindProperty")))
                                      : nullptr;
        return localizedUndoTitle(footnoteKind && footnoteKind->intValue() != 0 ? "Insert Endnote" : "Insert Footnote");
    }
    if (kind == kUndoKindAutomaticChange) {
        // An automatic change is named after the step it follows.
        if (m_lastUndoGroup && !m_lastUndoGroup->actionString().isEmpty())
            return m_lastUndoGroup->actionString();
        if (m_lastUndoGroup && m_lastUndoGroup->undoKind() != kUndoKindAutomaticChange) {
            const QString title = titleForUndoKind(m_lastUndoGroup->undoKind(), nullptr);
            if (!title.isEmpty())
                return title;
        }
        return localizedUndoTitle("Typing");
    }
    if (const char* english = undoKindEnglishTitle(kind))
        return localizedUndoTitle(english);
    if (valid)
        *valid = false;
    return QString();
}

void KRWPUndoController::updateMenuWithUndoKind(int kind, const QString& actionString)
{
    QString title = actionString;
    if (title.isNull()) {
        bool valid = true;
        title = titleForUndoKind(kind, &valid);
        if (!valid) {
            KRU_ASSERT(false, "KRWPUndoController::updateMenuWithUndoKind: bad kind");
            return;
        }
        if (title.isNull())
            return;
    }
    if (KRUUndoManager* manager = undoManager())
        manager->setActionName(title);
}

// ---------------------------------------------------------------------------------------------
// Playback

void KRWPUndoController::checkInstructionalText(KRWPUndoGroup* group, bool shouldRemove)
{
    KRWPStorage* storage = m_controller ? m_controller->storage() : nullptr;
    if (!storage || !group)
        return;
    if (shouldRemove) {
        if (!storage->isPopulatedWithInstructionalText())
            return;
        if (storage->undoGroup())
            KRU_ASSERT(false, "Storage's undo group should be nil when processing undo");
        if (storage->length() == 0)
            KRU_ASSERT(false, "Storage has instructional text, but is empty.");
        if (m_controller->instructionalText().isEmpty())
            KRU_ASSERT(false, "Instructional text is empty");
        const std::vector<KRWPUndoTransaction>* transactions = group->transactions();
        const bool hasEdit = transactions && std::any_of(transactions->begin(), transactions->end(),
                                                         [](const KRWPUndoTransaction& t) {
                                                             return t.Type() == kEditTransaction;
                                                         });
        if (hasEdit)
            m_controller->setDisplaysInstructionalText(false);
        return;
    }
    if (m_controller->isActive()) {
        if (!storage->isPopulatedWithInstructionalText())
            return;
        if (storage->length() > 0)
            m_controller->setDisplaysInstructionalText(false);
        else
            storage->setPopulatedWithInstructionalText(false);
        return;
    }
    if (!m_controller->instructionalText().isEmpty() && storage->length() == 0) {
        storage->setPopulatedWithInstructionalText(false);
        m_controller->setDisplaysInstructionalText(true);
        return;
    }
    if (storage->isPopulatedWithInstructionalText()) {
        if (m_controller->instructionalText().isEmpty())
            KRU_ASSERT(false, "Instructional text is empty");
        if (storage->length() == 0)
            KRU_ASSERT(false, "Storage has instructional text, but is empty.");
    }
}

Range KRWPUndoController::updateUndoGroupForCurrentMark(KRWPUndoGroup* group)
{
    if (!group || !m_controller)
        return Range::notFound();
    Ref<KRWPUndoGroup> keep = Ref<KRWPUndoGroup>::retain(group);
    const bool merging = group->isCoalescingTransactions();
    beginUndoOfKind(group->undoKind(), group);
    setCoalesceGroup(group);
    group->setIsCoalescingTransactions(merging);
    const Range marked = m_controller->markedRange();
    m_controller->abandonTextInput();
    endUndo();
    setCoalesceGroup(nullptr);
    return {marked.location, merging ? marked.length : 0};
}

void KRWPUndoController::undoRedo(KRWPUndoGroup* group)
{
    if (!group || !m_controller)
        return;
    Ref<KRWPUndoGroup> keep = Ref<KRWPUndoGroup>::retain(group);
    Ref<KRWPController> controller = Ref<KRWPController>::retain(m_controller);
    KRWPUndoController* footnotes = footnoteUndoController();
    // Whatever happens in playback, the bracket depth, the in-undo flag, the current group and
    // the editing pass are as they were on entry when this returns, so later edits record undo.
    struct Restore {
        KRWPUndoController* self;
        KRWPController* controller;
        std::uint32_t level;
        Ref<KRWPUndoGroup> current;
        KRWPUndoController* footnotes;
        std::uint32_t footnoteLevel;
        int editingDepth;
        ~Restore()
        {
            while (controller->editingDepth() > editingDepth)
                controller->endEditingWithFlags(kLayoutFlagsUndo);
            if (self->m_currentUndoGroup.get() != current.get())
                self->setCurrentUndoGroup(current.get());
            self->m_undoLevel = level;
            if (footnotes)
                footnotes->m_undoLevel = footnoteLevel;
            self->m_inUndoRedo = false;
        }
    } restore{this, controller.get(), m_undoLevel, m_currentUndoGroup, footnotes,
              footnotes ? footnotes->m_undoLevel : 0, controller->editingDepth()};
    m_inUndoRedo = true;
    try {
        playBack(group);
    } catch (const Exception& exception) {
        KRULog(1, "KRWPUndoController::undoRedo: caught exception: %@", exception.reason());
        return;
    }
}

void KRWPUndoController::playBack(KRWPUndoGroup* group)
{
    KRWPController* controller = m_controller;
    KRWPStorage* storage = controller->storage();
    if (m_undoLevel != 0)
        KRU_ASSERT(false, "undoRedo: bad undo count.");
    Ref<KRWPDisplayState> state = displayState();
    KRWPStorage* footnoteStorage = storage ? storage->footnoteStorage() : nullptr;
    KRWPController* footnotes = footnoteStorage ? footnoteStorage->controller() : nullptr;
    controller->setEditingSmartField(nullptr);
    if (footnotes)
        footnotes->setEditingSmartField(nullptr);
    auto* delegate = dynamic_cast<KRWPControllerDelegate*>(controller->delegate());
    if (delegate) {
        delegate->pWillUndoRedo();
        if (delegate->respondsToSetOverrideLock())
            delegate->pSetOverrideLock(true);
    }
    Range marked = Range::notFound();
    if (controller->hasMarkedText())
        marked = updateUndoGroupForCurrentMark(group);
    incrementUndoLevel();
    checkInstructionalText(group, true);
    Ref<KRWPUndoGroup> inverse = undoGroupOfKind(group->undoKind(), state.get());
    inverse->setActionString(group->actionString());
    if (marked.location != Range::NotFound && marked.length > 0)
        controller->deleteText(marked);
    setCoalesceGroup(nullptr);
    if (KRWPSelection* selection = controller->selection()) {
        controller->setNeedsDisplayWithSelection(selection);
        controller->killSelection();
    }
    if (!controller->isEditing())
        controller->pSetInsertionCharIndex(0);
    group->prepareToPlayback(controller);
    controller->beginEditing();
    KRWPUndoGroup* footnoteGroup = group->footnoteUndoGroup();
    if (footnoteGroup && footnotes) {
        for (std::uint32_t i = footnoteGroup->count(); i > 0; --i)
            footnoteGroup->playBackItemAtIndex(i - 1, footnotes);
    }
    for (std::uint32_t i = group->count(); i > 0; --i)
        group->playBackItemAtIndex(i - 1, controller);
    if (footnotes)
        footnotes->pMakeSelectionLegal();
    const int kind = group->undoKind();
    std::uint32_t flags = kLayoutFlagsUndo;
    if (kind == kUndoKindSectionStyle)
        flags |= kLayoutFlagSectionStyle;
    if (kind == 47 || kind == 48)
        flags |= kLayoutFlagChildAttachment;
    if (controller->isOutlinerOn() || controller->isTrackingChanges())
        flags |= kLayoutFlagOutlinerOrTracking;
    controller->endEditingWithFlags(flags);
    controller->pClearObjectsToInspect();
    if (delegate)
        delegate->pDidUndoRedo();
    if (KRWPDisplayState* recorded = group->displayState()) {
        Ref<KRWPController> target = recorded->controller();
        KRWPController* into = target ? target.get() : controller;
        const bool editingBody = controller->isEditing() && storage && storage->wpKind() == KRWPStorageKindBody;
        if (!editingBody)
            into->setDisplayState(recorded);
    }
    Ref<KRWPController> stateController = state->controller();
    state->setActive(stateController ? stateController->isActive() : controller->isActive());
    if (delegate && delegate->respondsToSetOverrideLock())
        delegate->pSetOverrideLock(false);
    commit(inverse.get());
    setCurrentUndoGroup(nullptr);
    checkInstructionalText(group, false);
    decrementUndoLevel();
}

QString KRWPUndoController::description() const
{
    return m_coalesceGroup ? QStringLiteral("KRWPUndoController: is coalescing.")
                           : QStringLiteral("KRWPUndoController: not coalescing");
}
