#pragma once

// A small document of texts for walking with search positions: texts hold attachments at
// character indexes, attachments hold texts, and a group drawable can stand for a set of texts.

#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"

#include "Object.h"

#include <map>
#include <memory>
#include <vector>

namespace searchfixture {

class Text;

class Attachment : public KRUSearchAttachment {
public:
    std::vector<KRUSearchStorage*> textStorages() const override;
    KRUSearchStorage* parentStorage() const override;
    KRUSearchDrawable* drawable() const override { return m_drawable; }

    std::vector<Text*> texts;
    Text* parent = nullptr;
    KRUSearchDrawable* m_drawable = nullptr;
};

class Document;

/// A text that is its own storage and its own search services.
class Text : public Object, public KRUSearchServices, public KRUSearchStorage {
public:
    static Ref<Text> make(Document* document, QString string);

    // Storage
    std::uint32_t length() const override { return std::uint32_t(m_string.size()); }
    QString string() const override { return m_string; }
    KRUSearchServices* controller() const override { return const_cast<Text*>(this); }
    std::uint32_t charIndexFromAttachment(const KRUSearchAttachment* attachment) const override;

    // Services
    std::uint32_t textKind() const override { return 0; }
    std::uint32_t stringLengthForSearchPosition(const KRUSearchPosition&) const override { return length(); }
    QString stringForSearchPosition(const KRUSearchPosition&) const override { return m_string; }
    KRUTextServices* textServices() const override;
    KRUSearchAttachment* parentAttachment() const override { return m_parentAttachment; }
    const KRUSearchServices* parentAttachmentSearchServices() const override { return m_root ? m_root : this; }
    bool canHaveSiblings() const override { return false; }
    bool incrementSearchPosition(KRUSearchPosition& position, std::int32_t criterion, std::int32_t flags) override;
    bool beginSearching(KRUSearchPosition& position, bool withReplace) override;
    void endSearching(KRUSearchPosition& position, bool commitChanges) override;
    void activateSearchPosition(KRUSearchPosition&) override {}
    Ref<KRUSearchPosition> activeSearchPosition() const override { return nullptr; }
    Range currentTextRange() const override { return m_selection; }
    int statisticsTrackingDepth() const override { return 0; }
    void setStatisticsTrackingDepth(int) override {}
    KRUSearchStatistics getStatisticsForSearchPosition(const KRUSearchPosition&, Object*, std::uint32_t, int) override
    {
        return {};
    }
    void setBackgroundSearchString(const QString&, bool, bool, bool) override {}
    Ref<Object> wpTextCellFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    Ref<Object> editingStorageFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    bool isFormulaForSearchPosition(const KRUSearchPosition&) const override { return false; }
    Object* storage() const override { return const_cast<Text*>(this); }
    std::optional<bool> selectionContainsCharacterAtIndex(std::uint32_t index) const override
    {
        return m_selection.length > 0 && m_selection.contains(index);
    }
    bool hasSelection() const override { return m_selection.length > 0; }

    /// Puts a new attachment holding these texts at the index.
    Attachment& attach(std::uint32_t index, const std::vector<Text*>& texts);

    Document* m_document = nullptr;
    QString m_string;
    std::map<std::uint32_t, std::unique_ptr<Attachment>> m_attachments;
    Attachment* m_parentAttachment = nullptr;
    const KRUSearchServices* m_root = nullptr;
    Range m_selection;
    int begins = 0;
    int ends = 0;
    std::vector<bool> commits;
    bool refuseBegin = false;

protected:
    ~Text() override = default;
};

/// A drawable; a group when it has members.
class Drawable : public KRUSearchDrawable {
public:
    std::optional<std::vector<KRUSearchDrawable*>> flattenedDrawables() const override
    {
        if (members.empty())
            return std::nullopt;
        return members;
    }
    bool hasSearchPosition() const override { return text != nullptr; }
    Ref<KRUSearchPosition> searchPosition() const override;

    std::vector<KRUSearchDrawable*> members;
    Text* text = nullptr;
};

class Document : public Object, public KRUTextServices {
public:
    static Ref<Document> make() { return Ref<Document>::adopt(new Document); }
    Text* addText(const QString& string, bool topLevel = true);
    Object* document() const override { return const_cast<Document*>(this); }
    std::vector<Ref<KRUSearchPosition>> allSearchPositionsForFlags(std::int32_t flags) override;
    Ref<KRUSearchPosition> activeSearchPositionWithFlags(std::int32_t flags) override;

    std::vector<Ref<Text>> texts;
    std::vector<Text*> topLevel;
    Text* active = nullptr;

protected:
    ~Document() override = default;
};

} // namespace searchfixture
