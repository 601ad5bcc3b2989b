// A consumer's message, any bytes, read as Glow: the studio's tree answers it (every
// answer reads back as one Glow root), a device goes away and back, and each kind of
// Ember+ device reads the message.
#include <cstdint>
#include <string>

#include "ember/glow_decoder.h"
#include "host/ember/remote_element.h"
#include "tests/host/ember/studio_tree_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orva::host;
    const auto decoded = ::ember::glow::decode(::ember::ByteView(data, size));
    const auto* root = std::get_if<::ember::glow::Root>(&decoded);
    if (root == nullptr) {
        return 0;
    }
    emberplus::StudioTree tree(emberplus::test::smallStudio(), emberplus::test::smallIdentity());
    emberplus::TreeOutput out;
    emberplus::test::StudioDouble studio(tree, out);
    tree.request(1, *root, studio, out);
    tree.setOnline(201, false, out);
    tree.request(2, *root, studio, out);
    tree.setOnline(201, true, out);
    for (const std::string& answer : emberplus::test::messageTexts(out)) {
        if (answer.find("not one root") != std::string::npos) {
            __builtin_trap();
        }
    }
    for (const auto kind : {DeviceKind::Router, DeviceKind::Info, DeviceKind::Gpi}) {
        emberplus::RemoteElement(kind, {1, 1}).absorb(*root);
        emberplus::RemoteElement(kind, {4}).absorb(*root);
    }
    return 0;
}
