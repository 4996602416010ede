#include "KRWPController.h"

#include "KRWPControllerDelegate.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPBaseSelection.h"
#include "KRWPChange.h"
#include "KRWPContainer.h"
#include "KRWPFrame.h"
#include "KRWPDisplayState.h"
#include "KRWPFontResolution.h"
#include "KRWPInsertionController.h"
#include "KRWPLayoutManager.h"
#include "KRWPListLevelProperties.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPUndoController.h"
#include "KRWPTextStyleProperties.h"
#include "TrackUndo.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "KRUAssert.h"
#include "KRULog.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Font.h"
#include "FontPanel.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "NotificationCenter.h"
#include "Set.h"
#include "Window.h"

TV_DEFINE_CLASS(KRWPController, Object)

const QString kKRWPControllerDidBecomeActiveNotification = QStringLiteral("kKRWPControllerDidBecomeActiveNotification");
const QString kKRWPControllerDidBecomeInactiveNotification =
    QStringLiteral("kKRWPControllerDidBecomeInactiveNotification");

namespace {
constexpr int kControllerUndoKindDelete = 2;
} // namespace

KRWPController::KRWPController()
    : m_insertionController(KRWPInsertionController::create())
{
    m_undoController = KRWPUndoController::create(this);
}

KRWPController::~KRWPController()
{
    // The managers must not reach back into a controller that is gone.
    for (KRWPLayoutManager* manager : m_layoutManagers)
        manager->mListedByController = false;
    // A manager that outlives its controller (held by a frame) no longer reaches its text.
    for (const Ref<KRWPLayoutManager>& manager : m_ownedLayoutManagers) {
        if (manager->mController == this) {
            manager->mStorage = nullptr;
            manager->mController = nullptr;
        }
    }
    if (m_undoController)
        m_undoController->controllerWillGo();
}

Ref<KRWPController> KRWPController::create(KRWPStorage* storage)
{
    auto controller = Ref<KRWPController>::adopt(new KRWPController);
    if (storage)
        storage->setController(controller.get());
    return controller;
}

bool KRWPController::isInUndoRedo() const
{
    return m_undoController && m_undoController->isInUndoRedo();
}

bool KRWPController::isLocked() const
{
    const auto* delegate = dynamic_cast<const KRWPControllerDelegate*>(m_delegate);
    return delegate && delegate->controllerIsLocked(const_cast<KRWPController*>(this));
}

KRWPSection* KRWPController::headerSectionForSectionAtCharIndex(std::uint32_t index) const
{
    if (!m_storage)
        return nullptr;
    Range range{0, 0};
    KRWPSection* section = m_storage->sectionAtCharIndex(index, &range);
    while (section && range.location > 0) {
        KRWPSectionStyle* style = section->sectionStyle();
        const Ref<Number> inherits =
            style ? objectCast<Number>(style->valueForProperty(KRWPInheritPreviousHeadersAndFootersProperty())) : nullptr;
        if (!inherits || !inherits->boolValue())
            break;
        Range previousRange{0, 0};
        KRWPSection* previous = m_storage->sectionAtCharIndex(range.location - 1, &previousRange);
        if (!previous)
            break;
        section = previous;
        range = previousRange;
    }
    return section;
}

bool KRWPController::isTrackingChanges() const
{
    return m_storage && m_storage->isTrackingChanges();
}

void KRWPController::selectRange(Range range)
{
    m_selection = KRWPSelection::create(range, this);
    m_insertionCharIndex = range.location;
}

void KRWPController::pSetInsertionCharIndex(std::uint32_t index)
{
    m_selection = nullptr;
    m_insertionCharIndex = index;
}

void KRWPController::killSelection()
{
    if (m_selection && m_selection->rangeCount() > 0)
        m_insertionCharIndex = m_selection->left();
    m_selection = nullptr;
}

void KRWPController::setSelection(KRWPSelection* selection)
{
    m_selection = Ref<KRWPSelection>::retain(selection);
    if (m_selection && m_selection->rangeCount() > 0)
        m_insertionCharIndex = m_selection->left();
}

std::uint32_t KRWPController::lastValidInsertionCharIndex() const
{
    const std::uint32_t length = m_storage ? m_storage->length() : 0;
    if (length == 0)
        return 0;
    return m_storage->wpKind() == KRWPStorageKindFootnote ? length - 1 : length;
}

void KRWPController::moveInsertionCharIndex(std::uint32_t index, std::uint32_t flags)
{
    if (index == Range::NotFound)
        return;
    m_selection = nullptr;
    m_atEndOfLine = !(flags & StartsNextLine);
    m_insertionCharIndex = index;
    if (flags & RefreshCaret) {
        if (KRWPLayoutManager* manager = activeLayoutManager())
            manager->fixCaretState();
    }
}

