// Reads one element past a heap array, so that the sanitizer report it causes can be
// checked for a function name, a file and a line (check_sanitizer_report.cmake).
#include <cstdio>
#include <memory>

namespace {
int readPastTheEnd(const int* values, int count) {
    return values[count];  // the read the report must point at
}
}  // namespace

int main(int argc, char**) {
    const auto values = std::make_unique<int[]>(4);
    std::printf("%d\n", readPastTheEnd(values.get(), 3 + argc));
    return 0;
}
