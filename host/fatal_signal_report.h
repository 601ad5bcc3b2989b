// What the host says when the process ends under it: a component that crashes is named
// with the step it was in, and a stop signal that comes again while the first is still
// being handled ends the process at once.
//
// Once armComponentCrashReport() has run (orva-host arms it; tests and fuzzers keep
// their own handlers), a crash signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) while
// a ComponentStep lives prints one line to standard error:
//   orva-host: the component '/opt/libx.so' crashed with SIGSEGV (invalid memory access) in: button 20 Page_1
// and the signal's default action then ends the process, so the exit status (128 + N
// in a shell) and the core dump are the usual ones. A crash outside every step is left
// to the disposition that was there before (the default, or a sanitizer's report).
// A step keeps views of its parts, which must live as long as it does (the arguments of
// the full expression that makes it, as below); the handler puts them together into the
// step's own buffer, copying only, and writes (async-signal-safe). A step is its parts
// put together as they are, cut to fit the line with "..." at the cut. Making one copies
// nothing, so that every call into the component can have its step.
//
//   armComponentCrashReport();
//   {
//       const ComponentStep step(libraryPath, {"button ", panel, " ", control});
//       component->notify(record, orva_button);
//   }
//
// A component that ends the process itself (exit, _Exit) runs no handler: that cannot
// be caught inside the process; orva-validate runs each check in a child and does.
//
// Steps nest (the innermost is named until it ends). Host thread only, except
// endAtOnce, which a signal handler calls.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orva::host {

// Installs the crash handlers (and an alternate signal stack where none is, so that a
// stack overflow is reported too), once per process; later calls do nothing.
void armComponentCrashReport();

// A number as a part of a step, written out only when the step is shown:
// {"timer ", StepNumber(4)}.
class StepNumber {
public:
    explicit StepNumber(long long value) noexcept : value_(value) {}
    long long value() const noexcept { return value_; }

private:
    long long value_;
};

// One part of a step: a text, seen where it is, or a number. Plain data, so that a step
// costs no more than the copy of what it is given.
struct StepPart {
    StepPart() noexcept = default;             // left unset: a step sets every part it keeps
    StepPart(std::string_view given) noexcept  // NOLINT: parts are given as they are
        : data(given.data()), size(given.size()) {}
    StepPart(const char* given) noexcept : StepPart(std::string_view(given)) {}         // NOLINT
    StepPart(const std::string& given) noexcept : StepPart(std::string_view(given)) {}  // NOLINT
    StepPart(StepNumber given) noexcept : data(&numberMark), number(given.value()) {}   // NOLINT
    bool isNumber() const noexcept { return data == &numberMark; }

    static constexpr char numberMark = 0;  // `data` of a number, which has no text
    const char* data;
    union {
        std::size_t size;  // of a text
        long long number;  // of a number
    };
};

class ComponentStep {
public:
    // Keeps copies of the parts (the texts they view must still outlive the step).
    ComponentStep(std::string_view library, std::initializer_list<StepPart> parts) noexcept;
    // Views the parts themselves, which must outlive the step too: for a step made inside
    // a call that was given them, where nothing needs copying.
    struct Viewing {};
    ComponentStep(Viewing, std::string_view library, std::initializer_list<StepPart> parts) noexcept;
    ComponentStep(const ComponentStep&) = delete;
    ComponentStep& operator=(const ComponentStep&) = delete;
    ~ComponentStep();

    // What a step shows: the library (at most half of it) and the words together.
    static constexpr std::size_t capacity = 640;
    // The parts a step keeps; further ones are shown as the cut's "...".
    static constexpr std::size_t maxParts = 12;

    // For the handlers: "'LIBRARY'" and the step's words, cut to fit.
    std::string_view library() const noexcept;
    std::string_view words() const noexcept;

private:
    void compose() const noexcept;

    std::string_view library_;
    StepPart kept_[maxParts];  // NOLINT: only the first partCount_ are set, when copied
    const StepPart* parts_;    // kept_, or the parts viewed
    std::size_t partCount_ = 0;
    bool moreParts_ = false;
    // Put together by compose(), on the first look.
    mutable char text_[capacity];
    mutable std::size_t wordsAt_ = 0;
    mutable std::size_t length_ = 0;
    mutable bool composed_ = false;
    const ComponentStep* outer_;
};

// Output that a crash would otherwise lose: bytes held back for a descriptor (the
// trace's lines not written yet). The crash report, and endAtOnce, write them there with
// write(2) before their own line, so that holding them costs nothing until then. The
// holder keeps what `held` says current and hands in null before it goes; one holder at
// a time. Host thread only.
struct HeldOutput {
    int descriptor = -1;
    const char* data = nullptr;
    std::size_t size = 0;
};
void holdForCrash(const HeldOutput* held) noexcept;

// For a stop-signal handler that sees its second SIGINT or SIGTERM: writes
//   orva-host: SIGTERM again while stopping: ending at once (the component '/opt/libx.so' is in: factory)
// (the part in brackets only while a ComponentStep lives), then ends the process by the
// signal's default action. Async-signal-safe.
[[noreturn]] void endAtOnce(int signal) noexcept;

}  // namespace orva::host
