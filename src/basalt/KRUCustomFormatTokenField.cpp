#include "KRUCustomFormatTokenField.h"

#include "KRUCustomFormatNumberTokenDelegate.h"

#include "DraggingInfo.h"
#include "TokenFieldEditor.h"

#include "Pasteboard.h"

TV_DEFINE_CLASS(KRUCustomFormatTokenFieldCell, TokenFieldCell)
TV_DEFINE_CLASS(KRUCustomFormatTokenField, TokenField)

Ref<KRUCustomFormatTokenFieldCell> KRUCustomFormatTokenFieldCell::create()
{
    return makeRef<KRUCustomFormatTokenFieldCell>();
}

Ref<Object> KRUCustomFormatTokenFieldCell::copy() const
{
    return Ref<Object>::adopt(new KRUCustomFormatTokenFieldCell(*this));
}

bool KRUCustomFormatTokenFieldCell::tokenTextViewReadSelectionFromPasteboard(TokenFieldEditor* textView,
                                                                             Pasteboard* pasteboard, const QString& type)
{
    if (TokenFieldCell::tokenTextViewReadSelectionFromPasteboard(textView, pasteboard, type))
        return true;
    return type == PasteboardType::String;
}

unsigned KRUCustomFormatTokenFieldCell::draggingEntered(const DraggingInfo& info)
{
    auto* field = objectCast<TokenField>(controlView());
    if (field) {
        if (auto* delegate = objectCast<KRUCustomFormatNumberTokenDelegate>(field->delegate())) {
            Ref<Array> tokens = delegate->tokenFieldReadFromPasteboard(field, info.pasteboard.get());
            Ref<Array> admitted = tokens ? delegate->tokenFieldShouldAddObjectsAtIndex(field, tokens.get(), 0) : nullptr;
            if (!admitted || admitted->isEmpty())
                return DragOperation::None;
        }
    }
    const unsigned base = TokenFieldCell::draggingEntered(info);
    if (base == DragOperation::None || !field)
        return base;
    // While the field is being edited a drop goes where the editor shows the text, and only a
    // drag over it is taken.
    if (!field->currentEditor())
        return base;
    const Point location = field->convertPointFromView(info.location, nullptr);
    return pointInRect(location, field->bounds()) ? base : DragOperation::None;
}

Ref<KRUCustomFormatTokenField> KRUCustomFormatTokenField::create(const Rect& frame)
{
    return makeRef<KRUCustomFormatTokenField>(frame);
}

KRUCustomFormatTokenField::KRUCustomFormatTokenField(const Rect& frame)
    : TokenField(frame, KRUCustomFormatTokenFieldCell::create())
{
}

const Class& KRUCustomFormatTokenField::cellClass()
{
    return KRUCustomFormatTokenFieldCell::staticClass();
}
