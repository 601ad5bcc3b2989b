#include "host/console.h"

#include <poll.h>
#include <unistd.h>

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

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

constexpr const char* prompt = "orva> ";
constexpr int historyLength = 1000;

// Readline's callbacks take no context: this is the one console that runs.
class LineEditor;
LineEditor* active = nullptr;

// Readline in its callback form, so that the console's own poll decides when to read a
// key and when to let the session's timers run. The input line is shown while a line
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
        rl_attempted_completion_function = &LineEditor::complete;
        using_history();
        stifle_history(historyLength);
        if (!historyFile_.empty()) {
            read_history(historyFile_.c_str());
        }
    }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor() {
        if (installed_) {
            rl_callback_handler_remove();
        }
        if (!historyFile_.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(), ignored);
            write_history(historyFile_.c_str());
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
            editor.ended_ = true;
            std::fputs("\n", rl_outstream);
            return;
        }
        editor.line_ = text;
        const HIST_ENTRY* last = history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
        if (*text != '\0' && (last == nullptr || editor.line_ != last->line)) {
            add_history(text);
        }
    }

    static char** complete(const char*, int, int end) {
        rl_attempted_completion_over = 1;  // no file names
        active->choices_ = active->interpreter_.completions(std::string_view(rl_line_buffer, static_cast<std::size_t>(end)));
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

void runConsole(HostSession& session, TextTrace& trace, Interruption& interruption,
                      const std::string& historyFile, LoopCompanion* companion) {
    ScriptInterpreter interpreter(session, &interruption);
    LineEditor editor(interpreter, historyFile);
    trace.setInputLine(&editor);
    editor.start();
    while (!trace.outputFailed()) {
        if (interruption.signal() == SIGINT) {
            interruption.clear();
            editor.dropLine();
        } else if (interruption.raised()) {
            editor.hide();
            break;
        }
        session.advance();
        if (companion != nullptr) {
            companion->turn();
        }
        editor.reshow();
        // On the virtual clock time moves only with "wait", so there is nothing to wake for.
        int timeout = -1;
        if (const auto due = session.nextDue(); due && !session.virtualTime()) {
            timeout = static_cast<int>(std::clamp<std::int64_t>(*due - session.now(), 0, 60000));
        }
        std::vector<pollfd> wake = {{STDIN_FILENO, POLLIN, 0}, {interruption.descriptor(), POLLIN, 0}};
        if (companion != nullptr) {
            companion->descriptors(wake);
        }
        trace.flushPending();
        if (poll(wake.data(), wake.size(), timeout) <= 0 || (wake[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;  // a timer or a delayed event is due, a signal came, or the companion has work
        }
        editor.readKeys();
        if (editor.endOfInput()) {
            break;
        }
        const std::optional<std::string> line = editor.takeLine();
        if (!line) {
            continue;
        }
        const LineResult result = interpreter.execute(*line);
        if (!result.shown.empty()) {
            trace.show(result.shown);
        }
        if (result.failure) {
            trace.console(session.now(), *result.failure);
        }
        if (!result.acknowledgement.empty()) {
            trace.console(session.now(), result.acknowledgement);
        }
        if (result.interrupted) {
            trace.show("\n");  // after the ^C the terminal echoed
            trace.console(session.now(), "wait: interrupted");
        }
        if (result.quit) {
            break;
        }
        if (interruption.signal() == SIGINT) {
            interruption.clear();  // it came while the line ran: that line is done
        }
        editor.start();
    }
    trace.setInputLine(nullptr);
}

}  // namespace orva::host
