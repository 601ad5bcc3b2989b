// Runs one piece of a check in a child process of its own, so that whatever the
// component does there (crash, exit, hang, sanitizer report) ends only that child.
//
//   ChildOutcome outcome = runInChild([](ChildChannel& channel) {
//       channel.step("type 6, data 0");
//       ...
//       channel.fail("type 6 answered 0x10, not 0");
//   }, ChildLimits{std::chrono::seconds(10), std::chrono::seconds(1)});
//   outcome.failures()   the fail() texts, or how the child ended early
//
// The child is a fork of the validator: it sees the caller's memory as it was at the
// call and talks back through a pipe. Its standard output and error are captured; it
// ends with _exit, so no exit handler (a leak check included) runs unless the body
// asks for it. The verdict is sure: a child passes only when it reported that its body
// returned. Any other end is a failure that names the exit status or signal, the call
// into the component then running (with the first stack frame inside the component,
// when one is found) and the last step: an early exit(), _exit() or abort(), a signal,
// an exception, or a hang killed with SIGKILL at the time limit.
//
// Each call into the component is announced with enterCall() and closed with
// leaveCall(); a call that ran past the call budget fails at once with its time and
// ends the child ("notify(revertive 201 12 state 1 '1') ran 3.0 s, over the 1 s
// budget"). Such ends are root causes: ChildOutcome::cause() names them by kind and by
// the message type of the call, so that checks which only repeat one can be told.
//
// With setInProcess(true) (orva-validate --in-process, for a debugger) the body runs in
// the calling process instead: a crash then ends the validator.
// Parent side: runInChild may be called from several threads at once (--jobs).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orva::validate {

struct ChildLimits {
    // How long one child may run in all.
    std::chrono::milliseconds time{10000};
    // How long one call into the component may run.
    std::chrono::milliseconds call{1000};
};

// The child's side: what it reports to the parent. One line a call; texts with line
// breaks are sent with them folded into spaces.
class ChildChannel {
public:
    // `fd` the pipe to the parent, or -1 to collect the lines in `lines` (in-process).
    ChildChannel(int fd, std::chrono::milliseconds callBudget, std::string* lines = nullptr)
        : fd_(fd), lines_(lines), callBudget_(callBudget) {}
    // What the child is about to do, named by a time-out or a crash.
    void step(const std::string& text);
    // A broken promise; the check fails.
    void fail(const std::string& text);
    // Something worth reporting that is no failure, e.g. a time taken.
    void note(const std::string& text);
    // A check that had nothing to check says so: the check warns instead of passing.
    void warn(const std::string& text);
    // A value for the parent to read back (e.g. a command the component sent).
    void data(const std::string& text);

    // A call into the component: `type` is its message type (-1 the factory, -2 delete),
    // `call` its description, e.g. "notify(timer 1)".
    void enterCall(int type, const std::string& call);
    // The call returned; over the budget the child fails and ends here.
    void leaveCall();
    // The call in progress, for a crash handler; empty outside calls.
    const std::string& currentCall() const { return call_; }
    // Sent by the child's frame: the body returned, or threw `what`.
    void finished();
    void thrown(const std::string& what);

private:
    void send(char kind, const std::string& text);
    int fd_;
    std::string* lines_;
    std::chrono::milliseconds callBudget_;
    std::string call_;
    int callType_ = 0;
    std::chrono::steady_clock::time_point callStarted_;
};

// The channel of the body running in this process, or null outside a child's body.
ChildChannel* currentChannel();

struct ChildOutcome {
    std::vector<std::string> failed;    // fail() texts
    std::vector<std::string> notes;     // note() texts
    std::vector<std::string> warnings;  // warn() texts
    std::vector<std::string> data;      // data() texts
    std::string lastStep;               // the last step() text
    std::string openCall;               // the call into the component that did not return
    int openCallType = 0;               // its message type
    std::string crashFrame;             // the first stack frame inside the component
    std::string endCause;               // set by the child when it ended itself on purpose
    std::string output;                 // what the child wrote to stdout and stderr
    int exitCode = 0;                   // when it exited
    int signal = 0;                     // the signal that ended it, or 0
    bool timedOut = false;
    bool finished = false;  // the body returned
    std::chrono::milliseconds timeLimit{0};
    // The first sanitizer report line of the output ("AddressSanitizer: ...",
    // "file:line: runtime error: ...", "LeakSanitizer: ..."), or empty.
    std::string sanitizerReport;

    // Every reason the child failed: its fail() texts, then how it ended early.
    std::vector<std::string> failures() const;
    // The root cause of an early end ("crash in type 4", "exit 0 in type 4",
    // "budget of type 1", "exception in type 3", "hang in type 6"), or empty when the
    // child ended as it should.
    std::string cause() const;
    bool passed() const { return failures().empty(); }
};

using ChildBody = std::function<void(ChildChannel&)>;

ChildOutcome runInChild(const ChildBody& body, const ChildLimits& limits);

// --in-process: bodies run in the calling process.
void setInProcess(bool inProcess);
bool inProcess();

// The component library's path, for finding the first stack frame inside it.
void setComponentPath(const std::string& path);

}  // namespace orva::validate
