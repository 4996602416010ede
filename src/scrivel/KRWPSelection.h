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

protected:
    KRWPSelection() = default;
    ~KRWPSelection() override;

private:
    KRWPController* m_controller = nullptr;
    int m_selectionType = CharacterSelection;
    Ref<KRWPListStyle> m_listStyle;
    bool m_topicTrailingParIsSelected = false;
};
