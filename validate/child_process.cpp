#include "validate/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>

namespace orva::validate {

namespace {

// Exit status of a child whose body threw.
constexpr int thrownStatus = 70;
// Kept of a child's output: enough for a sanitizer report, bounded for a chatty child.
constexpr std::size_t outputLimit = 1 << 20;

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

// The first report line: from the sanitizer's name on for ASan and LSan (the "==pid=="
// before it differs from run to run), the whole line for UBSan ("file:line: runtime error").
std::string firstSanitizerLine(const std::string& output) {
    constexpr std::string_view error = "ERROR: ";
    std::size_t from = output.find("ERROR: AddressSanitizer");
    from = std::min(from, output.find("ERROR: LeakSanitizer"));
    if (from != std::string::npos) {
        from += error.size();
    }
    const std::size_t runtime = output.find("runtime error:");
    if (runtime < from) {
        const std::size_t lineStart = output.rfind('\n', runtime);
        from = lineStart == std::string::npos ? 0 : lineStart + 1;
    }
    if (from == std::string::npos) {
        return {};
    }
    return output.substr(from, output.find('\n', from) - from);
}

// Splits the channel's lines into the outcome.
void readMessages(const std::string& messages, ChildOutcome& outcome) {
    std::size_t from = 0;
    while (from < messages.size()) {
        std::size_t end = messages.find('\n', from);
        if (end == std::string::npos) {
            end = messages.size();
        }
        const std::string line = messages.substr(from, end - from);
        from = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::string text = line.substr(1);
        switch (line[0]) {
            case 's': outcome.lastStep = text; break;
            case 'f': outcome.failed.push_back(text); break;
            case 'n': outcome.notes.push_back(text); break;
            case 'd': outcome.data.push_back(text); break;
            default: break;
        }
    }
}

[[noreturn]] void runChild(const ChildBody& body, int messageFd, int outputFd) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    ::close(outputFd);
    ChildChannel channel(messageFd);
    int status = 0;
    try {
        body(channel);
    } catch (const std::exception& error) {
        channel.fail(std::string("an exception left the component: ") + error.what());
        status = thrownStatus;
    } catch (...) {
        channel.fail("an exception left the component");
        status = thrownStatus;
    }
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

void ChildChannel::send(char kind, const std::string& text) {
    std::string line(1, kind);
    for (char c : text) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    writeAll(fd_, line.data(), line.size());
}

void ChildChannel::step(const std::string& text) { send('s', text); }
void ChildChannel::fail(const std::string& text) { send('f', text); }
void ChildChannel::note(const std::string& text) { send('n', text); }
void ChildChannel::data(const std::string& text) { send('d', text); }

std::vector<std::string> ChildOutcome::failures() const {
    std::vector<std::string> reasons = failed;
    const std::string during = lastStep.empty() ? "" : " during " + lastStep;
    if (timedOut) {
        reasons.push_back("no answer within the time limit" + during);
    } else if (sanitizerReport.find(": SEGV") != std::string::npos) {
        // The sanitizer caught the crash before the signal could end the child.
        reasons.push_back("crashed with " + sanitizerReport + during);
    } else if (!sanitizerReport.empty()) {
        reasons.push_back("sanitizer report" + during + ": " + sanitizerReport);
    } else if (signal != 0) {
        reasons.push_back(std::string("crashed with ") + ::strsignal(signal) + during);
    } else if (exitCode != 0 && failed.empty()) {
        reasons.push_back("exited with status " + std::to_string(exitCode) + during);
    }
    return reasons;
}

ChildOutcome runInChild(const ChildBody& body, std::chrono::milliseconds timeLimit) {
    ChildOutcome outcome;
    int messagePipe[2];
    int outputPipe[2];
    if (::pipe(messagePipe) != 0) {
        outcome.failed.push_back(std::string("cannot make a pipe: ") + std::strerror(errno));
        return outcome;
    }
    if (::pipe(outputPipe) != 0) {
        outcome.failed.push_back(std::string("cannot make a pipe: ") + std::strerror(errno));
        ::close(messagePipe[0]);
        ::close(messagePipe[1]);
        return outcome;
    }
    std::fflush(nullptr);  // nothing buffered in the parent is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(messagePipe[0]);
        ::close(outputPipe[0]);
        runChild(body, messagePipe[1], outputPipe[1]);
    }
    ::close(messagePipe[1]);
    ::close(outputPipe[1]);
    if (child < 0) {
        outcome.failed.push_back(std::string("cannot start a child process: ") + std::strerror(errno));
        ::close(messagePipe[0]);
        ::close(outputPipe[0]);
        return outcome;
    }

    std::string messages;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    std::array<pollfd, 2> fds{pollfd{messagePipe[0], POLLIN, 0}, pollfd{outputPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status) && !outcome.timedOut) {
        outcome.signal = WTERMSIG(status);
    }
    readMessages(messages, outcome);
    outcome.sanitizerReport = firstSanitizerLine(outcome.output);
    return outcome;
}

}  // namespace orva::validate
