/*
 * Forks the process, runs a check body in the child and turns what comes back over two pipes into
 * a ChildOutcome. ChildChannel writes one line per event, its first character giving the kind; the
 * parent gathers these lines and the captured output until both pipes close or the deadline
 * passes, then reaps the child and parses the lines with readMessages. failures() and cause()
 * derive the verdict from that record alone. In process, the same lines go to a string and the
 * same parser reads them. The component's path must be set before the runs, since crash handling
 * and frame lookup read it from shared globals.
 */
#include "validate/child_process.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <regex>

namespace orva::validate {

namespace {

// Kept of a child's output: enough for a sanitizer report, bounded for a chatty child.
constexpr std::size_t outputLimit = 1 << 20;

// Atomic because runInChild reads it and may be called from several threads.
std::atomic<bool> runInProcess{false};
// Points at runBody's channel while a body runs. After a fork this is the child's own copy, so
// setting it there does not show in the parent.
ChildChannel* bodyChannel = nullptr;
std::string componentPath;
// The component library's file name, for the crash handler (no allocation there).
char componentName[256] = "";
[[maybe_unused]] int crashFd = -1;

// A pipe may take fewer bytes than asked, so the loop goes on from where the last write stopped.
// An interrupted write is tried again; on another error the rest is dropped, as there is no one to
// report it to.
void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string seconds(std::chrono::nanoseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(took).count());
    return text;
}

// Whole seconds are shortened: 1000 ms gives "1 s", 1500 ms stays "1500 ms".
std::string budgetText(std::chrono::milliseconds budget) {
    if (budget.count() % 1000 == 0) {
        return std::to_string(budget.count() / 1000) + " s";
    }
    return std::to_string(budget.count()) + " ms";
}

// Returns a pointer into the argument, without allocating, so onCrash can use it; the argument
// must outlive the result.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

#ifndef ORVA_VALIDATE_SANITIZED
// Writes "k<library>+0x<offset> (<symbol>)" for the first frame inside the component,
// then lets the signal end the child as it would have. Only async-signal-tolerant work:
// backtrace was loaded before, the texts are built in a fixed buffer.
void onCrash(int signal) {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    // With no component set the loop is skipped: no frame is sent, and the signal still ends the
    // child.
    for (int i = 0; i < count && componentName[0] != '\0'; ++i) {
        Dl_info info{};
        // Compares file names without directories, because the loader may know the library by
        // another path than the one given to setComponentPath.
        if (::dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr ||
            std::strcmp(baseName(info.dli_fname), componentName) != 0) {
            continue;
        }
        char line[512];
        // The distance from the load address stays the same wherever the library is mapped: frame
        // 0x7f00000011e9 with base 0x7f0000000000 gives 0x11e9. symbolized() hands this offset to
        // addr2line.
        const auto offset = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase);
        const int length =
            std::snprintf(line, sizeof line, "k%s+0x%lx%s%s%s\n", componentName, static_cast<unsigned long>(offset),
                          info.dli_sname ? " (" : "", info.dli_sname ? info.dli_sname : "", info.dli_sname ? ")" : "");
        // snprintf returns the length the full text would have had, so a cut line is limited to
        // the 511 characters really in the buffer. It then lacks its line break, which
        // readMessages accepts at the end of the messages.
        if (length > 0) {
            writeAll(crashFd, line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
        }
        // backtrace lists the innermost frame first, so the first match is the component frame
        // closest to the crash.
        break;
    }
    ::raise(signal);  // the handler was reset: the default action ends the child
}

void catchCrashes(int fd) {
    crashFd = fd;
    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not in the handler
    // After a stack overflow the normal stack has no room for a handler, so it runs on this one.
    // Static, because it must stay valid as long as the handlers are installed.
    static std::array<char, 64 * 1024> altStack;
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onCrash;
    // SA_RESETHAND restores the default action before onCrash runs, and SA_NODEFER leaves the
    // signal unblocked, so the raise() at its end takes effect at once. A second fault of the same
    // kind inside the handler also ends the child instead of looping.
    action.sa_flags = static_cast<int>(SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        ::sigaction(signal, &action, nullptr);
    }
}
#else
// No handler here means no 'k' line, so crashFrame stays empty and failures() takes the frame from
// the sanitizer's own stack instead.
void catchCrashes(int) {}
#endif

// The first report line: from the sanitizer's name on for ASan and LSan (the "==pid=="
// before it differs from run to run), the whole line for UBSan ("file:line: runtime error").
std::string firstSanitizerLine(const std::string& output) {
    constexpr std::string_view error = "ERROR: ";
    // npos is the largest size_t, so std::min picks the earlier report and yields npos when
    // neither is there.
    std::size_t from = output.find("ERROR: AddressSanitizer");
    from = std::min(from, output.find("ERROR: LeakSanitizer"));
    if (from != std::string::npos) {
        from += error.size();
    }
    const std::size_t runtime = output.find("runtime error:");
    // A UBSan line wins if it comes before the other reports or is the only one. If both positions
    // are npos the comparison is false and the result is empty.
    if (runtime < from) {
        const std::size_t lineStart = output.rfind('\n', runtime);
        from = lineStart == std::string::npos ? 0 : lineStart + 1;
    }
    if (from == std::string::npos) {
        return {};
    }
    // When the line has no end, the count is still huge and substr stops at the end of the output.
    return output.substr(from, output.find('\n', from) - from);
}

// The first frame of a sanitizer's first stack that is the component's: named by its
// module when unsymbolized, else the first frame outside the validator, the runtimes
// and the system's headers and libraries.
std::string firstComponentFrame(const std::string& output) {
    // For "#0 0x4011e9 in apply /src/a.cpp:5" the groups are "0" and "apply /src/a.cpp:5".
    static const std::regex frame(R"(#(\d+) 0x[0-9a-f]+ in ([^\n]+))");
    const std::string name = baseName(componentPath.c_str());
    bool inStack = false;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), frame); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "0" && inStack) {
            break;  // the next stack: where the memory was allocated or freed
        }
        inStack = true;
        std::string text = (*it)[2];
        // The component's name is tested before the exclusions below, so a library installed under
        // /usr/ is still found. An empty name would match every frame, hence the first test.
        if (!name.empty() && text.find(name) != std::string::npos) {
            return text;
        }
        bool outside = true;
        for (const char* runtime : {"orva::validate", "/usr/", "libc.so", "asan", "sanitizer", "__libc", "_start"}) {
            outside = outside && text.find(runtime) == std::string::npos;
        }
        if (outside) {
            return text;
        }
    }
    return {};
}

