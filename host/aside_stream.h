// AsideStream: an output stream for a part that writes its own lines (the browser
// console's diagnostics, say) to a stream other than the trace's, while the console's
// input line may be on the terminal. Each complete line goes through the trace, which
// hides the input line, writes the line to `to` and flushes it; the console then draws
// its prompt and the typed text again below it (text_trace.h):
//
//   AsideStream diagnostics(trace, std::cerr);
//   diagnostics << "orva-host: web: refused a request for host 'x'\n";  // printed now
//   diagnostics << "half a line";                                        // held
//
// An unfinished line is held until its line feed, at most lineAtMost bytes of it: a
// longer one is put out in parts of that size. What is held at destruction is put out.
//
// The trace and `to` must outlive it. Host thread only.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

#include "host/text_trace.h"

namespace orva::host {

class AsideStream final : public std::ostream {
public:
    static constexpr std::size_t lineAtMost = 4096;

    AsideStream(TextTrace& trace, std::ostream& to) : std::ostream(&lines_), lines_(trace, to) {}
    AsideStream(const AsideStream&) = delete;
    AsideStream& operator=(const AsideStream&) = delete;
    ~AsideStream() override { lines_.putOutHeld(); }

private:
    class Lines final : public std::streambuf {
    public:
        Lines(TextTrace& trace, std::ostream& to) : trace_(trace), to_(to) {}
        void putOutHeld();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        void take(char c);

        TextTrace& trace_;
        std::ostream& to_;
        std::string held_;
    };

    Lines lines_;
};

}  // namespace orva::host
