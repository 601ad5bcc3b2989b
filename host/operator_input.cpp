#include "host/operator_input.h"

#include <fcntl.h>

#include <array>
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
                                   // What was taken is done with: its room goes before more comes.
                                   text_.erase(0, next_);
                                   next_ = 0;
                                   text_.append(buffer_.data(), got);
                                   // The input ended (or broke); a last line without a line feed counts.
                                   ended_ = error.failed();
                               });
    }
    // Lines are seen in place in what was read. No read is under way while any is left
    // (await() comes only once take() has none), so a view is not moved under its user.
    std::optional<std::string_view> take() override {
        const std::string_view rest = std::string_view(text_).substr(next_);
        const std::size_t end = rest.find('\n');
        if (end != std::string_view::npos) {
            next_ += end + 1;
            return rest.substr(0, end);
        }
        if (rest.size() > longestLine || (ended_ && !rest.empty())) {
            next_ = text_.size();
            return rest;
        }
        return std::nullopt;
    }
    bool ended() const override { return ended_ && next_ == text_.size(); }
    void report(const LineResult& result) override {
        failures_ += reportLine(result, ++number_, loop_.session, loop_.trace) ? 1 : 0;
    }
    bool interrupted(int) override { return false; }

private:
    const OperatorLoop& loop_;
    int flags_;
    boost::asio::posix::stream_descriptor input_;
    std::array<char, 4096> buffer_{};
    std::string text_;      // what was read and not yet taken, from next_ on
    std::size_t next_ = 0;  // where the next line begins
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
