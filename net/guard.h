// Guard: lets the handlers of an object's asynchronous operations outlive the object.
// A handler made with guarded() runs its body only while the guard that made it
// lives; once the guard (a member of the object) is gone, the handler does nothing,
// whatever the operation's result was:
//
//   timer_.async_wait(guard_.guarded([this](boost::system::error_code error) { ... }));
//
// Single-threaded: the handlers run on the thread that owns the object.
#pragma once

#include <memory>
#include <utility>

namespace orva::net {

class Guard {
public:
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    template <class Body>
    auto guarded(Body body) const {
        return [alive = std::weak_ptr<const char>(alive_), body = std::move(body)](auto&&... arguments) mutable {
            if (!alive.expired()) {
                body(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

}  // namespace orva::net
