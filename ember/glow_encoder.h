// encode: a Root to its Glow payload, the BER bytes that s101::frameMessage frames.
// Definite minimal lengths, fields in ascending context order, absent optionals left
// out; an element with a Path address is written in its qualified form.
//   encode(Root{RootElements{{Command{CommandType::GetDirectory}}}}) gives
//     60 0B 6B 09 A0 07 62 05 A0 03 02 01 20
//
// Pure function: no state, safe on any thread.
#pragma once

#include "ember/bytes.h"
#include "ember/glow.h"

namespace ember::glow {

Bytes encode(const Root& root);

}  // namespace ember::glow