void KRWPController::extendSelectionTo(std::uint32_t index, bool forward, bool useEndpoint)
{
    std::uint32_t anchor = m_insertionCharIndex;
    if (m_selection && m_selection->rangeCount() > 0) {
        if (useEndpoint) {
            const std::uint32_t end = m_selection->endPoint();
            anchor = end == m_selection->left() ? m_selection->right() : m_selection->left();
        } else {
            anchor = forward ? m_selection->left() : m_selection->right();
        }
    }
    if (index == anchor) {
        moveInsertionCharIndex(index, StartsNextLine);
        return;
    }
    const std::uint32_t first = std::min(anchor, index);
    const std::uint32_t last = std::max(anchor, index);
    Ref<KRWPSelection> selection = KRWPSelection::create(Range{first, last - first}, this);
    selection->assignEndPoint(index);
    m_selection = selection;
    m_insertionCharIndex = first;
}

bool KRWPController::callDelegateWithCaretExitDirection(int direction)
{
    auto* delegate = dynamic_cast<KRWPControllerDelegate*>(m_delegate);
    if (!delegate)
        return false;
    std::uint32_t index = m_insertionCharIndex;
    if (m_selection && m_selection->rangeCount() > 0)
        index = (direction == 0 || direction == 2) ? m_selection->left() : m_selection->right();
    KRWPLayoutManager* manager = activeLayoutManager();
    KRWPContainer* container = manager ? manager->containerForCaretAtCharIndex(index, isCaretAtEndOfLine()) : nullptr;
    return delegate->keyboardNavigationWillExitContainer(this, container, direction);
}

void KRWPController::pMakeSelectionLegal()
{
    const std::uint32_t length = m_storage ? m_storage->length() : 0;
    if (m_selection) {
        const Range whole{0, length};
        Ref<KRWPSelection> legal;
        for (std::uint32_t i = 0; i < m_selection->rangeCount(); ++i) {
            const Range range = m_selection->rangeAtIndex(i);
            if (range.location > length)
                continue;
            const Range clipped = intersectionRange(range, whole);
            if (!legal)
                legal = KRWPSelection::create(clipped, this);
            else
                legal->addRange(clipped);
        }
        m_selection = legal;
    }
    m_insertionCharIndex = std::min(m_insertionCharIndex, length);
}

void KRWPController::displayState(KRWPDisplayState* state) const
{
    if (!state)
        return;
    state->setCharacterIndex(m_insertionCharIndex);
    if (m_selection && m_selection->rangeCount() > 0)
        state->setSelection(KRWPSelection::create(*m_selection, const_cast<KRWPController*>(this)).get());
    state->setActive(m_active);
    state->setCharStyle(m_insertionController->charStyle());
}

void KRWPController::setDisplayState(KRWPDisplayState* state)
{
    if (!state)
        return;
    if (KRWPSelection* selection = state->selection(); selection && selection->rangeCount() > 0) {
        m_selection = KRWPSelection::create(*selection, this);
        m_insertionCharIndex = selection->left();
    } else {
        pSetInsertionCharIndex(state->characterIndex());
    }
    m_insertionController->setCharStyle(state->charStyle());
    pMakeSelectionLegal();
}

void KRWPController::setEditingSmartField(KRWPSmartField* field)
{
    m_editingSmartField = Ref<KRWPSmartField>::retain(field);
}

void KRWPController::setDisplaysInstructionalText(bool flag)
{
    if (!m_storage)
        return;
    KRWPUndoController* undo = m_undoController.get();
    undo->setDisable(true);
    if (flag && !m_storage->isPopulatedWithInstructionalText() && m_storage->length() == 0 &&
        !m_instructionalText.isEmpty()) {
        m_storage->replaceCharactersInRange({0, 0}, m_instructionalText);
        m_storage->setPopulatedWithInstructionalText(true);
    } else if (!flag && m_storage->isPopulatedWithInstructionalText()) {
        m_storage->setPopulatedWithInstructionalText(false);
        m_storage->replaceCharactersInRange({0, m_storage->length()}, QString());
    }
    undo->setDisable(false);
}

void KRWPController::endEditingWithFlags(std::uint32_t flags)
{
    if (m_editingDepth == 0)
        return;
    if (--m_editingDepth > 0)
        return;
    m_lastLayoutFlags = flags;
    const Range range = m_editRange;
    const std::int32_t delta = m_editDelta;
    m_editRange = Range::notFound();
    m_editDelta = 0;
    if (range.location == Range::NotFound || m_layoutManagers.empty() || m_layoutDisabled)
        return;
    // A manager may go away (and leave the list) while another lays out.
    const std::vector<KRWPLayoutManager*> managers = m_layoutManagers;
    m_flags |= LayingOutBody;
    for (KRWPLayoutManager* manager : managers) {
        if (std::find(m_layoutManagers.begin(), m_layoutManagers.end(), manager) != m_layoutManagers.end())
            manager->layoutRange(range, delta, flags);
    }
    m_flags &= ~std::uint32_t(LayingOutBody | ContainerResized);
}

