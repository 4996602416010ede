#include "TextInputContext.h"

#include <QGuiApplication>
#include <QInputMethod>

TV_DEFINE_CLASS(TextInputContext, Object)

Ref<TextInputContext> TextInputContext::create()
{
    return Ref<TextInputContext>::adopt(new TextInputContext);
}

void TextInputContext::markedTextAbandoned(Responder*)
{
    ++mAbandoned;
    if (QGuiApplication::instance())
        QGuiApplication::inputMethod()->reset();
}
