#include "host/operator_input.h"

#include <string>

#include "host/script_interpreter.h"

namespace orva::host {

int runScript(std::istream& in, HostSession& session, TextTrace& trace, const Interruption* interruption) {
    ScriptInterpreter interpreter(session, interruption);
    const auto stopped = [&] { return (interruption != nullptr && interruption->raised()) || trace.outputFailed(); };
    int failures = 0;
    int number = 0;
    for (std::string line; !stopped() && std::getline(in, line);) {
        const LineResult result = interpreter.execute(line);
        ++number;
        if (!result.shown.empty()) {
            trace.show(result.shown);
        }
        if (result.failure) {
            trace.scriptError(session.now(), "line " + std::to_string(number) + ": " + *result.failure);
            ++failures;
        }
        if (result.quit) {
            break;
        }
    }
    return failures;
}

}  // namespace orva::host
