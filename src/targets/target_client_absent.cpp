// The client of a build without YAZ (the Windows build, until YAZ is built for it): every lookup
// fails with a reason the user can read, so a target in marc.ini or on the command line never
// passes for a catalogue without the book.
#include "targets/target_client.h"

namespace lorvane::targets {

struct TargetClient::Connections {};

void initialise_targets() {}

TargetClient::TargetClient(Target target) : target_(std::move(target)) {}

TargetClient::TargetClient(Target target, const platform::YazFunctions *) : target_(std::move(target)) {}

TargetClient::~TargetClient() = default;

TargetAnswer TargetClient::look_up(std::string_view, const std::atomic<bool> &)
{
    TargetAnswer answer;
    answer.failure = "此版本不支持Z39.50/SRU"_gbk;
    return answer;
}

} // namespace lorvane::targets
