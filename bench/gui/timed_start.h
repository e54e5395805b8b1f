#pragma once
// What the cold-start figure needs of the system (Linux): a display of its own (Xvfb), and a
// program started there and timed from its exec to the first-paint note it writes into a FIFO
// (ui/first_paint.h).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lorvane::bench {

// An Xvfb server on a display number it picks itself; stopped with the object.
class VirtualDisplay final {
public:
    VirtualDisplay(); // exits the program when no server starts
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    const std::string &name() const { return name_; } // ":N"

private:
    int pid_ = -1;
    std::string name_;
};

// This process's environment with `changes` made (an empty value removes the variable).
std::vector<std::string> environment_with(const std::map<std::string, std::string> &changes);

// Starts `command` (absolute program path first) with `environment` plus the first-paint note
// variable naming a FIFO in `folder`, its output into `log`; returns the seconds from just
// before the start to the note's arrival and kills the program. Negative when the program
// ended or wrote nothing within 30 s.
double seconds_to_first_paint(const std::vector<std::string> &command, std::vector<std::string> environment,
                              const std::filesystem::path &folder, const std::filesystem::path &log);

} // namespace lorvane::bench
