#include "host/operator_input.h"

#include <fcntl.h>

#include <array>
#include <deque>
#include <string>
#include <utility>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

// Prints what line `number` gave; true when it failed.
bool reportLine(const LineResult& result, int number, HostSession& session, TextTrace& trace) {
    if (!result.shown.empty()) {
        trace.show(result.shown);
    }
    if (result.failure) {
        trace.scriptError(session.now(), "line " + std::to_string(number) + ": " + *result.failure);
    }
    return result.failure.has_value();
}

// The script's descriptor on the loop: what it reads is cut into lines.
class ScriptReader final : public OperatorFront {
public:
    // An input line longer than this is cut there, so that input without line feeds
    // cannot grow the host without end.
    static constexpr std::size_t longestLine = 1 << 20;

    ScriptReader(const OperatorLoop& loop, int descriptor)
        : loop_(loop), flags_(fcntl(descriptor, F_GETFL)), input_(loop.io) {
        boost::system::error_code error;
        input_.assign(descriptor, error);
        ended_ = error.failed();  // no input to read (a closed descriptor): it has ended
    }
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;
    ~ScriptReader() {
        if (!input_.is_open()) {
            return;
        }
        boost::system::error_code ignored;
        input_.cancel(ignored);
        const int descriptor = input_.release();  // the caller's to close
        if (flags_ != -1) {
            fcntl(descriptor, F_SETFL, flags_);  // Asio made it non-blocking
        }
    }

    int failures() const { return failures_; }

    void await() override {
        if (reading_ || ended_) {
            return;
        }
        reading_ = true;
        input_.async_read_some(boost::asio::buffer(buffer_),
                               [this](const boost::system::error_code& error, std::size_t got) {
                                   if (error == boost::asio::error::operation_aborted) {
                                       return;  // the reader may be gone
                                   }
                                   reading_ = false;
                                   pending_.append(buffer_.data(), got);
                                   cut();
                                   if (error) {
                                       // The input ended (or broke); a last line without a line feed counts.
                                       ended_ = true;
                                       if (!pending_.empty()) {
                                           lines_.push_back(std::exchange(pending_, {}));
                                       }
                                   }
                               });
    }
    std::optional<std::string> take() override {
        if (lines_.empty()) {
            return std::nullopt;
        }
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }
    bool ended() const override { return ended_ && lines_.empty(); }
    void report(const LineResult& result) override {
        failures_ += reportLine(result, ++number_, loop_.session, loop_.trace) ? 1 : 0;
    }
    bool interrupted(int) override { return false; }

private:
    void cut() {
        std::size_t start = 0;
        for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
            lines_.push_back(pending_.substr(start, end - start));
        }
        pending_.erase(0, start);
        if (pending_.size() > longestLine) {
            lines_.push_back(std::exchange(pending_, {}));
        }
    }

    const OperatorLoop& loop_;
    int flags_;
    boost::asio::posix::stream_descriptor input_;
    std::array<char, 4096> buffer_{};
    std::string pending_;  // a line not ended yet
    std::deque<std::string> lines_;
    bool reading_ = false;
    bool ended_ = false;
    int number_ = 0;
    int failures_ = 0;
};

// Puts the trace out when the next line must come from outside the stream's buffer,
// whose read may wait (a pipe, a terminal): never does the reader wait for a line made.
void flushBeforeRead(std::istream& in, TextTrace& trace) {
    if (in.rdbuf()->in_avail() <= 0) {
        trace.flushPending();
    }
}

}  // namespace

int runScript(std::istream& in, HostSession& session, TextTrace& trace, const Interruption* interruption) {
    ScriptInterpreter interpreter(session, interruption, Acknowledge::No);
    const auto stopped = [&] { return (interruption != nullptr && interruption->raised()) || trace.outputFailed(); };
    int failures = 0;
    int number = 0;
    for (std::string line; !stopped() && (flushBeforeRead(in, trace), std::getline(in, line));) {
        const LineResult result = interpreter.execute(line);
        failures += reportLine(result, ++number, session, trace) ? 1 : 0;
        if (result.quit) {
            break;
        }
    }
    return failures;
}

int serveScript(const OperatorLoop& loop, int descriptor, const AfterInput& afterInput) {
    ScriptInterpreter interpreter(loop.session, &loop.interruption, Acknowledge::No);
    ScriptReader reader(loop, descriptor);
    serveOperator(loop, interpreter, reader, afterInput);
    return reader.failures();
}

}  // namespace orva::host
