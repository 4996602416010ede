#pragma once

#include "TokenField.h"

#include "CharacterSet.h"
#include "Object.h"

#include <QString>

#include <memory>

class Dictionary;
class KRUCustomFormatSheetController;
class Locale;
class PlatformDateFormatter;

/// The delegate of the date token fields of the custom-format sheet. A date pattern is edited as
/// tokens: each field of the pattern (a run of one repeated letter) is a token shown as the value
/// it gives for a fixed sample moment, and literal text between fields is typed directly and kept
/// quoted, so that it can never be read as fields. Field tokens offer a menu of the other lengths
/// of their field.
class KRUCustomFormatDateTokenDelegate : public Object, public TokenFieldDelegate {
    TV_OBJECT(KRUCustomFormatDateTokenDelegate)
public:
    /// The sample moment every token is shown for: Monday 5 January 2009, 19:08:09 GMT.
    static constexpr double kSampleMoment = 252875289.0;

    /// A delegate of the sheet (not retained; the sheet owns the delegate).
    static Ref<KRUCustomFormatDateTokenDelegate> create(KRUCustomFormatSheetController* sheetController);

    /// A formatter for the locale with full date and time styles in GMT.
    void setLocale(const Locale* locale);
    double displayTime() const noexcept { return mTime; }
    void setDisplayTime(double moment) { mTime = moment; }
    PlatformDateFormatter& dateFormatter() const { return *mFormatter; }
    const CharacterSet& patternSet() const noexcept { return mPatternCharacters; }

    /// The tokens of the pattern, or null when it has none.
    Ref<Array> representedObjectsForPattern(const QString& pattern) const;
    /// The tokens joined.
    static QString patternForRepresentedObjects(const Array* tokens);
    /// The sample moment formatted with the pattern.
    QString displayValueForPattern(const QString& pattern) const;

    void prepareTokenField(TokenField* field, const QString& pattern);
    QString stringValueForTokenField(TokenField* field) const;
    void setStringValueForTokenField(const QString& pattern, TokenField* field);
    void setObjectValueForTokenField(Array* tokens, TokenField* field);
    /// The titles of the hour menu by pattern, read once from this library's strings file
    /// "KRUCustomFormatDateTokenDelegate".
    Dictionary* localizedStrings();

    QString tokenFieldDisplayStringForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    QString tokenFieldEditingStringForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    Ref<Object> tokenFieldRepresentedObjectForEditingString(TokenField* tokenField, const QString& text) override;
    TokenStyle tokenFieldStyleForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    bool tokenFieldHasMenuForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    Ref<Menu> tokenFieldMenuForRepresentedObject(TokenField* tokenField, Object* representedObject) override;
    bool tokenFieldWriteRepresentedObjectsToPasteboard(TokenField* tokenField, Array* objects,
                                                       Pasteboard* pasteboard) override;
    Ref<Array> tokenFieldReadFromPasteboard(TokenField* tokenField, Pasteboard* pasteboard) override;
    void controlTextDidChange(Notification* notification) override;

    /// The action of every item of the token menus.
    void didTokenPopupChange(Object* sender);

protected:
    explicit KRUCustomFormatDateTokenDelegate(KRUCustomFormatSheetController* sheetController);
    ~KRUCustomFormatDateTokenDelegate() override;

private:
    bool isFieldToken(const QString& token) const;

    KRUCustomFormatSheetController* mSheetController = nullptr;
    std::unique_ptr<PlatformDateFormatter> mFormatter;
    double mTime = kSampleMoment;
    CharacterSet mPatternCharacters;
    CharacterSet mSeparators;
    CharacterSet mNeedsQuoting;
    Ref<Dictionary> mLocalizedStrings;
};