// "lib.so+0x11e9 (symbol)" with the function and file:line addr2line finds for it, when
// the library has the line tables and addr2line is there; else as it was.
std::string symbolized(const std::string& frame) {
    const std::size_t plus = frame.find("+0x");
    // The path goes into a shell command between single quotes, so a path that itself holds one
    // would break the quoting and the frame is returned as it was.
    if (plus == std::string::npos || componentPath.empty() || ::access("/usr/bin/addr2line", X_OK) != 0 ||
        componentPath.find('\'') != std::string::npos) {
        return frame;
    }
    // In "lib.so+0x11e9 (symbol)" plus is 6 and the space is at 13, so six characters from 7 on
    // are taken: "0x11e9".
    const std::string offset = frame.substr(plus + 1, frame.find(' ', plus) - plus - 1);
    const std::string command = "/usr/bin/addr2line -f -C -e '" + componentPath + "' " + offset + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return frame;
    }
    char function[512] = "";
    char place[512] = "";
    // With -f addr2line prints two lines for an address, the function and then file:line, so the
    // order of the reads matters.
    const bool read =
        std::fgets(function, sizeof function, pipe) != nullptr && std::fgets(place, sizeof place, pipe) != nullptr;
    ::pclose(pipe);
    std::string name(function, ::strcspn(function, "\n"));
    std::string where(place, ::strcspn(place, "\n"));
    if (where.ends_with(":?") || where.ends_with(":0")) {
        where.resize(where.size() - 2);  // a library without line tables: the file alone
    }
    if (!read || where.starts_with("??")) {
        return frame;
    }
    return frame.substr(0, frame.find(' ')) + " (" + (name == "??" ? "" : name + ", ") + where + ")";
}

