#pragma once

#include "KRUCustomNumberFormatAdditions.h"

#include "TokenField.h"

#include "CharacterSet.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class Array;
class KRUCustomFormatNumberFormatViewController;
class KRUNumberFormat;
class MenuItem;

/// "KRU Custom Format Tokens Pboard Type": the token strings as a property-list array.
extern const QString KRUCustomFormatTokensPboardType;
/// "KRU Drag Move Pboard Type": on the drag pasteboard, the identity of the delegate a drag of
/// tokens started from, or the empty string.
extern const QString KRUCustomFormatDragMoveWorkaroundPboardType;

/// The localized name of a scale character ("Thousands" for 'K'); the empty string for a
/// character that is no scale.
QString KRUCustomNumberFormatDisplayNameForScaleCharacter(QChar character);

/// The delegate of every token field in which a custom number format is built. Each object of
/// such a field is a mutable string: a special token (the sentinel, a type letter, content) or a
/// literal. The delegate gives tokens their text and menus, applies menu choices and digit
/// changes in place, moves tokens through pasteboards and refuses insertions that could never
/// make a valid format; `numberFormatForTokenField` turns a row of tokens into the format.
class KRUCustomFormatNumberTokenDelegate : public Object, public TokenFieldDelegate {
    TV_OBJECT(KRUCustomFormatNumberTokenDelegate)
public:
    /// A delegate of a row (not retained); null for the palette's delegate.
    static Ref<KRUCustomFormatNumberTokenDelegate> create(KRUCustomFormatNumberFormatViewController* viewController = nullptr);

    KRUCustomFormatNumberFormatViewController* viewController() const { return mViewController; }
    /// Forgets the row (it is going away).
    void clearViewController() { mViewController = nullptr; }

    /// Makes this the field's delegate with no tokenizing characters and plain-text tokens; with
    /// tokens the field's value is cleared and then set to them.
    void prepareTokenField(TokenField* field, Array* tokens);
    void prepareTokenFieldWithToken(TokenField* field, const QString& token);
    void setObjectValueForTokenField(Array* tokens, TokenField* field);
    void setStringValueForTokenField(const QString& text, TokenField* field);
    /// One literal token holding the text.
    Ref<Array> representedObjectsForPattern(const QString& text) const;

    /// The custom format the field's tokens make, or null (with a warning in the log) when they
    /// make none. The field is not changed.
    Ref<KRUNumberFormat> numberFormatForTokenField(TokenField* field, const QString& formatName) const;
    /// The same for a token array.
    static Ref<KRUNumberFormat> numberFormatForTokens(const Array* tokens, const QString& formatName);

    /// The number of tokens that start before the character index of the field editor's text:
    /// every attachment character (U+FFFC) is a token, every run of other characters one more.
    static std::uint32_t selectedTokenIndex(const QString& text, std::uint32_t characterIndex);

    /// The address of this object in lower-case hexadecimal, no prefix: the drag marker.
    QString identityText() const;

    // Token field delegate.
    QString tokenFieldDisplayStringForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    QString tokenFieldEditingStringForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    Ref<Object> tokenFieldRepresentedObjectForEditingString(TokenField* tokenField, const QString& text) override;
    TokenStyle tokenFieldStyleForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    bool tokenFieldHasMenuForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    Ref<Menu> tokenFieldMenuForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    bool tokenFieldWriteRepresentedObjectsToPasteboard(TokenField* tokenField, Array* objects,
                                                       Pasteboard* pasteboard) override;
    Ref<Array> tokenFieldReadFromPasteboard(TokenField* tokenField, Pasteboard* pasteboard) override;
    Ref<Array> tokenFieldShouldAddObjectsAtIndex(TokenField* tokenField, Array* tokens, std::size_t index) override;
    bool controlTextViewDoCommandBySelector(Control* control, TokenFieldEditor* textView, Selector command) override;
    void controlTextDidChange(Notification* notification) override;

    /// The action of every item of the token menus.
    void didTokenPopupChange(Object* sender);

    /// The display text of a token as the field shows it (literal tokens show themselves).
    static QString displayStringForToken(const QString& token);

protected:
    explicit KRUCustomFormatNumberTokenDelegate(KRUCustomFormatNumberFormatViewController* viewController);
    ~KRUCustomFormatNumberTokenDelegate() override = default;

private:
    Ref<Array> checkedTokensToAdd(TokenField* field, Array* tokens);
    /// Empties the field, lets `change` work on the kept tokens, sets them back and restores the
    /// editor's selection.
    template <class Change>
    void changeTokensInPlace(TokenField* field, Change change);
    void askRowToUpdateSample() const;
    void addMenuItem(Menu* menu, const QString& title, TokenField* field, Object* token, const QString& replacement,
                     const QString& tokenText) const;

    KRUCustomFormatNumberFormatViewController* mViewController = nullptr;
    CharacterSet mSeparators;
    bool mInShouldAddObjects = false;
};
