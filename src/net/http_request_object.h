#pragma once
// A request object that ComHttpRequest can use across calls, as a caller keeps one automation
// request object: it holds a libcurl handle with its open connections and, once cookies were
// sent through it, the cookies that responses set; and the settings that such an object keeps
// between requests: its time-outs, its proxy and whether it follows redirects.
// One thread at a time may use an object.
#include <memory>

#include "text/text.h"

namespace lorvane {

namespace net_internal {
struct RequestObjectState;
}

class HttpRequestObject final {
public:
    HttpRequestObject();
    ~HttpRequestObject();
    HttpRequestObject(const HttpRequestObject &) = delete;
    HttpRequestObject &operator=(const HttpRequestObject &) = delete;

    // False when libcurl could not give a handle; ComHttpRequest then returns at once.
    bool valid() const;

    net_internal::RequestObjectState &state() { return *state_; }

private:
    std::unique_ptr<net_internal::RequestObjectState> state_;
};

} // namespace lorvane
