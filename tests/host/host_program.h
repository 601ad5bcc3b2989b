// HostProgram: orva-host started as a program, on copies of the checked-in panels and
// configuration that a test may spoil, with a temporary folder of its own; standard
// input is a pipe the test writes to. ORVA_HOST_PROGRAM names the program.
//   HostProgram host;
//   host.start({"--web", "127.0.0.1:0"});
//   host.send("wait 100\n");
//   EXPECT_EQ(host.finish(), 0);
// A run still going when it is destroyed is killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/scratch_folder.h"

namespace host_test {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the checked-in panels and configuration that a row may spoil, a temporary
// folder of its own, and the host started on them.
class HostProgram {
public:
    fs::path panels() const { return work_.path() / "panels"; }
    fs::path config() const { return work_.path() / "config"; }
    fs::path temporary() const { return work_.path() / "tmp"; }
    const host_test::ScratchFolder& work() const { return work_; }

    // With `virtualTime` false it runs on the real clock.
    explicit HostProgram(bool virtualTime = true) : virtualTime_(virtualTime) {
        fs::copy(ORVA_SOURCE_ROOT "/panels", panels());
        fs::copy(ORVA_SOURCE_ROOT "/config", config());
        fs::create_directory(temporary());
    }
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;
    ~HostProgram() {
        if (pid_ > 0 && !finished_) {
            kill(SIGKILL);
            finish();
        }
    }

    // Starts orva-host (on the virtual clock unless told otherwise) with `more` and these folders and workstation
    // 3 where `more` names none (and `environment` no CC_WORKSTATION); `environment` is
    // added as NAME=value. Standard input is a pipe (closed by finish()), the output goes
    // to `output`.
    void start(const std::vector<std::string>& more, const std::vector<std::string>& environment = {},
               const std::string& output = "") {
        std::vector<std::string> arguments = {ORVA_HOST_PROGRAM};
        if (virtualTime_) {
            arguments.push_back("--virtual-time");
        }
        arguments.insert(arguments.end(), more.begin(), more.end());
        const auto given = [&](const std::string& option) {
            return std::find(more.begin(), more.end(), option) != more.end();
        };
        const bool workstationVariable =
            std::any_of(environment.begin(), environment.end(),
                        [](const std::string& each) { return each.starts_with("CC_WORKSTATION="); });
        for (const auto& [option, value] : {std::pair<std::string, std::string>{"--panels", panels().string()},
                                            {"--config", config().string()},
                                            {"--workstation", "3"}}) {
            if (!given(option) && !(option == "--workstation" && workstationVariable)) {
                arguments.insert(arguments.end(), {option, value});
            }
        }
        std::vector<std::string> variables = {"TMPDIR=" + temporary().string()};
        variables.insert(variables.end(), environment.begin(), environment.end());
        const std::string out = output.empty() ? (work_.path() / "out.txt").string() : output;
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            const rlimit noCore{0, 0};  // the crashing rows leave no core behind
            setrlimit(RLIMIT_CORE, &noCore);
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = open((work_.path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFile, STDOUT_FILENO);
            dup2(errFile, STDERR_FILENO);
            for (const std::string& variable : variables) {
                putenv(const_cast<char*>(variable.c_str()));
            }
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]);
        input_ = input[1];
    }

    void send(const std::string& text) const {
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Closes standard input and waits, at most 20 s (then it kills the host, and the
    // row fails on its status); the exit status, or 128 + the signal.
    int finish() {
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
        int status = 0;
        for (int tries = 0; waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
            if (tries == 2000) {
                ADD_FAILURE() << "orva-host still runs after 20 s";
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        finished_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits (bounded) until the output holds `text`.
    bool waitForOutput(const std::string& text) const { return waitFor(work_.path() / "out.txt", text); }

    // Waits (bounded) until the standard error holds `text`.
    bool waitForErrors(const std::string& text) const { return waitFor(work_.path() / "err.txt", text); }

    // Whether it still runs (it is left to finish() to collect).
    bool running() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    void kill(int signal) const { ::kill(pid_, signal); }
    std::string output() const { return readAll(work_.path() / "out.txt"); }
    std::string errors() const { return readAll(work_.path() / "err.txt"); }
    bool temporaryFolderEmpty() const { return fs::is_empty(temporary()); }

private:
    // Waits (at most 5 s) until the file holds `text`.
    static bool waitFor(const fs::path& file, const std::string& text) {
        for (int tries = 0; tries < 500; ++tries) {
            if (readAll(file).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    ScratchFolder work_{"host-program"};
    bool virtualTime_;
    pid_t pid_ = -1;
    int input_ = -1;
    bool finished_ = false;
};

}  // namespace host_test
