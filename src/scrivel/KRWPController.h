#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class AttributedString;
class Color;
class Dictionary;
class Event;
class KRSStyle;
class KRUTextServices;
class KRWPBaseSelection;
class KRWPChangeController;
class KRWPContainer;
class KRWPDisplayState;
class KRWPInsertionController;
class KRWPFrame;
class KRWPLayoutManager;
class KRWPLayoutStyle;
class KRWPSection;
class KRWPSelection;
class MutableDictionary;
class KRWPSmartField;
class KRWPStorage;
class KRWPTOCDelegate;
class KRWPUndoController;
class Responder;
class Set;
class Window;

/// Posted with the controller as object when it becomes the active editor of its text, and when
/// it stops being one. Each value is its own name.
extern const QString kKRWPControllerDidBecomeActiveNotification;
extern const QString kKRWPControllerDidBecomeInactiveNotification;

/// The editing controller of one storage, as far as the storage and its undo ask it: the
/// selection or insertion point, the typing style, marked (input-method) text and instructional
/// placeholder text, the range an editing pass touched, its undo controller and the document's
/// text services. Layout, drawing and event handling belong to the editing library.
///
/// The storage owns its controller; the controller points back at the storage without owning it
/// and lets go when the storage does (`killStorage`).
class KRWPController : public Object {
    TV_OBJECT(KRWPController)
public:
    /// A controller of the storage, made the storage's controller.
    static Ref<KRWPController> create(KRWPStorage* storage);

    /// The character properties a panel change amounts to over the styles (most specific first):
    /// "changeFont" (its sender, the font panel) becomes the font name and size the panel makes
    /// of the styles' font. "changeAttributes" has no panel here and is dropped (logged). A map
    /// without either comes back as it is.
    /// The keys every text's inspectors set besides style properties: paragraph, character and
    /// layout style, tabs to add or remove, list continuity and levels, outline level change,
    /// font, paragraph stroke colour and thickness. Made once.
    static Ref<Set> commonPseudoProperties();
    static Ref<Dictionary> convertSpecialCharacterProperties(const Dictionary& properties,
                                                             const KRSStyle* const* styles, unsigned styleCount,
                                                             bool appliedToBaseStyle);

    KRWPStorage* storage() const { return m_storage; }
    /// The storage's own link; the storage sets and clears it.
    void setStorage(KRWPStorage* storage) { m_storage = storage; }
    KRWPUndoController* undoController() const { return m_undoController.get(); }
    KRWPInsertionController* insertionController() const { return m_insertionController.get(); }
    KRUTextServices* services() const { return m_services; }
    void setServices(KRUTextServices* services) { m_services = services; }
    /// The table of contents that follows the body's layout; not retained.
    KRWPTOCDelegate* tocDelegate() const { return m_tocDelegate; }
    void setTocDelegate(KRWPTOCDelegate* delegate) { m_tocDelegate = delegate; }
    /// Not retained; it may answer `KRWPControllerDelegate`.
    Object* delegate() const { return m_delegate; }
    void setDelegate(Object* delegate) { m_delegate = delegate; }
    /// What the delegate answers to `controllerIsLocked`; false without one.
    bool isLocked() const;

