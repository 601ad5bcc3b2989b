#include "host/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// readline.h needs stdio's FILE declared first.
#include <cstdio>

#include <readline/history.h>
#include <readline/readline.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

constexpr const char* prompt = "orva> ";
constexpr int historyLength = 1000;

// Readline's callbacks take no context: this is the one console that runs.
class LineEditor;
LineEditor* active = nullptr;

// Readline in its callback form, so that the program's loop decides when to read a key
// and when to let the session's timers and the network run. The input line is shown while a line
// is being typed and hidden while a line runs or the trace prints.
class LineEditor final : public TextTrace::InputLine {
public:
    LineEditor(const ScriptInterpreter& interpreter, std::string historyFile)
        : interpreter_(interpreter), historyFile_(std::move(historyFile)) {
        active = this;
        rl_readline_name = "orva-host";
        rl_catch_signals = 0;  // the host's StopSignals handle them
        rl_change_environment = 0;
        rl_completer_word_break_characters = const_cast<char*>(" \t");
        // A word in an open double quote is completed as one ("CAM 1), and closed.
        rl_completer_quote_characters = "\"";
        rl_attempted_completion_function = &LineEditor::complete;
        rl_sort_completion_matches = 0;  // the interpreter's order: points 1 2 ... 10
        using_history();
        stifle_history(historyLength);
        if (!historyFile_.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(), ignored);
            if (read_history(historyFile_.c_str()) != 0) {
                write_history(historyFile_.c_str());  // a file of its own to append to
            }
        }
    }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor() {
        if (installed_) {
            rl_callback_handler_remove();
        }
        if (!historyFile_.empty()) {
            history_truncate_file(historyFile_.c_str(), historyLength);
        }
        clear_history();
        active = nullptr;
    }

    // Prints the prompt and starts a new line.
    void start() {
        rl_callback_handler_install(prompt, &LineEditor::accepted);
        installed_ = true;
        shown_ = true;
    }
    void hide() override {
        if (shown_) {
            rl_clear_visible_line();
            std::fflush(rl_outstream);
            shown_ = false;
        }
    }
    // Draws the prompt and the typed text again after the trace printed.
    void reshow() {
        if (installed_ && !shown_) {
            rl_forced_update_display();
            shown_ = true;
        }
    }
    // Ctrl-C: the typed text is dropped and a fresh prompt given.
    void dropLine() {
        if (!installed_) {
            return;
        }
        rl_callback_sigcleanup();
        reshow();
        rl_point = rl_end;
        rl_redisplay();
        std::fputs("^C\n", rl_outstream);
        rl_replace_line("", 0);
        rl_on_new_line();
        rl_redisplay();
    }
    // Feeds what the terminal has; a line typed in full is taken (see takeLine).
    void readKeys() { rl_callback_read_char(); }
    // The line the operator ended with Enter, once; nullopt when none is waiting.
    // endOfInput() tells Ctrl-D on an empty line.
    std::optional<std::string> takeLine() { return std::exchange(line_, std::nullopt); }
    bool endOfInput() const { return ended_; }
    // The input ended because the terminal could not be read (it was closed).
    bool terminalLost() const { return lost_; }

private:
    static void accepted(char* text) {
        LineEditor& editor = *active;
        // Removed before the line runs, so that readline prints no prompt while it runs
        // and the terminal is back in its normal mode (Ctrl-C raises SIGINT).
        rl_callback_handler_remove();
        editor.installed_ = false;
        editor.shown_ = false;
        const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
        if (text == nullptr) {
            // Ctrl-D, or a read that failed: a terminal closed under the host reads EIO.
            editor.lost_ = errno == EIO;
            editor.ended_ = true;
            std::fputs("\n", rl_outstream);
            return;
        }
        editor.line_ = text;
        const HIST_ENTRY* last = history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
        if (*text != '\0' && (last == nullptr || editor.line_ != last->line)) {
            add_history(text);
            if (!editor.historyFile_.empty()) {
                append_history(1, editor.historyFile_.c_str());
            }
        }
    }

    static char** complete(const char*, int, int end) {
        rl_attempted_completion_over = 1;  // no file names
        active->choices_ =
            active->interpreter_.completions(std::string_view(rl_line_buffer, static_cast<std::size_t>(end)));
        // Inside an open quote readline's word starts after it, and readline closes it.
        if (rl_completion_quote_character == '"') {
            for (std::string& choice : active->choices_) {
                if (choice.size() >= 2 && choice.starts_with('"') && choice.ends_with('"')) {
                    choice = choice.substr(1, choice.size() - 2);
                }
            }
        }
        active->next_ = 0;
        return rl_completion_matches("", &LineEditor::nextChoice);
    }
    static char* nextChoice(const char*, int) {
        LineEditor& editor = *active;
        return editor.next_ < editor.choices_.size() ? strdup(editor.choices_[editor.next_++].c_str()) : nullptr;
    }

    const ScriptInterpreter& interpreter_;
    std::string historyFile_;
    bool installed_ = false;
    bool shown_ = false;
    bool ended_ = false;
    bool lost_ = false;
    std::optional<std::string> line_;
    std::vector<std::string> choices_;
    std::size_t next_ = 0;
};

}  // namespace

