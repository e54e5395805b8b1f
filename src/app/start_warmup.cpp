/*
 * Runs start-up loading on two threads. The constructor loads the libraries, event_loop_started
 * loads the image-format plugins, and the destructor joins whichever of the two was started.
 */
#include "app/start_warmup.h"

#include "platform/curl_library.h"
#include "platform/font_configuration.h"
#include "platform/secret_store_library.h"

#include <QImageWriter>

namespace lorvane::app {

StartWarmup::StartWarmup()
    : libraries_([] {
          platform::load_font_configuration();
          platform::curl();
          platform::preload_secret_store_library();
      })
{
}

StartWarmup::~StartWarmup()
{
    for (std::thread *work : {&libraries_, &codecs_}) {
        if (work->joinable()) {
            work->join();
        }
    }
}

void StartWarmup::event_loop_started()
{
    if (!codecs_.joinable()) {
        // Started at most once: a repeated call finds the thread joinable and does nothing.
        codecs_ = std::thread([] { QImageWriter::supportedImageFormats(); });
    }
}

} // namespace lorvane::app
