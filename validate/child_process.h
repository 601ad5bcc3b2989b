// Runs one piece of a check in a child process of its own, so that whatever the
// component does there (crash, hang, sanitizer report) ends only that child.
//
//   ChildOutcome outcome = runInChild([](ChildChannel& channel) {
//       channel.step("type 6, data 0");
//       ...
//       channel.fail("type 6 answered 0x10, not 0");
//   }, std::chrono::seconds(10));
//   outcome.failures()   the fail() texts, or the crash, time-out or report
//
// The child is a fork of the validator: it sees the caller's memory as it was at the
// call and talks back through a pipe. Its standard output and error are captured; it
// ends with _exit, so no exit handler (a leak check included) runs unless the body
// asks for it. A child still running at the time limit is killed with SIGKILL.
// Parent thread only; the parent itself never loads a component.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orva::validate {

// The child's side: what it reports to the parent. One line a call; texts with line
// breaks are sent with them folded into spaces.
class ChildChannel {
public:
    explicit ChildChannel(int fd) : fd_(fd) {}
    // What the child is about to do, named by a time-out or a crash.
    void step(const std::string& text);
    // A broken promise; the check fails.
    void fail(const std::string& text);
    // Something worth reporting that is no failure, e.g. a time taken.
    void note(const std::string& text);
    // A value for the parent to read back (e.g. a command the component sent).
    void data(const std::string& text);

private:
    void send(char kind, const std::string& text);
    int fd_;
};

struct ChildOutcome {
    std::vector<std::string> failed;   // fail() texts
    std::vector<std::string> notes;    // note() texts
    std::vector<std::string> data;     // data() texts
    std::string lastStep;              // the last step() text
    std::string output;                // what the child wrote to stdout and stderr
    int exitCode = 0;                  // when it exited
    int signal = 0;                    // the signal that ended it, or 0
    bool timedOut = false;
    // The first sanitizer report line of the output ("ERROR: AddressSanitizer: ...",
    // "runtime error: ...", "ERROR: LeakSanitizer: ..."), or empty.
    std::string sanitizerReport;

    // Every reason the child failed: its fail() texts, then a crash, a time-out, a
    // sanitizer report or an unexpected exit status, each naming the last step.
    std::vector<std::string> failures() const;
    bool passed() const { return failures().empty(); }
};

using ChildBody = std::function<void(ChildChannel&)>;

ChildOutcome runInChild(const ChildBody& body, std::chrono::milliseconds timeLimit);

}  // namespace orva::validate