// Splits the channel's lines into the outcome.
void readMessages(const std::string& messages, ChildOutcome& outcome) {
    std::size_t from = 0;
    while (from < messages.size()) {
        std::size_t end = messages.find('\n', from);
        // A child that was killed while writing can leave a last line without its break; what
        // arrived is still used.
        if (end == std::string::npos) {
            end = messages.size();
        }
        const std::string line = messages.substr(from, end - from);
        from = end + 1;
        // Guards line[0] below, which needs at least one character.
        if (line.empty()) {
            continue;
        }
        const std::string text = line.substr(1);
        switch (line[0]) {
        case 's':
            // Each step replaces the one before, so the last one sent before an early end remains.
            outcome.lastStep = text;
            break;
        case 'f':
            outcome.failed.push_back(text);
            break;
        case 'n':
            outcome.notes.push_back(text);
            break;
        case 'w':
            outcome.warnings.push_back(text);
            break;
        case 'd':
            outcome.data.push_back(text);
            break;
        // "6\tnotify(timer 1)" gives type 6 and the call "notify(timer 1)". The call counts as
        // open until an 'r' line clears it, so a crash or hang in between leaves its name here.
        case 'c': {
            const std::size_t tab = text.find('\t');
            outcome.openCallType = std::atoi(text.substr(0, tab).c_str());
            outcome.openCall = tab == std::string::npos ? text : text.substr(tab + 1);
            break;
        }
        case 'r':
            // openCallType keeps its old value, so readers must test openCall first, as cause()
            // does.
            outcome.openCall.clear();
            break;
        case 'k':
            outcome.crashFrame = text;
            break;
        case 'x':
            outcome.endCause = text;
            break;
        case 'e':
            outcome.finished = true;
            break;
        default:
            break;
        }
    }
}

// 'e' is sent only after the body has returned; an exception sends 'f' and 'x' lines instead.
// Catching here keeps exceptions from unwinding into the code copied from the parent, or into the
// validator when in process.
void runBody(const ChildBody& body, ChildChannel& channel) {
    bodyChannel = &channel;
    try {
        body(channel);
        channel.finished();
    } catch (const std::exception& error) {
        channel.thrown(error.what());
    } catch (...) {
        channel.thrown("");
    }
    // Once cleared, an ordinary exit of the validator passes through exitDuringBody untouched.
    bodyChannel = nullptr;
}

[[noreturn]] void runChild(const ChildBody& body, int messageFd, int outputFd, const ChildLimits& limits) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    // Only the pipe to this child's parent stays open: a pipe of a sibling check (made by
    // another thread of the parent with --jobs) would otherwise never see its end.
    constexpr int channelFd = 3;
    // outputFd may itself be descriptor 3. It has been copied to 1 and 2 by now, so overwriting it
    // loses nothing; doing this step first would.
    if (messageFd != channelFd) {
        ::dup2(messageFd, channelFd);
        messageFd = channelFd;
    }
    ::close_range(channelFd + 1, ~0u, 0);
    catchCrashes(messageFd);
    ChildChannel channel(messageFd, limits.call);
    runBody(body, channel);
    // _exit does not flush stdio, so buffered output would be missing from what the parent
    // captures.
    std::fflush(nullptr);
    ::_exit(0);
}

// In process, a component's exit() would end the validator with the component's status:
// the run is broken, and says so.
void exitDuringBody() {
    // Set only while a body runs, which is how an exit() from inside the body is told from the
    // validator's normal end. Calling _exit(1) here replaces the status passed to exit().
    if (bodyChannel != nullptr) {
        const std::string& call = bodyChannel->currentCall();
        std::fprintf(stderr, "orva-validate: exit() was called%s%s, in process: the run is broken\n",
                     call.empty() ? "" : " in ", call.c_str());
        std::fflush(stderr);
        ::_exit(1);
    }
}

// Only the call budget applies here; limits.time is not enforced, so a hang stays a hang, and no
// output or signal is recorded.
ChildOutcome runHere(const ChildBody& body, const ChildLimits& limits) {
    // A static initializer runs once, so the handler is registered once however many bodies run.
    static const bool watching = std::atexit(exitDuringBody) == 0;
    static_cast<void>(watching);
    ChildOutcome outcome;
    std::string lines;
    ChildChannel channel(-1, limits.call, &lines);
    runBody(body, channel);
    readMessages(lines, outcome);
    return outcome;
}

}  // namespace