    /// None when changes are not tracked.
    virtual KRWPChangeController* changeController() const { return nullptr; }
    /// Whether the controller's undo controller is playing a group back.
    virtual bool isInUndoRedo() const;
    virtual bool isEditing() const { return m_editingDepth > 0; }
    /// The storage lets go of the controller (replaced, or destroyed).
    virtual void killStorage() {}
    virtual void cleanupFirstResponder() {}
    virtual void autoUpdateSmartFieldsWithDocument(Object* document) {}
    /// An undo or redo brought a layout style back into the storage: the text box follows it.
    /// A controller without a text box has nothing to fit.
    virtual void fixTextBoxForLayoutStyleChange(KRWPLayoutStyle* layoutStyle) {}
    /// The section whose headers and footers the pages at the index show: the section there, or
    /// the nearest one before it that does not inherit the previous headers and footers.
    virtual KRWPSection* headerSectionForSectionAtCharIndex(std::uint32_t index) const;
    /// The text box the controller edits, or none for text outside boxes.
    virtual KRWPFrame* textFrame() const { return nullptr; }
    /// The layout manager of the text box being edited: the one made active, or none.
    virtual KRWPLayoutManager* activeLayoutManager() const { return m_activeLayoutManager; }
    /// Makes one of the controller's layout managers the active one; another is reported
    /// ("active layout manager not found") and changes nothing.
    void setActiveLayoutManager(KRWPLayoutManager* layoutManager);
    /// A click in the container: its layout manager becomes the active one and the container's
    /// frame may take the click; placing the caret belongs to an editing view.
    virtual void mouseDown(Event* event, KRWPContainer* container);
    /// Makes the controller's responder the window's first responder, when it has one, and the
    /// controller the active editor of its text.
    virtual void becomeFirstResponderOfWindow(Window* window);
    /// Whether the insertion point shows at the end of its line rather than the start of the next.
    virtual bool isCaretAtEndOfLine() const { return m_atEndOfLine; }
    /// The responder that stands for the controller in its window's chain; none outside windows.
    virtual Responder* responder() const { return nullptr; }
    /// The interface around the text went away: the controller stops being active.
    virtual void deactivateAfterUIChange() { setActive(false); }
    /// Refreshes the ruler and inspectors at once, or marks them for a later refresh; a
    /// controller without ruler or inspectors has nothing to refresh.
    virtual void updateRulerAndInspectors(bool now) {}
    /// Whether the text being dragged comes from this controller's storage; no drag without
    /// an editing view.
    virtual bool dragSourceIsCurrentStorage() const { return false; }
    /// Whether a drag is being tracked over the text; never without an editing view.
    virtual bool isTrackingDrag() const { return false; }
    /// Whether the selection is a misspelled word, or has a grammar error; no proofing here.
    virtual bool selectionIsMisspelled() const { return false; }
    virtual bool selectionHasGrammarError() const { return false; }
    /// The container a drag over the text would drop into; not retained.
    KRWPContainer* dropContainer() const { return m_dropContainer; }
    void setDropContainer(KRWPContainer* container) { m_dropContainer = container; }

    // Selection.
    KRWPSelection* selection() const { return m_selection.get(); }
    std::uint32_t insertionCharIndex() const { return m_insertionCharIndex; }
    void selectRange(Range range);
    /// Selects the range and brings its start into view; without a view there is only the
    /// selection to set.
    virtual void selectAndScrollToStartOfRange(Range range) { selectRange(range); }
    /// The insertion point at the index, without a selection.
    void pSetInsertionCharIndex(std::uint32_t index);
    void killSelection();
    /// The selection becomes the one given (retained), or none.
    void setSelection(KRWPSelection* selection);
    /// The last index the caret may take: the character count, one less in a footnote storage,
    /// whose last character the caret may not pass; 0 for an empty storage.
    std::uint32_t lastValidInsertionCharIndex() const;
    /// Insertion flags of `moveInsertionCharIndex`.
    enum InsertionFlag : std::uint32_t {
        RefreshCaret = 0x1,
        StartsNextLine = 0x2,
        KeepTypingStyle = 0x4,
        QuietMove = 0x8,
    };
    /// The insertion point at the index, any selection dropped; without `StartsNextLine` the
    /// caret shows at the end of its line; with `RefreshCaret` the active layout manager takes
    /// its desired caret x from there. The not-found index does nothing.
    void moveInsertionCharIndex(std::uint32_t index, std::uint32_t flags);
    /// Moves the selection's endpoint to the index, keeping its other end: the anchor is the end
    /// opposite the endpoint (`useEndpoint`), else the left end when extending forward and the
    /// right end backward; the insertion point without selection.
    void extendSelectionTo(std::uint32_t index, bool forward, bool useEndpoint);
    void extendSelectionTo(std::uint32_t index, bool forward) { extendSelectionTo(index, forward, true); }
    /// Asks the delegate whether it takes the caret leaving the container that shows it
    /// (directions as `KRWPControllerDelegate::keyboardNavigationWillExitContainer`).
    bool callDelegateWithCaretExitDirection(int direction);
    void setNeedsDisplayWithSelection(KRWPSelection* selection) {}
    /// Clamps the selection or the insertion point to the text.
    void pMakeSelectionLegal();
    void pClearObjectsToInspect() {}
    /// Writes the insertion point, the selection, the typing style and the active flag into it.
    void displayState(KRWPDisplayState* state) const;
    /// Puts back the selection, insertion point and typing style of the state.
    void setDisplayState(KRWPDisplayState* state);

