#include "tests/panel/panel_steps.h"

#include <charconv>

#include "host/overloaded.h"

namespace panel_test {

namespace {

using namespace orva::testing;

using orva::Overloaded;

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

Step pressOn(const std::string& panel, const std::string& control) { return Button{panel, control, "", ""}; }

Step revertiveOf(int device, int index, int state, const std::string& text) {
    return Revertive{device, index, state, text};
}

Step expiryOf(int timer) { return TimerExpiry{timer}; }

Step parentSays(const std::string& message) { return Parent{message}; }

std::string formatSteps(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        text += std::visit(Overloaded{
                               [](const Button& button) { return "P" + button.panel + "\t" + button.control; },
                               [](const Revertive& revertive) {
                                   return "R" + std::to_string(revertive.device) + "\t" +
                                          std::to_string(revertive.index) + "\t" + std::to_string(revertive.state) +
                                          "\t" + revertive.text;
                               },
                               [](const TimerExpiry& expiry) { return "T" + std::to_string(expiry.timer); },
                               [](const Parent& parent) { return "M" + parent.text; },
                               [](const Destroy&) { return std::string("D"); },
                           },
                           step);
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
        } else if (kind == 'D') {
            steps.emplace_back(std::in_place_type<Destroy>);
        }
    }
    return steps;
}

}  // namespace panel_test
