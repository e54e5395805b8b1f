/*
 * Creates an object's state and, when libcurl is ready, the one easy handle that later requests
 * reuse.
 */
#include "net/http_request_object.h"

#include "net/request_object_state.h"

namespace lorvane {

HttpRequestObject::HttpRequestObject() : state_(std::make_unique<net_internal::RequestObjectState>())
{
    // Without libcurl the handle stays null and valid() reports false.
    if (net_internal::curl_ready())
        state_->handle.reset(net_internal::curl_api().curl_easy_init());
}

HttpRequestObject::~HttpRequestObject() = default;

bool HttpRequestObject::valid() const
{
    return state_->handle != nullptr;
}

} // namespace lorvane