void KRWPController::layoutRange(Range range, std::int32_t delta, KRWPLayoutManager* layoutManager,
                                 std::uint32_t layoutFlags)
{
    if (isEditing()) {
        addToEditRange(range, delta);
        return;
    }
    if (m_layoutDisabled)
        return;
    if (layoutManager) {
        layoutManager->layoutRange(range, delta, layoutFlags);
        return;
    }
    const std::vector<KRWPLayoutManager*> managers = m_layoutManagers;
    for (KRWPLayoutManager* manager : managers) {
        if (std::find(m_layoutManagers.begin(), m_layoutManagers.end(), manager) != m_layoutManagers.end())
            manager->layoutRange(range, delta, layoutFlags);
    }
}

void KRWPController::addLayoutManager(KRWPLayoutManager* layoutManager)
{
    if (layoutManager
        && std::find(m_layoutManagers.begin(), m_layoutManagers.end(), layoutManager) == m_layoutManagers.end())
    {
        m_layoutManagers.push_back(layoutManager);
        layoutManager->mListedByController = true;
    }
}

void KRWPController::removeLayoutManager(KRWPLayoutManager* layoutManager)
{
    if (layoutManager)
        layoutManager->mListedByController = false;
    m_layoutManagers.erase(std::remove(m_layoutManagers.begin(), m_layoutManagers.end(), layoutManager),
                           m_layoutManagers.end());
    if (m_activeLayoutManager == layoutManager)
        m_activeLayoutManager = nullptr;
}

void KRWPController::setActiveLayoutManager(KRWPLayoutManager* layoutManager)
{
    if (std::find(m_layoutManagers.begin(), m_layoutManagers.end(), layoutManager) == m_layoutManagers.end()) {
        KRU_FAIL("active layout manager not found");
        return;
    }
    m_activeLayoutManager = layoutManager;
}

void KRWPController::mouseDown(Event* event, KRWPContainer* container)
{
    if (!container)
        return;
    if (KRWPLayoutManager* manager = container->layoutManager())
        setActiveLayoutManager(manager);
    if (KRWPFrame* frame = container->wpFrame())
        frame->didHandleMouseDown(event);
}

void KRWPController::becomeFirstResponderOfWindow(Window* window)
{
    if (window) {
        if (Responder* stand = responder())
            window->makeFirstResponder(stand);
    }
    setActive(true);
}

void KRWPController::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Observers may let go of the controller while they hear of the change.
    const Ref<KRWPController> keep = Ref<KRWPController>::retain(this);
    NotificationCenter::defaultCenter().postNotificationName(
        active ? kKRWPControllerDidBecomeActiveNotification : kKRWPControllerDidBecomeInactiveNotification, this);
}

void KRWPController::addToEditRange(Range range)
{
    m_editRange = m_editRange.location == Range::NotFound ? range : unionRange(m_editRange, range);
}

void KRWPController::addToEditRange(Range range, std::int32_t editDelta)
{
    addToEditRange(range);
    m_editDelta += editDelta;
}

void KRWPController::deleteText(Range range)
{
    if (!m_storage)
        return;
    {
        Ref<TrackUndo> undo = TrackUndo::create(kControllerUndoKindDelete, this);
        m_storage->deleteTextInRange(range);
    }
    pSetInsertionCharIndex(range.location);
}

Ref<Dictionary> KRWPController::convertSpecialCharacterProperties(const Dictionary& properties,
                                                                  const KRSStyle* const* styles, unsigned styleCount,
                                                                  bool appliedToBaseStyle)
{
    (void)appliedToBaseStyle;
    if (!properties.containsKey(KRWPChangeFont()) && !properties.containsKey(KRWPChangeAttributes()))
        return Ref<Dictionary>::retain(const_cast<Dictionary*>(&properties));
    Ref<MutableDictionary> converted = MutableDictionary::make();
    for (const auto& [key, value] : properties) {
        const QString name = key->description();
        if (name == KRWPChangeFont()) {
            auto* panel = dynamic_cast<FontPanel*>(value.get());
            const Ref<Font> current = KRWPFastFindFontForStyles(styles, styleCount, 100);
            const Ref<Font> chosen = panel && current ? panel->panelConvertFont(current.get()) : nullptr;
            if (!chosen) {
                KRULog(10, "A font change without a font panel changes nothing");
                continue;
            }
            converted->setObject(str(chosen->fontName()), KRWPFontNameProperty());
            converted->setObject(Number::fromFloat(chosen->pointSize()), KRWPFontSizeProperty());
        } else if (name == KRWPChangeAttributes()) {
            KRULog(10, "A text attribute panel change changes nothing here");
        } else if (!converted->containsKey(name)) {
            converted->setObject(value, name);
        }
    }
    return converted;
}

