// Ember+ fan-out: one router change going out to 1, 10 and 50 consumers that listed the
// matrix, as the provided tree makes it (encoded and framed once, the one buffer shared by
// every consumer), next to the way it was made before: the change copied into a root
// and framed for each consumer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/internal/agreement.h"
#include "ember/glow_stream.h"
#include "host/ember/studio_tree.h"

namespace {

using orva::bench::agreesWithBaseline;
using namespace orva::host;
using namespace orva::host::emberplus;
namespace glow = ::ember::glow;

// No consumer asks for anything here.
class NoOperations final : public StudioOperations {
public:
    Failure route(int, int, int) override { return std::nullopt; }
    Failure gpi(int, int, bool) override { return std::nullopt; }
    Failure slot(int, int, const std::string&) override { return std::nullopt; }
};

StudioConfig oneRouter() {
    DeviceConfig router;
    router.number = 201;
    router.kind = DeviceKind::Router;
    router.name = "Router";
    for (int signal = 1; signal <= 12; ++signal) {
        router.sources.push_back({signal, "SRC " + std::to_string(signal)});
        router.destinations.push_back({signal, "DEST " + std::to_string(signal), signal});
    }
    return StudioConfig{{}, {router}};
}

// A tree whose matrix 1.1 is listed by `consumers` connections.
std::unique_ptr<StudioTree> listedTree(int consumers) {
    auto tree = std::make_unique<StudioTree>(oneRouter(), TreeIdentity{});
    NoOperations none;
    TreeOutput out;
    const glow::Root listing{glow::RootElements{{glow::Matrix{
        glow::Path{1, 1}, std::nullopt,
        glow::ElementCollection{glow::Command{glow::CommandType::GetDirectory, std::nullopt, std::nullopt}},
        std::nullopt, std::nullopt, std::nullopt}}}};
    for (int connection = 1; connection <= consumers; ++connection) {
        tree->request(connection, listing, none, out);
    }
    return tree;
}

// The bytes each consumer is to be sent, in order.
std::vector<::ember::Bytes> sent(const TreeOutput& out) {
    std::vector<::ember::Bytes> bytes;
    for (const Outgoing& each : out.messages) {
        bytes.push_back(*each.framed);
    }
    return bytes;
}

// The change as the tree publishes it: target 12 now from `source`.
glow::Matrix change(int source) {
    glow::Connection connection;
    connection.target = 12;
    connection.sources = {static_cast<std::uint32_t>(source)};
    return glow::Matrix{glow::Path{1, 1}, std::nullopt, std::nullopt,
                        std::nullopt,     std::nullopt, std::vector<glow::Connection>{connection}};
}

// Before: a copy of the change in a root, framed, for every consumer.
void framePerConsumer(const glow::Matrix& element, int consumers, std::vector<::ember::Bytes>& out) {
    for (int consumer = 0; consumer < consumers; ++consumer) {
        const glow::Root root{glow::RootElements{{element}}};
        out.push_back(::ember::frame(root));
    }
}

void BM_EmberFanout(benchmark::State& state) {
    const int consumers = static_cast<int>(state.range(0));
    const auto tree = listedTree(consumers);
    TreeOutput out;
    tree->changed(Revertive{201, 12, 5, ""}, out);
    std::vector<::ember::Bytes> baseline;
    framePerConsumer(change(5), consumers, baseline);
    if (!agreesWithBaseline(state, sent(out), baseline)) {
        return;
    }
    int source = 0;
    for (auto _ : state) {
        out.messages.clear();
        tree->changed(Revertive{201, 12, 1 + (++source % 12), ""}, out);
        benchmark::DoNotOptimize(out.messages.data());
    }
}
BENCHMARK(BM_EmberFanout)->ArgName("consumers")->Arg(1)->Arg(10)->Arg(50);

void BM_EmberFanoutBaseline(benchmark::State& state) {
    const int consumers = static_cast<int>(state.range(0));
    std::vector<::ember::Bytes> out;
    int source = 0;
    for (auto _ : state) {
        out.clear();
        framePerConsumer(change(1 + (++source % 12)), consumers, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EmberFanoutBaseline)->ArgName("consumers")->Arg(1)->Arg(10)->Arg(50);

}  // namespace
