// toText: a Glow tree as one line of text, every field that is present named, for
// diagnostics, test output and comparing trees across implementations.
//   Root{RootElements{{Node{1, NodeContents{.identifier = "root"}}}}} gives
//     elements[Node 1 {identifier="root"}]
//   a qualified parameter 1.1 with value 7 gives
//     elements[Parameter 1.1 {value=7}]
// Values: integers as digits, reals in their shortest exact form with "r" (1.5r, 0.1r,
// -0r, infr, 5e-324r), strings quoted with \"
// \\ \n and \xHH escapes, octets as hex in <>, booleans true/false; enumerations as
// their numbers; paths dotted; children in [], connections as target<-sources.
#pragma once

#include <string>

#include "ember/glow.h"

namespace ember::glow {

std::string toText(const Root& root);
std::string toText(const Element& element);
std::string toText(const Value& value);

}  // namespace ember::glow
