#pragma once
#include "net/curl_transfer.h"

namespace lorvane::net_internal {

// What an automation request object keeps between its requests.
struct RequestObjectState {
    EasyHandle handle;
    // A fresh object's own time-outs: 60 s to resolve and connect (one limit covers both),
    // 30 s without progress while sending or receiving.
    long connect_timeout_ms = 60000;
    long stall_timeout_ms = 30000;
    Text proxy;
    bool follow_redirects = true;
};

} // namespace lorvane::net_internal
