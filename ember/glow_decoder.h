// decode: one Glow payload (the BER bytes of a whole S101 message) to a Root, or a
// Diagnostic naming what is wrong and its offset from the payload's first byte.
//   decode(60 0B 6B 09 A0 07 62 05 A0 03 02 01 20) gives
//     Root{RootElements{{Command{CommandType::GetDirectory}}}}
//   decode(60 05 6B 03 A0 01 62) gives
//     Diagnostic{"length missing: the input ends", 7}
//
// Accepted as the peers and the reference libraries send them: definite and indefinite
// lengths, members of a set in any order, qualified elements at any level, a NULL value
// (read as no value), any non-zero BOOLEAN as true, matrix contents without the
// fields the DTD requires. Fields and element types this DTD
// does not know (templates, newer fields) are skipped. A missing required field, a
// value of the wrong type or an INTEGER out of its field's range is an error; so is
// anything after the Root.
//
// Pure function: no state, safe on any thread.
#pragma once

#include <variant>

#include "ember/bytes.h"
#include "ember/glow.h"

namespace ember::glow {

std::variant<Root, Diagnostic> decode(ByteView payload);

}  // namespace ember::glow
