// A consumer's message, any bytes, read as Glow: the studio's tree answers it (every
// answer can be written), and each kind of Ember+ device reads it.
#include <cstdint>
#include <string>

#include "ember/glow_decoder.h"
#include "ember/glow_encoder.h"
#include "host/ember/remote_element.h"
#include "tests/host/ember/studio_tree_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orva::host;
    const auto decoded = ::ember::glow::decode(::ember::ByteView(data, size));
    const auto* root = std::get_if<::ember::glow::Root>(&decoded);
    if (root == nullptr) {
        return 0;
    }
    emberplus::StudioTree tree(emberplus::test::smallStudio());
    std::vector<emberplus::Outgoing> out;
    emberplus::test::StudioDouble studio(tree, out);
    tree.request(1, *root, studio, out);
    tree.request(2, *root, studio, out);
    for (const emberplus::Outgoing& each : out) {
        ::ember::glow::encode(each.root);
    }
    for (const auto kind : {DeviceKind::Router, DeviceKind::Info, DeviceKind::Gpi}) {
        bool listed = false;
        emberplus::RemoteElement(kind, {1, 1}).absorb(*root, listed);
        emberplus::RemoteElement(kind, {4}).absorb(*root, listed);
    }
    return 0;
}
