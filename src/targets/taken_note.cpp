/*
 * Builds the GBK note giving how many records the target found and which one was taken.
 */
#include "targets/target_client.h"

#include <string>

namespace lorvane::targets {

// Both counts are written in plain decimal, and `taken` counts from 1.
Text taken_note(std::size_t found, std::size_t taken)
{
    return "共"_gbk + std::to_string(found) + "条，取第"_gbk + std::to_string(taken) + "条"_gbk;
}

} // namespace lorvane::targets