// Change tracking.

namespace {

/// The runs of the table's changes, last first, so that removing one leaves the others in place.
std::vector<Range> controllerChangeRunsLastFirst(KRWPAttributeTable* table)
{
    std::vector<Range> runs;
    for (std::uint32_t record = 0; table && record < table->Count(); ++record) {
        if (dynamic_cast<KRWPChange*>(table->ObjectAtIndex(record))) {
            const Range run = table->IndexToCharacterRange(record);
            if (run.length > 0)
                runs.push_back(run);
        }
    }
    std::sort(runs.begin(), runs.end(), [](Range a, Range b) { return a.location > b.location; });
    return runs;
}

} // namespace

Ref<Set> KRWPController::commonPseudoProperties()
{
    static const Ref<Set> keys = [] {
        std::vector<Ref<Object>> names;
        for (const QString& key :
             {KRWPParagraphStyleProperty(), KRWPParagraphStyleAvoidResettingListLevelProperty(),
              KRWPCharacterStyleProperty(), KRWPLayoutStyleProperty(), KRWPTabAddProperty(), KRWPTabRemoveProperty(),
              KRWPListIsContinuousProperty(), KRWPListLevelDeltaProperty(), KRWPListLevelProperty(),
              KRWPOutlineLevelDeltaProperty(), KRWPFontProperty(), KRWPParagraphStrokeColor(),
              KRWPParagraphStrokeThickness()})
            names.push_back(String::make(key));
        return Set::make(names);
    }();
    return keys;
}

void KRWPController::startTrackingChanges()
{
    if (m_storage)
        m_storage->setTrackingChangesEnabled(true);
}

namespace {

/// Settles every tracked change at once, as one undoable deletion: the text of the changes in the
/// table `removed` names goes, the text of the others stays, and no change is tracked any more.
/// Tracking is off meanwhile, so that the removals are not recorded as changes themselves.
void settleAllChanges(KRWPController* controller, KRWPStorage& storage,
                      KRWPAttributeTable* (KRWPStorage::*removed)() const)
{
    const bool wasTracking = storage.setTrackingChangesEnabled(false);
    {
        Ref<TrackUndo> undo = TrackUndo::create(kControllerUndoKindDelete, controller);
        const std::vector<Range> runs = controllerChangeRunsLastFirst((storage.*removed)());
        for (const Range& run : runs)
            storage.deleteTextInRange(run);
        for (std::uint32_t tableClass : {kCTInsertionsTableClass, kCTDeletionsTableClass, kChangeTrackTableClass})
            storage.removeAllObjectsByClass(tableClass, storage.totalRange());
    }
    storage.setTrackingChangesEnabled(wasTracking);
}

} // namespace

void KRWPController::acceptAllChanges()
{
    if (!m_storage || !m_storage->changeTrackingHasChanges())
        return;
    settleAllChanges(this, *m_storage, &KRWPStorage::deletionChangesTable);
    pMakeSelectionLegal();
}

void KRWPController::rejectAllChanges()
{
    if (!m_storage || !m_storage->changeTrackingHasChanges())
        return;
    settleAllChanges(this, *m_storage, &KRWPStorage::insertionChangesTable);
    pMakeSelectionLegal();
}

void KRWPController::setValue(Ref<Object> value, const QString& key)
{
    if (!m_settings)
        m_settings = MutableDictionary::make();
    if (value)
        m_settings->setObject(std::move(value), key);
    else
        m_settings->removeObjectForKey(key);
}

Ref<Object> KRWPController::valueForProperty(const QString& key) const
{
    return m_settings ? m_settings->objectForKey(key) : nullptr;
}

Color* KRWPController::caretColor() const
{
    static const Ref<Color> black = Color::black();
    return m_caretColor ? m_caretColor.get() : black.get();
}

void KRWPController::setCaretColor(Color* color)
{
    m_caretColor = Ref<Color>::retain(color);
}

void KRWPController::setLastCaretDraw()
{
    using namespace std::chrono;
    m_lastCaretDraw = duration<double>(steady_clock::now().time_since_epoch()).count();
}

AttributedString* KRWPController::markedString() const
{
    return m_markedString.get();
}

void KRWPController::setMarkedString(AttributedString* string)
{
    m_markedString = Ref<AttributedString>::retain(string);
}

std::vector<Ref<KRWPSmartField>> KRWPController::fieldsWithSpecialSelectionsForRange(Range,
                                                                                   const KRWPBaseSelection*,
                                                                                   Ref<KRWPBaseSelection>*)
{
    return {};
}
