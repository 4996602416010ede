#include "TextAttachment.h"

#include "Image.h"

TV_DEFINE_CLASS(TextAttachment, Object)

Ref<TextAttachment> TextAttachment::make(Ref<Image> image)
{
    return Ref<TextAttachment>::adopt(new TextAttachment(std::move(image)));
}

TextAttachment::TextAttachment(Ref<Image> image) : m_image(std::move(image))
{
}

TextAttachment::~TextAttachment() = default;

Size TextAttachment::size() const
{
    if (!m_image)
        return Size{0, 0};
    return m_image->size();
}
