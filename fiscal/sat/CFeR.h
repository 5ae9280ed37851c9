#pragma once
#include "fiscal/engine/pcnLeitor.h"

namespace CFeSAT {
class TCFe;
}
using CFeSAT::TCFe;

// Fills a CF-e from its XML text (the device's signed CF-e, a kept file, a sale request) by
// text search: each group is cut out by its tags and each value is the first of its element
// in the group. It never fails on content: a missing group is skipped, a missing value is
// empty or zero, an unknown code is the first of its table, a bad date is the zero date.
class TCFeR
{
public:
    explicit TCFeR(TCFe& cfe);

    TLeitor Leitor; // Arquivo holds the text to read
    TCFe& CFe;

    bool LerXml();
};
