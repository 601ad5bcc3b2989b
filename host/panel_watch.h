// PanelWatch: reads a panel's file again when it changes on disk, so that the browser
// console redraws the panel and `show` prints it from the new file while the component
// goes on (HostSession::reloadPanel keeps what the component set on it).
//
//   auto watch = PanelWatch::start(io, session, std::cerr);  // before session.start()
//
// It watches, through inotify on the program's loop (no thread), the folder of every
// panel the component prepares: editors save by writing a new file and renaming it over
// the old one, which a watch on the file itself would lose. Once the watched folders
// have been quiet for settle after a change to a prepared panel's file, that panel is
// reloaded, well within a second of the save; a file deleted and not put back is
// reloaded too, and its panel shows that it cannot be read. When the kernel drops
// events (its queue overflowed) or more than maxPending names changed, every prepared
// panel is reloaded. The component is not told: the host draws its panels.
//
// start() fails, naming the cause, where inotify cannot be had. A folder is watched
// from the time a panel in it is first prepared until the watch ends (a component's
// panels lie in a few folders: at most maxFolders are watched). The loop, the session
// and the diagnostics stream must outlive the watch. Host thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <variant>

#include "host/host_session.h"

namespace boost::asio {
class io_context;
}

namespace orva::host {

class PanelWatch {
public:
    static constexpr std::chrono::milliseconds settle{100};
    // Names changed in the watched folders held until the folder settles.
    static constexpr std::size_t maxPending = 1024;
    // Folders watched; a panel in another one is named on the diagnostics, not watched.
    static constexpr std::size_t maxFolders = 64;

    // A folder it cannot watch is named on `diagnostics`.
    static std::variant<std::unique_ptr<PanelWatch>, std::string> start(boost::asio::io_context& io,
                                                                        HostSession& session,
                                                                        std::ostream& diagnostics);
    PanelWatch(const PanelWatch&) = delete;
    PanelWatch& operator=(const PanelWatch&) = delete;
    ~PanelWatch();

private:
    struct Impl;
    explicit PanelWatch(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    // Shared with the loop's handlers, which hold it weakly: one still queued when the
    // watch ends finds it gone.
    std::shared_ptr<Impl> impl_;
};

}  // namespace orva::host
