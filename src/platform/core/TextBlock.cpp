#include "TextBlock.h"

TV_DEFINE_CLASS(TextTable, Object)
TV_DEFINE_CLASS(TextBlock, Object)
TV_DEFINE_CLASS(TextTableBlock, TextBlock)

Ref<TextTable> TextTable::make(int numberOfColumns)
{
    return Ref<TextTable>::adopt(new TextTable(numberOfColumns));
}

Ref<TextBlock> TextBlock::make()
{
    return Ref<TextBlock>::adopt(new TextBlock);
}

Ref<TextTableBlock> TextTableBlock::make(Ref<TextTable> table, int row, int column)
{
    return Ref<TextTableBlock>::adopt(new TextTableBlock(std::move(table), row, column));
}