    // State.
    bool isActive() const { return m_active; }
    /// A change posts `kKRWPControllerDidBecomeActiveNotification` or
    /// `kKRWPControllerDidBecomeInactiveNotification`.
    void setActive(bool active);
    bool isUIElement() const { return m_uiElement; }
    void setIsUIElement(bool flag) { m_uiElement = flag; }
    bool isOutlinerOn() const { return m_outlinerOn; }
    void setOutlinerOn(bool on) { m_outlinerOn = on; }
    bool isTrackingChanges() const;
    /// Turns tracking on in the storage.
    void startTrackingChanges();
    /// Makes every tracked change final: deleted text goes, inserted text stays, and no change
    /// marks remain. One undo step.
    void acceptAllChanges();
    /// Takes every tracked change back: inserted text goes, deleted text stays, and no change
    /// marks remain. One undo step.
    void rejectAllChanges();
    /// Text-level settings that the owner of the text gives (`KRWPCanApplyHyperlinkProperty`
    /// and the like); a null value removes the setting.
    void setValue(Ref<Object> value, const QString& key);
    Ref<Object> valueForProperty(const QString& key) const;
    /// Sets a style property over the text of the selection's ranges and lays it out again: a
    /// paragraph property (line spacing) on the paragraphs the ranges meet, any other on the
    /// character runs. A `KRWPFloatDelta` is added to the value each run shows now.
    void setValueForPropertyWithScope(Ref<Object> value, const QString& key, const KRWPSelection* scope);
    /// Shows or hides the marks of every tracked change of the text.
    void setChangesVisibleUI(bool visible);
    /// The attachment whose text the controller edits; none in a plain text.
    virtual Object* editingAttachment() const { return nullptr; }
    virtual Object* parentAttachment() const { return nullptr; }
    KRWPSmartField* editingSmartField() const { return m_editingSmartField.get(); }
    void setEditingSmartField(KRWPSmartField* field);
    virtual void updateSmartField(KRWPSmartField* field, Object* cookie) {}

    /// The fields inside the range that draw their own selection highlight, and in `outSelection`
    /// the part of the selection they cover; none when no field does (the plain text has none).
    virtual std::vector<Ref<KRWPSmartField>> fieldsWithSpecialSelectionsForRange(Range range,
                                                                                const KRWPBaseSelection* selection,
                                                                                Ref<KRWPBaseSelection>* outSelection);

    // Caret and drop feedback of the views that show the text.
    /// Whether the caret is in its visible phase; a caret without a blinking view always is.
    virtual bool caretShouldDraw() const { return true; }
    /// The caret's colour; black unless set.
    Color* caretColor() const;
    void setCaretColor(Color* color);
    /// Records when the caret was last drawn, so that blinking restarts from there.
    void setLastCaretDraw();
    /// The time of the last caret drawing, in seconds of the monotonic clock; 0 before any.
    double lastCaretDraw() const { return m_lastCaretDraw; }
    /// Where the dragged text would go: an empty range for an insertion, the not-found range
    /// without a drop.
    virtual Range dropRange() const { return Range::notFound(); }

    // Marked text of an input method.
    bool hasMarkedText() const { return m_markedRange.location != Range::NotFound; }
    Range markedRange() const { return m_markedRange; }
    void setMarkedRange(Range range) { m_markedRange = range; }
    /// The input method's text of the marked range, with its attributes; none when it gave none.
    AttributedString* markedString() const;
    void setMarkedString(AttributedString* string);
    bool isSettingMark() const { return m_settingMark; }
    void setIsSettingMark(bool flag) { m_settingMark = flag; }
    /// The input manager gives up the composition: the text stays and is no longer marked.
    virtual void abandonTextInput() { m_markedRange = Range::notFound(); }

    // Instructional placeholder text, shown while the storage has no content.
    QString instructionalText() const { return m_instructionalText; }
    void setInstructionalText(const QString& text) { m_instructionalText = text; }
    /// Shows the placeholder in an empty storage, or takes it out again, without recording undo.
    void setDisplaysInstructionalText(bool flag);

