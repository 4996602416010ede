#include "SearchFixture.h"

namespace searchfixture {

std::vector<KRUSearchStorage*> Attachment::textStorages() const
{
    return std::vector<KRUSearchStorage*>(texts.begin(), texts.end());
}

KRUSearchStorage* Attachment::parentStorage() const
{
    return parent;
}

Ref<Text> Text::make(Document* document, QString string)
{
    Ref<Text> text = Ref<Text>::adopt(new Text);
    text->m_document = document;
    text->m_string = std::move(string);
    return text;
}

std::uint32_t Text::charIndexFromAttachment(const KRUSearchAttachment* attachment) const
{
    for (const auto& [index, each] : m_attachments) {
        if (each.get() == attachment)
            return index;
    }
    return Range::NotFound;
}

KRUTextServices* Text::textServices() const
{
    return m_document;
}

bool Text::incrementSearchPosition(KRUSearchPosition& position, std::int32_t criterion, std::int32_t)
{
    const auto enter = [&](Text* child, bool atEnd) {
        position.setSearchServices(child, nullptr, Range::NotFound);
        position.setStorage(Ref<Object>::retain(child));
        position.setRange(atEnd ? Range{child->length(), 0} : Range{0, 0});
    };
    switch (criterion) {
    case KRUSearchCriterionFirst:
        position.setRange({0, 0});
        return true;
    case KRUSearchCriterionLast:
        position.setRange({length(), 0});
        return true;
    case KRUSearchCriterionNextChild:
        for (const auto& [index, attachment] : m_attachments) {
            if (index >= position.location() && !attachment->texts.empty()) {
                enter(attachment->texts.front(), false);
                return true;
            }
        }
        return false;
    case KRUSearchCriterionPreviousChild:
        for (auto it = m_attachments.rbegin(); it != m_attachments.rend(); ++it) {
            if (it->first < position.location() && !it->second->texts.empty()) {
                enter(it->second->texts.back(), true);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool Text::beginSearching(KRUSearchPosition&, bool)
{
    if (refuseBegin)
        return false;
    ++begins;
    return true;
}

void Text::endSearching(KRUSearchPosition&, bool commitChanges)
{
    ++ends;
    commits.push_back(commitChanges);
}

Attachment& Text::attach(std::uint32_t index, const std::vector<Text*>& texts)
{
    auto attachment = std::make_unique<Attachment>();
    attachment->texts = texts;
    attachment->parent = this;
    for (Text* text : texts)
        text->m_parentAttachment = attachment.get();
    Attachment& result = *attachment;
    m_attachments[index] = std::move(attachment);
    return result;
}

Ref<KRUSearchPosition> Drawable::searchPosition() const
{
    return text ? KRUSearchPosition::searchPositionWithSearchServices(text, {0, 0}) : nullptr;
}

Text* Document::addText(const QString& string, bool isTopLevel)
{
    texts.push_back(Text::make(this, string));
    if (isTopLevel)
        topLevel.push_back(texts.back().get());
    return texts.back().get();
}

std::vector<Ref<KRUSearchPosition>> Document::allSearchPositionsForFlags(std::int32_t)
{
    std::vector<Ref<KRUSearchPosition>> positions;
    for (Text* text : topLevel)
        positions.push_back(KRUSearchPosition::searchPositionWithSearchServices(text, {0, 0}));
    return positions;
}

Ref<KRUSearchPosition> Document::activeSearchPositionWithFlags(std::int32_t)
{
    if (!active)
        return nullptr;
    Ref<KRUSearchPosition> position = KRUSearchPosition::searchPositionWithSearchServices(active, active->m_selection);
    position->setTextIsActive(true);
    return position;
}

} // namespace searchfixture
