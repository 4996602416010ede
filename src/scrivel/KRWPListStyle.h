#pragma once

#include "KRWPTextStyle.h"

class KRWPStorage;
class KRWPCharacterStyle;

/// The list numbering and labels of paragraphs.
class KRWPListStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPListStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("list")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("list")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("list"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }

    /// The four per-level arrays, the hot key and the nine label character styles.
    QStringList propertyKeys() const override;
    /// The nine label character styles, in level order.
    QStringList styleReferenceKeys() const override;

    /// The number of levels a list style has.
    static constexpr unsigned kLevelCount = 9;
    /// The key of a level's label character style: "labelCharacterStyle1" … "labelCharacterStyle9".
    static QString nameOfCharacterStylePropertyForLevel(unsigned level);
    /// The label character style of the level; a level above 8 is a programming error and answers
    /// level 8's.
    Ref<KRWPCharacterStyle> characterStyleForLevel(unsigned level) const;
    void setCharacterStyleForLevel(Object* style, unsigned level);
    /// The entry that a level takes in one of the four per-level arrays when the style sets
    /// nothing: text indents level × 36, label indents 0, no label, a label of scale 1.0 that
    /// scales with the text.
    static Ref<Object> normalEntryForLevel(const QString& arrayKey, unsigned level);
    /// The level's entry of a per-level array; a damaged array that is too short answers the
    /// normal entry rather than reading past its end.
    Ref<Object> entryForLevel(const QString& arrayKey, unsigned level) const;
    /// Stores a changed copy of the array with the level's entry replaced; missing entries of a
    /// short array are filled with the normal ones first.
    void setEntryForLevel(Ref<Object> entry, const QString& arrayKey, unsigned level);

protected:
    KRWPListStyle() = default;
    ~KRWPListStyle() override = default;
};