void setInProcess(bool inProcess) { runInProcess = inProcess; }
bool inProcess() { return runInProcess; }
// Plain globals that runInChild reads without a lock and that a child copies at the fork, so set
// them before any run starts. componentName is cut to 255 characters.
void setComponentPath(const std::string& path) {
    componentPath = path;
    std::snprintf(componentName, sizeof componentName, "%s", baseName(path.c_str()));
}
ChildChannel* currentChannel() { return bodyChannel; }

// A line break inside the text would start a new message, so breaks become spaces: fail("a\nb")
// goes out as "fa b".
void ChildChannel::send(char kind, const std::string& text) {
    std::string line(1, kind);
    for (char c : text) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    if (lines_ != nullptr) {
        *lines_ += line;
    } else {
        writeAll(fd_, line.data(), line.size());
    }
}

void ChildChannel::step(const std::string& text) { send('s', text); }
void ChildChannel::fail(const std::string& text) { send('f', text); }
void ChildChannel::note(const std::string& text) { send('n', text); }
void ChildChannel::warn(const std::string& text) { send('w', text); }
void ChildChannel::data(const std::string& text) { send('d', text); }
void ChildChannel::finished() { send('e', ""); }

// call_ is cleared last because both messages name it. The 'x' line makes failures() stop after
// the fail texts, so the missing 'e' is not reported as a second failure. Outside a call the type
// is given as 0.
void ChildChannel::thrown(const std::string& what) {
    const std::string where = call_.empty() ? "" : " in " + call_;
    fail("an exception left the component" + where + (what.empty() ? "" : ": " + what));
    send('x', "exception in type " + std::to_string(call_.empty() ? 0 : callType_));
    call_.clear();
}

void ChildChannel::enterCall(int type, const std::string& call) {
    call_ = call;
    callType_ = type;
    // Sent before the call is made, so the parent can name it even if the child dies inside. The
    // clock starts afterwards, leaving the write to the pipe out of the measured time.
    send('c', std::to_string(type) + "\t" + call);
    callStarted_ = std::chrono::steady_clock::now();
}

void ChildChannel::leaveCall() {
    // Taken first, so that reporting does not count against the budget.
    const auto took = std::chrono::steady_clock::now() - callStarted_;
    const std::string call = std::move(call_);
    // A moved-from string has an unspecified value, and currentCall() must be empty between calls.
    call_.clear();
    send('r', "");
    if (took > callBudget_) {
        fail(call + " ran " + seconds(took) + ", over the " + budgetText(callBudget_) + " budget");
        send('x', "budget of type " + std::to_string(callType_));
        // The child ends with status 0 and no 'e' line; the 'x' line just sent explains that. In
        // process there is no child to end, so the failure is recorded and the body goes on.
        if (lines_ == nullptr) {
            std::fflush(nullptr);
            ::_exit(0);
        }
    }
}

// One early end gives at most one reason, tested in the order time-out, sanitizer report, signal,
// exit status. A sanitizer report fails the child even if its body finished and it exited with 0,
// as UBSan may print and carry on.
std::vector<std::string> ChildOutcome::failures() const {
    std::vector<std::string> reasons = failed;
    if (!endCause.empty()) {
        return reasons;  // the child ended itself and said why
    }
    std::string where = openCall.empty() ? "" : " in " + openCall;
    if (!crashFrame.empty()) {
        where += " at " + crashFrame;
    }
    // A step that merely repeats the open call is left out: step "timer 1" with call "notify(timer
    // 1)" adds nothing.
    if (!lastStep.empty() && openCall != "notify(" + lastStep + ")") {
        where += " during " + lastStep;
    }
    if (timedOut) {
        reasons.push_back("no answer within the " + std::to_string(timeLimit.count()) + " ms time limit" + where);
    } else if (!sanitizerReport.empty()) {
        // The sanitizer caught the crash before the signal could end the child.
        const std::string frame = firstComponentFrame(output);
        const std::string at = frame.empty() ? "" : " at " + frame;
        if (sanitizerReport.find(": SEGV") != std::string::npos) {
            reasons.push_back("crashed with " + sanitizerReport + where + at);
        } else {
            reasons.push_back("sanitizer report" + where + at + ": " + sanitizerReport);
        }
    } else if (signal != 0) {
        reasons.push_back(std::string("crashed with ") + sigabbrev_np(signal) + " (" + ::strsignal(signal) + ")" +
                          where);
    } else if (exitCode != 0 || !finished) {
        reasons.push_back("ended early with exit status " + std::to_string(exitCode) + where +
                          ", before the check's end");
    }
    return reasons;
}

