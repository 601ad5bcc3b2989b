// The application tags of the Glow DTD, shared by the decoder and the encoder:
// tags::node is [APPLICATION 3], 63 on the wire.
#pragma once

#include "ember/ber.h"

namespace ember::glow::detail::tags {

inline constexpr ber::Tag root = ber::application(0);
inline constexpr ber::Tag parameter = ber::application(1);
inline constexpr ber::Tag command = ber::application(2);
inline constexpr ber::Tag node = ber::application(3);
inline constexpr ber::Tag elementCollection = ber::application(4);
inline constexpr ber::Tag streamEntry = ber::application(5);
inline constexpr ber::Tag streamCollection = ber::application(6);
inline constexpr ber::Tag stringIntegerPair = ber::application(7);
inline constexpr ber::Tag stringIntegerCollection = ber::application(8);
inline constexpr ber::Tag qualifiedParameter = ber::application(9);
inline constexpr ber::Tag qualifiedNode = ber::application(10);
inline constexpr ber::Tag rootElementCollection = ber::application(11);
inline constexpr ber::Tag streamDescription = ber::application(12);
inline constexpr ber::Tag matrix = ber::application(13);
inline constexpr ber::Tag target = ber::application(14);
inline constexpr ber::Tag source = ber::application(15);
inline constexpr ber::Tag connection = ber::application(16);
inline constexpr ber::Tag qualifiedMatrix = ber::application(17);
inline constexpr ber::Tag label = ber::application(18);
inline constexpr ber::Tag function = ber::application(19);
inline constexpr ber::Tag qualifiedFunction = ber::application(20);
inline constexpr ber::Tag tupleItemDescription = ber::application(21);
inline constexpr ber::Tag invocation = ber::application(22);
inline constexpr ber::Tag invocationResult = ber::application(23);

}  // namespace ember::glow::detail::tags
