#include "support/running_service.h"

#include <stdexcept>

namespace lorvane::test {

RunningService::RunningService() : RunningService(service::ServiceOptions{}) {}

RunningService::RunningService(service::ServiceOptions options)
{
    options.port = 0;
    service_ = std::make_unique<service::CatalogueService>(std::move(options));
    if (!service_->start())
        throw std::runtime_error("the catalogue service did not start: " + service_->error());
}

RunningService::~RunningService()
{
    service_->stop();
}

} // namespace lorvane::test