// Tests in the same order as failures(). Fail texts alone give no cause, since the child then
// ended as it should.
std::string ChildOutcome::cause() const {
    if (!endCause.empty()) {
        return endCause;
    }
    // Type 0 stands for an end outside any call.
    const std::string in = " in type " + std::to_string(openCall.empty() ? 0 : openCallType);
    if (timedOut) {
        return "hang" + in;
    }
    // A crash and a sanitizer's report are one cause: the same fault shows as either,
    // depending on where a check's records lie.
    if (!sanitizerReport.empty() || signal != 0) {
        return "crash" + in;
    }
    if (exitCode != 0 || !finished) {
        return "exit " + std::to_string(exitCode) + in;
    }
    return {};
}

ChildOutcome runInChild(const ChildBody& body, const ChildLimits& limits) {
    if (runInProcess) {
        return runHere(body, limits);
    }
    ChildOutcome outcome;
    outcome.timeLimit = limits.time;
    int messagePipe[2];
    int outputPipe[2];
    if (::pipe2(messagePipe, O_CLOEXEC) != 0) {
        outcome.failed.push_back(std::string("cannot make a pipe: ") + std::strerror(errno));
        // No child ran, so finished is set to keep failures() from adding an early end to this
        // text.
        outcome.finished = true;
        return outcome;
    }
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) {
        outcome.failed.push_back(std::string("cannot make a pipe: ") + std::strerror(errno));
        outcome.finished = true;
        ::close(messagePipe[0]);
        ::close(messagePipe[1]);
        return outcome;
    }
    std::fflush(nullptr);  // nothing buffered in the parent is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(messagePipe[0]);
        ::close(outputPipe[0]);
        runChild(body, messagePipe[1], outputPipe[1], limits);
    }
    ::close(messagePipe[1]);
    ::close(outputPipe[1]);
    if (child < 0) {
        outcome.failed.push_back(std::string("cannot start a child process: ") + std::strerror(errno));
        outcome.finished = true;
        ::close(messagePipe[0]);
        ::close(outputPipe[0]);
        return outcome;
    }

    std::string messages;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    std::array<pollfd, 2> fds{pollfd{messagePipe[0], POLLIN, 0}, pollfd{outputPipe[0], POLLIN, 0}};
    // Counts the pipes not yet at their end. A read sees the end only when no process holds the
    // write side, which is why the parent has closed its own copies.
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast rounds toward zero, so with 0.4 ms left the time is up. This also keeps a
        // negative timeout from poll, which would wait without limit.
        if (left.count() <= 0) {
            outcome.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (pollfd& entry : fds) {
            // Closed pipes have fd -1, which poll ignores. A hang-up is handled by reading too,
            // since data may still be waiting in the pipe.
            if (entry.fd < 0 || (entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(entry.fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(entry.fd);
                entry.fd = -1;
                --open;
                continue;
            }
            std::string& into = entry.fd == messagePipe[0] ? messages : outcome.output;
            // Past the limit bytes are still read but dropped, so a chatty child does not block on
            // a full pipe. The size is tested before appending, so the text can exceed the limit
            // by less than one buffer.
            if (into.size() < outputLimit) {
                into.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    for (pollfd& entry : fds) {
        if (entry.fd >= 0) {
            ::close(entry.fd);
        }
    }
    int status = 0;
    // Reaps the child, also after a kill, so no zombie stays behind; an interrupted wait is
    // repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status) && !outcome.timedOut) {
        // After a time-out the SIGKILL came from the parent, so it is not recorded as a crash.
        outcome.signal = WTERMSIG(status);
    }
    // Done after a time-out or crash as well: the open call and last step tell where the child
    // was.
    readMessages(messages, outcome);
    if (!outcome.crashFrame.empty()) {
        // Done in the parent because it allocates and starts a process, which a signal handler
        // must not do.
        outcome.crashFrame = symbolized(outcome.crashFrame);
    }
    outcome.sanitizerReport = firstSanitizerLine(outcome.output);
    return outcome;
}

}  // namespace orva::validate