std::string defaultHistoryFile() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::string(state) + "/orva-host/history";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/state/orva-host/history";
    }
    return "";
}

namespace {

// The terminal on the loop: keys are fed to the editor when the terminal has them.
class Terminal final : public OperatorFront {
public:
    Terminal(const OperatorLoop& loop, LineEditor& editor)
        : loop_(loop), editor_(editor), keys_(loop.io), flags_(fcntl(STDIN_FILENO, F_GETFL)) {
        boost::system::error_code error;
        keys_.assign(STDIN_FILENO, error);
        gone_ = error.failed();
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        if (keys_.is_open()) {
            boost::system::error_code ignored;
            keys_.cancel(ignored);
            keys_.release();  // standard input stays open
            fcntl(STDIN_FILENO, F_SETFL, flags_);
        }
    }

    void await() override {
        if (waiting_ || ended()) {
            return;
        }
        waiting_ = true;
        keys_.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                         [this](const boost::system::error_code& error) {
                             if (error == boost::asio::error::operation_aborted) {
                                 return;  // the terminal may be gone
                             }
                             waiting_ = false;
                             if (error) {
                                 gone_ = true;  // the terminal is lost
                                 return;
                             }
                             editor_.readKeys();
                         });
    }
    std::optional<std::string_view> take() override {
        std::optional<std::string> line = editor_.takeLine();
        if (!line) {
            return std::nullopt;
        }
        taken_ = std::move(*line);
        return taken_;
    }
    bool ended() const override { return gone_ || editor_.endOfInput(); }
    bool lost() const { return gone_ || editor_.terminalLost(); }
    void report(const LineResult& result) override {
        TextTrace& trace = loop_.trace;
        const std::int64_t now = loop_.session.now();
        if (!result.shown.empty()) {
            trace.show(result.shown);
        }
        if (result.failure) {
            trace.console(now, *result.failure);
        }
        if (!result.acknowledgement.empty()) {
            trace.console(now, result.acknowledgement);
        }
        if (result.interrupted) {
            trace.show("\n");  // after the ^C the terminal echoed
            trace.console(now, "wait: interrupted");
        }
        if (loop_.interruption.signal() == SIGINT) {
            loop_.interruption.clear();  // it came while the line ran: that line is done
        }
        if (!result.quit) {
            editor_.start();
        }
    }
    bool interrupted(int signal) override {
        if (signal != SIGINT) {
            editor_.hide();
            return false;
        }
        editor_.dropLine();
        return true;
    }
    void idle() override { editor_.reshow(); }

private:
    const OperatorLoop& loop_;
    LineEditor& editor_;
    boost::asio::posix::stream_descriptor keys_;
    int flags_;
    bool waiting_ = false;
    bool gone_ = false;
    std::string taken_;  // the line take() gave last
};

}  // namespace

bool runConsole(const OperatorLoop& loop, const std::string& historyFile) {
    ScriptInterpreter interpreter(loop.session, &loop.interruption);
    LineEditor editor(interpreter, historyFile);
    loop.trace.setInputLine(&editor);
    editor.start();
    bool lost = false;
    {
        Terminal terminal(loop, editor);
        serveOperator(loop, interpreter, terminal, false);
        lost = terminal.lost();
    }
    loop.trace.setInputLine(nullptr);
    return !lost;
}

}  // namespace orva::host
