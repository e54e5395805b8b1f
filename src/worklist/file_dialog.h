#pragma once
// What the GUI's file dialog is asked to show for the import and the exports.
#include <filesystem>
#include <functional>
#include <optional>

#include "text/text.h"

namespace lorvane {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    Text title;             // GBK
    Text filter;            // "description|pattern", empty for none
    Text default_extension; // without the dot, empty for none
    Text file_name;         // proposed name, empty for none
    bool start_on_desktop = true;
};

// Shows the dialog; the chosen path, or nullopt when the user cancels.
using ChooseFile = std::function<std::optional<std::filesystem::path>(const FileDialogRequest &)>;

} // namespace lorvane
