#include "KRUMenuItemAdditions.h"

#include "MenuItem.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "String.h"

void setSmallTitle(MenuItem& item, const QString& title)
{
    static Ref<Dictionary>* attributes =
        new Ref<Dictionary>(Dictionary::make({{str(AttributeName::Font), Font::systemFont(11.0f)}}));
    item.setAttributedTitle(AttributedString::make(title, *attributes).get());
}
