// The codec's side of the cross-checks against the npm peers (tests/ember/peers):
//
//   ember_peer_vectors encode
//     writes one line per vector, NAME TAB FRAMES-HEX TAB TEXT: every row of the Glow
//     table, a parameter 1.1 for every row of the REAL table ("REAL " + row name), the
//     keep-alive frames and a tree that spans several frames; TEXT is glow::toText of
//     the tree (for REAL rows, the value alone).
//   ember_peer_vectors decode
//     reads lines NAME TAB STREAM-HEX (S101 bytes from a peer's encoder) and writes
//     NAME TAB what GlowReader makes of them: each tree as glow::toText, keep-alives
//     by name, diagnostics as "error: ...", joined by " | ".
#include <iostream>
#include <string>

#include "ember/glow_stream.h"
#include "ember/glow_text.h"
#include "ember/s101.h"
#include "tests/ember/ber_cases.h"
#include "tests/ember/glow_cases.h"

namespace {

using namespace ember;

// A node whose 300 string parameters take several frames.
glow::Root largeTree() {
    glow::ElementCollection children;
    for (int i = 0; i < 300; ++i) {
        glow::ParameterContents contents;
        contents.identifier = "label" + std::to_string(i);
        contents.value.emplace(std::in_place_type<std::string>, "Source " + std::to_string(i));
        children.emplace_back(std::in_place_type<glow::Parameter>, glow::Parameter{i, contents, std::nullopt});
    }
    return glow_cases::elements({glow::Node{glow::Path{1, 2}, std::nullopt, children}});
}

void line(const std::string& name, const Bytes& frames, const std::string& text) {
    std::string hex;
    static constexpr char digits[] = "0123456789abcdef";
    for (std::uint8_t byte : frames) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    std::cout << name << '\t' << hex << '\t' << text << '\n';
}

int encode() {
    for (const auto& row : glow_cases::glowCases()) {
        line(row.name, frame(row.root), glow::toText(row.root));
    }
    for (const auto& row : ber_cases::realCases()) {
        const glow::Root root = glow_cases::elements(
            {glow::Parameter{glow::Path{1, 1}, glow_cases::valueOnly(glow::Value{row.value}), std::nullopt}});
        line("REAL " + row.name, frame(root), glow::toText(glow::Value{row.value}));
    }
    line("KeepAliveRequest", s101::keepAliveRequest(), "keepAliveRequest");
    line("KeepAliveResponse", s101::keepAliveResponse(), "keepAliveResponse");
    const glow::Root large = largeTree();
    line("LargeTree", frame(large), glow::toText(large));
    return 0;
}

std::string describeMessage(const Incoming& message) {
    return std::visit(
        [](const auto& happened) -> std::string {
            using Happened = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Happened, glow::Root>) {
                return glow::toText(happened);
            } else if constexpr (std::is_same_v<Happened, s101::KeepAliveRequest>) {
                return "keepAliveRequest";
            } else if constexpr (std::is_same_v<Happened, s101::KeepAliveResponse>) {
                return "keepAliveResponse";
            } else {
                return "error: " + describe(happened);
            }
        },
        message);
}

int decode() {
    std::string input;
    while (std::getline(std::cin, input)) {
        const auto tab = input.find('\t');
        if (tab == std::string::npos) {
            std::cerr << "ember_peer_vectors: line without a tab: " << input << '\n';
            return 1;
        }
        std::string described;
        for (const Incoming& message : GlowReader().feed(hexBytes(input.substr(tab + 1)))) {
            described += (described.empty() ? "" : " | ") + describeMessage(message);
        }
        std::cout << input.substr(0, tab) << '\t' << described << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode == "encode") return encode();
    if (mode == "decode") return decode();
    std::cerr << "usage: ember_peer_vectors encode|decode\n";
    return 2;
}
