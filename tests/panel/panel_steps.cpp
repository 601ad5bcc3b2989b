#include "tests/panel/panel_steps.h"

#include <charconv>

#include "interface/host_records.h"

namespace panel_test {

namespace {

using orva::interface::RevertiveRecord;
using orva::interface::ButtonRecord;

// Cuts `line` at the first tab: the part before it is returned, `line` keeps the rest.
std::string_view nextField(std::string_view& line) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    return field;
}

int numberField(std::string_view& line) {
    const std::string_view field = nextField(line);
    int number = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), number).ec != std::errc()) {
        return 0;
    }
    return number;
}

}  // namespace

Step pressOn(const std::string& panel, const std::string& control) {
    Step step;
    step.kind = Step::Kind::press;
    step.panel = panel;
    step.control = control;
    return step;
}

Step revertiveOf(int device, int index, int state, const std::string& text) {
    Step step;
    step.kind = Step::Kind::revertive;
    step.device = device;
    step.index = index;
    step.state = state;
    step.text = text;
    return step;
}

Step expiryOf(int timer) {
    Step step;
    step.kind = Step::Kind::timer;
    step.timer = timer;
    return step;
}

Step parentSays(const std::string& message) {
    Step step;
    step.kind = Step::Kind::parent;
    step.text = message;
    return step;
}

void runSteps(orva_client_callback& panel, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::press: {
            const ButtonRecord record(step.panel, step.control);
            panel.notify(record.data(), orva_button);
            break;
        }
        case Step::Kind::revertive: {
            const RevertiveRecord record(step.device, step.index, step.state, step.text);
            panel.notify(record.data(), orva_revertive);
            break;
        }
        case Step::Kind::timer:
            panel.notify(step.timer, orva_timer);
            break;
        case Step::Kind::parent: {
            const intptr_t reply =
                panel.notify(reinterpret_cast<intptr_t>(step.text.c_str()), orva_parent);
            if (reply != 0) {
                panel.notify(reply, orva_release);
            }
            break;
        }
        }
    }
}

std::string formatSteps(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::press:
            text += "P" + step.panel + "\t" + step.control;
            break;
        case Step::Kind::revertive:
            text += "R" + std::to_string(step.device) + "\t" + std::to_string(step.index) + "\t" +
                    std::to_string(step.state) + "\t" + step.text;
            break;
        case Step::Kind::timer:
            text += "T" + std::to_string(step.timer);
            break;
        case Step::Kind::parent:
            text += "M" + step.text;
            break;
        }
        text += "\n";
    }
    return text;
}

std::vector<Step> parseSteps(std::string_view text) {
    std::vector<Step> steps;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        const char kind = line.front();
        line.remove_prefix(1);
        if (kind == 'P') {
            const std::string panel(nextField(line));
            steps.push_back(pressOn(panel, std::string(line)));
        } else if (kind == 'R') {
            const int device = numberField(line);
            const int index = numberField(line);
            const int state = numberField(line);
            steps.push_back(revertiveOf(device, index, state, std::string(line)));
        } else if (kind == 'T') {
            steps.push_back(expiryOf(numberField(line)));
        } else if (kind == 'M') {
            steps.push_back(parentSays(std::string(line)));
        }
    }
    return steps;
}

}  // namespace panel_test
