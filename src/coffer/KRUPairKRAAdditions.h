#pragma once

// The archive form of pairs (KRUPair, and KRUMutablePair, which reads back as a KRUPair): a
// "pair" element whose members are the kr children "first" and "second", each encoded through
// the archiver and marked with kra:krclass, since the element is named by its role. A nil member
// has no child. Conditional number formats keep their conditions as pairs.

void kraRegisterPairCoding();
