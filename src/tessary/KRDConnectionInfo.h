#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

class KRDConnectionLineInfo;
class KRDDrawableInfo;

/// The record of one connection: the two drawables it ties together and the line that shows it.
/// The line's head lies on the first drawable, its tail on the second. The record retains all
/// three and is the line's connection (the line does not retain it back). A record taken out of
/// a registry stays whole, so that undo can register it again.
class KRDConnectionInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDConnectionInfo)
public:
    /// Nil parts and the same drawable twice are reported and taken anyway; the line is made the
    /// record's and routed.
    static Ref<KRDConnectionInfo> initWithInfo1(KRDDrawableInfo* info1, KRDDrawableInfo* info2, KRDConnectionLineInfo* lineInfo);

    KRDDrawableInfo* info1() const noexcept { return m_info1.get(); }
    KRDDrawableInfo* info2() const noexcept { return m_info2.get(); }
    KRDConnectionLineInfo* lineInfo() const noexcept { return m_lineInfo.get(); }
    /// Only the registry moves ends (so that its arrays stay right); each routes the line again.
    void setInfo1(KRDDrawableInfo* info1);
    void setInfo2(KRDDrawableInfo* info2);
    /// Routes the line between the two drawables.
    void update();

    /// "from", "to" and "with": references to objects written before the record.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Raises "Corrupt document XML" when a present child cannot be read. A record read without
    /// one of its children is kept whole only to be dropped by the registry that reads it.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    /// An empty record for the archive to fill.
    static Ref<KRDConnectionInfo> makeForUnarchiving();
    /// Whether both drawables and the line are set, as the registry requires.
    bool isComplete() const noexcept { return m_info1 && m_info2 && m_lineInfo; }

protected:
    KRDConnectionInfo() = default;
    ~KRDConnectionInfo() override;

private:
    Ref<KRDDrawableInfo> m_info1;
    Ref<KRDDrawableInfo> m_info2;
    Ref<KRDConnectionLineInfo> m_lineInfo;
};
