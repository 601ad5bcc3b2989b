// The layout of the Glow contents sets: each field's context number, its name and the
// member that holds it, stated once. The decoder, the encoder and toText all walk it:
//   fields(contents, [](std::uint32_t number, const char* name, auto& member) { ... })
// visits {0, "identifier", contents.identifier}, {1, "description", ...} and so on, in
// ascending number; `contents` may be const.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "ember/glow.h"

namespace ember::glow::detail {

template <typename Contents, typename Kind>
concept ContentsOf = std::same_as<std::remove_const_t<Contents>, Kind>;

template <ContentsOf<NodeContents> Contents, typename Visit>
void fields(Contents& c, Visit&& visit) {
    visit(0, "identifier", c.identifier);
    visit(1, "description", c.description);
    visit(2, "isRoot", c.isRoot);
    visit(3, "isOnline", c.isOnline);
    visit(4, "schemaIdentifiers", c.schemaIdentifiers);
    visit(5, "templateReference", c.templateReference);
}

template <ContentsOf<ParameterContents> Contents, typename Visit>
void fields(Contents& c, Visit&& visit) {
    visit(0, "identifier", c.identifier);
    visit(1, "description", c.description);
    visit(2, "value", c.value);
    visit(3, "minimum", c.minimum);
    visit(4, "maximum", c.maximum);
    visit(5, "access", c.access);
    visit(6, "format", c.format);
    visit(7, "enumeration", c.enumeration);
    visit(8, "factor", c.factor);
    visit(9, "isOnline", c.isOnline);
    visit(10, "formula", c.formula);
    visit(11, "step", c.step);
    visit(12, "default", c.defaultValue);
    visit(13, "type", c.type);
    visit(14, "streamIdentifier", c.streamIdentifier);
    visit(15, "enumMap", c.enumMap);
    visit(16, "streamDescriptor", c.streamDescriptor);
    visit(17, "schemaIdentifiers", c.schemaIdentifiers);
}

template <ContentsOf<MatrixContents> Contents, typename Visit>
void fields(Contents& c, Visit&& visit) {
    visit(0, "identifier", c.identifier);
    visit(1, "description", c.description);
    visit(2, "type", c.type);
    visit(3, "addressingMode", c.addressingMode);
    visit(4, "targetCount", c.targetCount);
    visit(5, "sourceCount", c.sourceCount);
    visit(6, "maximumTotalConnects", c.maximumTotalConnects);
    visit(7, "maximumConnectsPerTarget", c.maximumConnectsPerTarget);
    visit(8, "parametersLocation", c.parametersLocation);
    visit(9, "gainParameterNumber", c.gainParameterNumber);
    visit(10, "labels", c.labels);
    visit(11, "schemaIdentifiers", c.schemaIdentifiers);
    visit(12, "templateReference", c.templateReference);
}

template <ContentsOf<FunctionContents> Contents, typename Visit>
void fields(Contents& c, Visit&& visit) {
    visit(0, "identifier", c.identifier);
    visit(1, "description", c.description);
    visit(2, "arguments", c.arguments);
    visit(3, "result", c.result);
    visit(4, "templateReference", c.templateReference);
}

}  // namespace ember::glow::detail
