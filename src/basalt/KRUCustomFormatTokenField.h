#pragma once

#include "TokenField.h"
#include "TokenFieldCell.h"

/// The cell of the sheet's token fields: a paste of plain text always counts as read (the field's
/// delegate makes a literal token of it), and a drag is admitted only when the field's number
/// token delegate would insert what it carries.
class KRUCustomFormatTokenFieldCell : public TokenFieldCell {
    TV_OBJECT(KRUCustomFormatTokenFieldCell)
public:
    static Ref<KRUCustomFormatTokenFieldCell> create();
    KRUCustomFormatTokenFieldCell() = default;

    Ref<Object> copy() const override;
    bool tokenTextViewReadSelectionFromPasteboard(TokenFieldEditor* textView, Pasteboard* pasteboard,
                                                  const QString& type) override;
    unsigned draggingEntered(const DraggingInfo& info) override;
    /// Guards against re-entry while a sample is being refreshed.
    bool isUpdatingSampleValue() const noexcept { return mUpdatingSampleValue; }

protected:
    KRUCustomFormatTokenFieldCell(const KRUCustomFormatTokenFieldCell& other) : TokenFieldCell(other) {}
    ~KRUCustomFormatTokenFieldCell() override = default;

private:
    bool mUpdatingSampleValue = false;
};

/// The token field of the custom-format sheet, made with a `KRUCustomFormatTokenFieldCell`.
class KRUCustomFormatTokenField : public TokenField {
    TV_OBJECT(KRUCustomFormatTokenField)
public:
    static Ref<KRUCustomFormatTokenField> create(const Rect& frame);
    explicit KRUCustomFormatTokenField(const Rect& frame);

    /// The class of the cell every such field is made with.
    static const Class& cellClass();

protected:
    ~KRUCustomFormatTokenField() override = default;
};
