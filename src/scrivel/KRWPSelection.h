#pragma once

#include "KRWPBaseSelection.h"

class KRWPController;
class KRWPListStyle;

/// The selection of an editing controller.
class KRWPSelection : public KRWPBaseSelection {
    TV_OBJECT(KRWPSelection)
public:
    /// A selection of one range for the controller (not retained).
    static Ref<KRWPSelection> create(Range range, KRWPController* controller);
    static Ref<KRWPSelection> create(const KRWPBaseSelection& selection, KRWPController* controller);
    /// A selection without ranges.
    static Ref<KRWPSelection> createEmpty(KRWPController* controller);

    KRWPController* controller() const { return m_controller; }

    /// What is selected: characters (0), the labels of list paragraphs (1), outline topics (2).
    enum Type : int { CharacterSelection = 0, ListLabelSelection = 1, TopicSelection = 2 };
    int selectionType() const { return m_selectionType; }
    void setSelectionType(int type) { m_selectionType = type; }
    /// The list whose labels a label selection holds; none otherwise.
    KRWPListStyle* listStyle() const { return m_listStyle.get(); }
    void setListStyle(KRWPListStyle* style);
    /// In a topic selection: whether the empty paragraph after the last topic is selected too.
    bool topicTrailingParIsSelected() const { return m_topicTrailingParIsSelected; }
    void setTopicTrailingParIsSelected(bool flag) { m_topicTrailingParIsSelected = flag; }

    // The endpoint: the end of the selection that keyboard extension moves. While it is the
    // not-found index it is ambiguous.
    bool isEndpointAmbiguous() const { return m_endPoint == Range::NotFound; }
    /// Resolves an ambiguous endpoint to `right` and keeps it.
    std::uint32_t endPoint();
    /// Stores the value as it is.
    void assignEndPoint(std::uint32_t index) { m_endPoint = index; }
    /// Stores the value snapped to the nearest range: an end stays, a value past the range's end
    /// becomes the end, one inside it the range's start.
    void setEndPoint(std::uint32_t index);
    /// Only while ambiguous: the endpoint becomes `left` or `right`. Whether it set it.
    bool hintEndPointAtLeft(bool atLeft);
    /// Whether the selection is a field selection: what it holds is selected as one object (a
    /// smart field, when the smart-field table has one at its first range).
    bool isFieldSelection() const { return m_fieldSelection; }
    void setIsFieldSelection(bool flag) { m_fieldSelection = flag; }

protected:
    KRWPSelection() = default;
    ~KRWPSelection() override;

private:
    KRWPController* m_controller = nullptr;
    int m_selectionType = CharacterSelection;
    Ref<KRWPListStyle> m_listStyle;
    bool m_topicTrailingParIsSelected = false;
    std::uint32_t m_endPoint = Range::NotFound;
    bool m_fieldSelection = false;
};