    // Editing passes.
    void beginEditing() { ++m_editingDepth; }
    /// Opens an editing pass for model edits; style changes are processed when it closes.
    void beginEditingAndProcessStyleChanges() { beginEditing(); }
    void endEditing() { endEditingWithFlags(0); }
    int editingDepth() const { return m_editingDepth; }
    /// The outermost end lays out the edit range and forgets it.
    void endEditingWithFlags(std::uint32_t flags);
    std::uint32_t lastLayoutFlags() const { return m_lastLayoutFlags; }
    /// Bits the layout of the controller's text sets: 2 a body is being laid out, 4 a container
    /// was resized.
    enum Flag : std::uint32_t {
        LayingOutBody = 0x2,
        ContainerResized = 0x4,
    };
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    Range editRange() const { return m_editRange; }
    std::int32_t editDelta() const { return m_editDelta; }
    /// The layout managers that lay the controller's text out when an edit ends; not retained.
    const std::vector<KRWPLayoutManager*>& layoutManagers() const { return m_layoutManagers; }
    KRWPLayoutManager* firstLayoutManager() const
    {
        return m_layoutManagers.empty() ? nullptr : m_layoutManagers.front();
    }
    /// Inside an edit only adds the range to the edit range; with layout disabled does nothing;
    /// otherwise lays the range out in the manager, or in all of the controller's without one.
    void layoutRange(Range range, std::int32_t delta, KRWPLayoutManager* layoutManager, std::uint32_t layoutFlags);
    /// While disabled, neither `layoutRange` nor the end of an edit lays anything out.
    bool isLayoutDisabled() const { return m_layoutDisabled; }
    void setDisableLayout(bool disable) { m_layoutDisabled = disable; }
    /// Adds the manager once; a manager going away removes itself.
    void addLayoutManager(KRWPLayoutManager* layoutManager);
    /// A new layout manager of the text, added and kept by the controller until it is removed: a
    /// paged one for a body text with a page controller, a plain one otherwise.
    KRWPLayoutManager* addLayoutManagerWithPageController(class KRWPPageController* pageController);
    /// Removes a manager that `addLayoutManagerWithPageController` made and lets it go; the
    /// caller holds its own reference while the manager may still be running.
    void dropLayoutManager(KRWPLayoutManager* layoutManager);
    void removeLayoutManager(KRWPLayoutManager* layoutManager);
    void addToEditRange(Range range);
    void addToEditRange(Range range, std::int32_t editDelta);
    /// Deletes the range with undo and puts the insertion point at its start.
    void deleteText(Range range);
    /// Tells the controller's text listeners of a change.
    virtual void didDeleteTextRange(Range range, int editKind) {}
    virtual void didAddTextRange(Range range, int editKind) {}

protected:
    KRWPController();
    ~KRWPController() override;

private:
    KRWPStorage* m_storage = nullptr;
    Ref<KRWPUndoController> m_undoController;
    Ref<KRWPInsertionController> m_insertionController;
    KRUTextServices* m_services = nullptr;
    KRWPTOCDelegate* m_tocDelegate = nullptr;
    Object* m_delegate = nullptr;
    Ref<KRWPSelection> m_selection;
    KRWPContainer* m_dropContainer = nullptr;
    std::uint32_t m_insertionCharIndex = 0;
    bool m_atEndOfLine = false;
    bool m_active = false;
    bool m_uiElement = false;
    bool m_outlinerOn = false;
    bool m_settingMark = false;
    Range m_markedRange = Range::notFound();
    Ref<Color> m_caretColor;
    Ref<AttributedString> m_markedString;
    double m_lastCaretDraw = 0;
    QString m_instructionalText;
    Ref<KRWPSmartField> m_editingSmartField;
    int m_editingDepth = 0;
    std::uint32_t m_lastLayoutFlags = 0;
    std::uint32_t m_flags = 0;
    Range m_editRange = Range::notFound();
    std::int32_t m_editDelta = 0;
    Ref<MutableDictionary> m_settings;
    std::vector<KRWPLayoutManager*> m_layoutManagers;
    // The managers the controller made itself, kept until they are removed.
    std::vector<Ref<KRWPLayoutManager>> m_ownedLayoutManagers;
    bool m_layoutDisabled = false;
    KRWPLayoutManager* m_activeLayoutManager = nullptr;
};
