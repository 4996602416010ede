#pragma once

#include "Format.h"
#include "MutableArray.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>

/// One collected message: its tag, its text with the arguments substituted, the descriptions of
/// the leading object arguments, the objects it concerns, and how many reports it stands for.
/// Equal entries merge into one with a count, so a message repeated for many objects stays one
/// line of the final list.
class QPMessageEntry : public Object {
    TV_OBJECT(QPMessageEntry)
public:
    /// Formats `text` with the arguments. When the text starts its directives with `%@` (`%%`
    /// pairs aside), the descriptions of that many leading arguments ("(null)" for nil) become
    /// the parameters.
    static Ref<QPMessageEntry> create(std::int32_t tag, Ref<Object> affectedObject, const QString& text,
                                      std::initializer_list<FormatArgument> arguments);

    std::int32_t getMessageTag() const noexcept { return m_tag; }
    const QString& getMessageText() const noexcept { return m_text; }
    std::int32_t getParameterCount() const noexcept;
    /// The parameter, or a null QString at or beyond the count.
    QString getParameter(std::uint32_t index) const;
    /// Null until the first object is added.
    const Ref<MutableArray>& affectedObjects() const noexcept { return m_affectedObjects; }
    std::int32_t getCount() const noexcept { return m_count; }

    /// Appends the object; nothing for nil.
    void addAffectedObject(Ref<Object> object);
    /// Folds an equal entry into this one: its count and, in order, its affected objects.
    void mergeEntries(const QPMessageEntry& other);
    /// Logs the description through the shared log at that level; above 10 nothing is logged.
    void logWithLevel(int level) const;

    /// Same class, tag, text and parameters.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// The text, or "%@ (%dx)" with the count once it stands for more than one report.
    QString description() const override;

protected:
    QPMessageEntry() = default;

private:
    std::int32_t m_tag = 0;
    QString m_text;
    std::optional<QStringList> m_parameters;
    Ref<MutableArray> m_affectedObjects;
    std::int32_t m_count = 1;

protected:
    ~QPMessageEntry() override = default;
};

/// Adds the entry to the list, merging it into the first equal entry already there.
void addMessageEntry(MutableArray& entries, const Ref<QPMessageEntry>& entry);
