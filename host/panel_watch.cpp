/*
 * Reloads panels when their files change on disk, using inotify watches on the folders that hold
 * them. start() watches the folders of the panels already prepared, subscribes to hear of later
 * ones and begins the first read. Each read then adds file names to pending and restarts a timer.
 * Once the changes pause, the timer's handler compares those names with the prepared panels' paths
 * and has the session reload the matches.
 */
#include "host/panel_watch.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

namespace orva::host {

namespace {

// What changes a file in a folder: written, created, renamed in or out, deleted.
constexpr std::uint32_t folderChanges =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

// "panels/HouseLights.orva_ui" lies in "panels"; "HouseLights.orva_ui" in ".".
std::string folderOf(const std::string& path) {
    // A bare file name has an empty parent path, which inotify cannot watch, so the current folder
    // is named explicitly.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// Folders are watched instead of files because a program may save by renaming a new file over the
// old one, and a watch on the file would stay with the old one.
struct PanelWatch::Impl final : Observer {
    Impl(boost::asio::io_context& io, HostSession& watched, int descriptor, std::ostream& told)
        : session(watched), diagnostics(told), inotify(io, descriptor), quiet(io) {}

    unsigned interest() const override { return Panels; }
    void observe(const Observation& observation) override {
        const auto* panel = std::get_if<PanelChanged>(&observation.event);
        if (panel != nullptr && panel->what == PanelChanged::Prepared) {
            watchFolderOf(session.panels().path(panel->panel));
        }
    }

    void watchFolderOf(const std::string& path) {
        const std::string folder = folderOf(path);
        if (folders.contains(folder)) {
            return;
        }
        if (folders.size() == maxFolders) {
            diagnostics << "orva-host: the panel folder '" << folder << "' is not watched for changes: " << maxFolders
                        << " folders are watched already\n";
            return;
        }
        // A folder already watched under another spelling, such as "./panels" beside "panels",
        // yields the same watch number, so one event matches panels of both spellings.
        const int watch = inotify_add_watch(inotify.native_handle(), folder.c_str(), folderChanges);
        if (watch < 0) {
            diagnostics << "orva-host: cannot watch the panel folder '" << folder
                        << "' for changes: " << std::strerror(errno) << '\n';
        }
        // A failed watch is stored as -1, which no entry in pending carries. The folder is then
        // neither tried nor reported again, but it counts towards maxFolders.
        folders.emplace(folder, watch);  // tried once
    }

    // One read is outstanding at a time, because all reads share the events buffer: take() copies
    // the names out before the next read may overwrite them. The handler holds only a weak
    // reference, so a waiting read does not keep Impl alive.
    static void await(const std::shared_ptr<Impl>& impl) {
        impl->inotify.async_read_some(
            boost::asio::buffer(impl->events),
            [weak = std::weak_ptr<Impl>(impl)](const boost::system::error_code& error, std::size_t size) {
                const std::shared_ptr<Impl> self = weak.lock();
                if (self == nullptr || error) {
                    return;  // the watch has ended
                }
                self->take(size);
                self->settleLater(self);
                await(self);
            });
    }

    // The events read: each a struct inotify_event and its name, padded.
    void take(std::size_t size) {
        // Records vary in length: with a 16-byte header and "HouseLights.orva_ui" padded to 32
        // bytes, the next one starts 48 bytes on. The header is copied out and the name ends at
        // its first null, so the padding stays out of pending.
        for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
            inotify_event event;
            std::memcpy(&event, events + at, sizeof event);
            const std::size_t next = at + sizeof event + event.len;
            if (next > size) {
                break;
            }
            // When the kernel dropped events, or pending is full, single names no longer tell the
            // whole story, so the next settle reloads every panel instead.
            if ((event.mask & IN_Q_OVERFLOW) != 0 || pending.size() >= maxPending) {
                everything = true;
            } else if (event.len > 0) {
                const char* name = events + at + sizeof event;
                pending.emplace(event.wd, std::string(name, strnlen(name, event.len)));
            }
            at = next;
        }
    }

    static void settleLater(const std::shared_ptr<Impl>& impl) {
        // Moving the expiry cancels a wait still pending, whose handler then gets an error and
        // does nothing. A save that arrives as several reads in quick succession thus leads to one
        // reload after the last.
        impl->quiet.expires_after(settle);
        impl->quiet.async_wait([weak = std::weak_ptr<Impl>(impl)](const boost::system::error_code& error) {
            const std::shared_ptr<Impl> self = weak.lock();
            if (self != nullptr && !error) {
                self->reloadChanged();
            }
        });
    }

    void reloadChanged() {
        std::vector<std::string> changed;
        for (const std::string& number : session.panels().panelNumbers()) {
            const std::string path = session.panels().path(number);
            const auto folder = folders.find(folderOf(path));
            // Both the folder's watch number and the file name must match, so files of the same
            // name in different folders stay apart. Panels prepared from the same file are all
            // reloaded.
            if (everything || (folder != folders.end() && pending.contains({folder->second, fileNameOf(path)}))) {
                changed.push_back(number);
            }
        }
        // The changes are cleared before the first reload, so that each batch is handled once,
        // whether its reloads succeed or are refused.
        pending.clear();
        everything = false;
        for (const std::string& number : changed) {
            // Refused or not, the session reports it and the panel draws it.
            static_cast<void>(session.reloadPanel(number));
        }
    }

    HostSession& session;
    std::ostream& diagnostics;
    boost::asio::posix::stream_descriptor inotify;
    boost::asio::steady_timer quiet;                // the settle after the latest change
    std::map<std::string, int> folders;             // watched (or tried), by the path given
    std::set<std::pair<int, std::string>> pending;  // changed names by folder watch, at most maxPending
    bool everything = false;                        // events were lost: reload every panel
    alignas(inotify_event) char events[8192] = {};
};

std::variant<std::unique_ptr<PanelWatch>, std::string> PanelWatch::start(boost::asio::io_context& io,
                                                                         HostSession& session,
                                                                         std::ostream& diagnostics) {
    // Non-blocking suits the asynchronous reads, and close-on-exec keeps the descriptor out of
    // programs the host starts.
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        return std::string("cannot watch the panel files for changes: ") + std::strerror(errno);
    }
    auto impl = std::make_shared<Impl>(io, session, descriptor, diagnostics);
    for (const std::string& number : session.panels().panelNumbers()) {
        impl->watchFolderOf(session.panels().path(number));
    }
    session.subscribe(*impl);
    Impl::await(impl);
    return std::unique_ptr<PanelWatch>(new PanelWatch(std::move(impl)));
}

// The session was given Impl by reference, so it is unsubscribed while Impl still exists.
// Releasing Impl afterwards closes the descriptor, and handlers that run later find their weak
// reference expired.
PanelWatch::~PanelWatch() { impl_->session.unsubscribe(*impl_); }

}  // namespace orva::host
