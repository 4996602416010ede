#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

class KRAppShapeInfo;
class KRSStylesheet;
class KRWPStorage;
class MutableArray;
class Set;

/// A chain of linked text boxes as a page stores it: the boxes in chain order, written as
/// children of an element the page gives, and linked again after the page is read.
class KRAppTextBoxChainArchive : public Object, public KRAXMLCoding {
    TV_OBJECT(KRAppTextBoxChainArchive)
public:
    /// One archive per chain among the drawables. No shape is linkable here, so no chain is ever
    /// formed and the answer is empty; chains come only from documents read.
    static Ref<MutableArray> textBoxChainArchivesForDrawables(const Set& drawables);
    /// The boxes of the head's chain that are among the selected drawables, in chain order. A
    /// missing head, one that is not linkable or not its chain's head, or an empty selection
    /// raises an internal inconsistency.
    static Ref<KRAppTextBoxChainArchive> initWithHeadTextBox(KRAppShapeInfo* head, const Set& selected);
    /// The shapes among the node's element children, ordered by their "order" attribute (those
    /// without one first, each group in document order); none when no shape could be read.
    static Ref<KRAppTextBoxChainArchive> createWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                                KRSStylesheet* stylesheet);

    /// The boxes in chain order.
    const MutableArray& textBoxes() const { return *mTextBoxes; }
    /// The text of the first box; none without boxes.
    KRWPStorage* headStorage() const;
    /// The texts of the boxes in order, leaving out boxes without one.
    Ref<MutableArray> arrayOfStorages() const;
    /// Links the boxes again after reading, each after the one before it, their texts combined in
    /// chain order, and lays the chain out once. A box met twice is linked once. A chain without
    /// boxes raises an internal inconsistency.
    void applyAfterUnarchiving();

    /// Each box with an element name as a child of the node (a reference when written before),
    /// numbered by "order" from 0, in the code-name namespace for documents older than
    /// 72007010201, else the shared one.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Refused: a chain is read with the page's stylesheet (`createWithXMLUnarchiver`).
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRAppTextBoxChainArchive();
    ~KRAppTextBoxChainArchive() override = default;

private:
    Ref<MutableArray> mTextBoxes;
};
