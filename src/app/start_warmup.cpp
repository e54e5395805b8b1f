#include "app/start_warmup.h"

#include "platform/curl_library.h"
#include "platform/font_configuration.h"

#include <QImageWriter>

namespace lorvane::app {

StartWarmup::StartWarmup() : fonts_([] { platform::load_font_configuration(); }) {}

StartWarmup::~StartWarmup()
{
    fonts_.join();
    if (libraries_.joinable()) {
        libraries_.join();
    }
}

void StartWarmup::application_ready()
{
    if (!libraries_.joinable()) {
        libraries_ = std::thread([] {
            platform::curl();
            QImageWriter::supportedImageFormats();
        });
    }
}

} // namespace lorvane::app
