// Replay driver for the fuzz targets: runs LLVMFuzzerTestOneInput once on every file
// named on the command line, and on every file inside a named folder. Used where the
// fuzzer is not built (gcc, 32-bit), and to rerun a crash input:  target_replay crash-1
//
// Exit status 0 only when at least one input was replayed and every named path could be
// read; a path that cannot be read is reported and replays nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
struct Tally {
    int replayed = 0;
    int unreadable = 0;
};

void replayFile(const std::filesystem::path& path, Tally& tally) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in && !in.eof()) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        ++tally.unreadable;
        return;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++tally.replayed;
}

void replayFolder(const std::filesystem::path& folder, Tally& tally) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (!entries->is_directory(error)) {
            replayFile(entries->path(), tally);
        }
    }
    if (error) {
        std::fprintf(stderr, "replay: cannot list %s: %s\n", folder.c_str(), error.message().c_str());
        ++tally.unreadable;
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s INPUT...\n"
                     "  runs the fuzz target once on each INPUT file, and on each file in an INPUT folder\n",
                     argv[0]);
        return 2;
    }
    Tally tally;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            replayFolder(path, tally);
        } else {
            replayFile(path, tally);
        }
    }
    std::printf("replayed %d inputs\n", tally.replayed);
    if (tally.unreadable > 0) {
        std::fprintf(stderr, "replay: %d inputs could not be read\n", tally.unreadable);
    }
    return tally.unreadable == 0 && tally.replayed > 0 ? 0 : 1;
}
