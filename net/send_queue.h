// SendQueue: the messages waiting to go out on one connection, in order, holding at
// most `limit` bytes (Limits::sendBytes unless told otherwise), the message being
// written included:
//
//   SendQueue<std::string> queue;
//   if (!queue.push(message)) drop the peer: it is not reading
//   while writing: write queue.front(), then queue.pop()
//
// A message that would take it over the limit is not queued and push() says false;
// the connection is then to be dropped, not retried. Single-threaded.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "net/limits.h"

namespace orva::net {

template <class Buffer>
class SendQueue {
public:
    explicit SendQueue(std::size_t limit = Limits::sendBytes) : limit_(limit) {}

    bool push(Buffer message) {
        if (message.size() > limit_ - bytes_) {
            return false;
        }
        bytes_ += message.size();
        queue_.push_back(std::move(message));
        return true;
    }
    bool empty() const { return queue_.empty(); }
    std::size_t count() const { return queue_.size(); }
    // Calls `visit` with each waiting message, oldest first.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Buffer& message : queue_) {
            visit(message);
        }
    }
    const Buffer& front() const { return queue_.front(); }
    void pop() {
        bytes_ -= queue_.front().size();
        queue_.pop_front();
    }
    std::size_t bytes() const { return bytes_; }
    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::deque<Buffer> queue_;
};

}  // namespace orva::net
