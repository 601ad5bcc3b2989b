// What every seed writer shares: it is run as   writer OUTPUT_DIR   and writes one seed
// file per test-table row, named after the row, into a folder per fuzz target. Header
// only, so that writers need no library beyond their own tables.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace seed_writer {

// The output folder named by the only argument; nothing (after a usage line on standard
// error) when the arguments are not exactly one folder.
inline std::optional<std::filesystem::path> outputFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "seed-writer");
        return std::nullopt;
    }
    return std::filesystem::path(argv[1]);
}

// Writes `bytes` exactly as they are to folder/name, creating the folder if needed. Rows
// of different tables can share an input (an empty text, say): a seed whose bytes this
// program already wrote into the same folder is skipped, so the fuzzer starts from each
// input once.
inline void write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    static std::set<std::pair<std::filesystem::path, std::string>> written;
    if (!written.emplace(folder, bytes).second) {
        return;
    }
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace seed_writer
