/*
 * Supplies the built-in sign-in accounts and converts fault kinds to and from their option names.
 * choose_fault maps one uniform draw onto the configured faults, each taking a slice of [0, 1) as
 * wide as its rate, in list order.
 */
#include "service/service_options.h"
#include "text/gbk_literal.h"

namespace lorvane::service {

std::vector<Account> builtin_accounts()
{
    return {
        {"demo", "demo", false, "演示馆员"_gbk},
        {"disabled", "disabled", true, ""},
    };
}

std::optional<FaultKind> fault_kind_from_name(std::string_view name)
{
    // Compares against the names fault_kind_name returns, so the two stay inverse; an unknown
    // name, or one that differs only in case, yields nullopt.
    for (FaultKind kind :
         {FaultKind::error, FaultKind::reset, FaultKind::hang, FaultKind::truncate, FaultKind::garbage})
        if (name == fault_kind_name(kind))
            return kind;
    return std::nullopt;
}

const char *fault_kind_name(FaultKind kind)
{
    switch (kind) {
    case FaultKind::error:
        return "error";
    case FaultKind::reset:
        return "reset";
    case FaultKind::hang:
        return "hang";
    case FaultKind::truncate:
        return "truncate";
    case FaultKind::garbage:
        return "garbage";
    }
    // Reached only for a value outside the enumerators.
    return "error";
}

std::optional<FaultKind> choose_fault(const std::vector<Fault> &faults, double draw)
{
    double upper = 0;
    for (const Fault &fault : faults) {
        if (fault.rate <= 0)
            continue;
        // Example: error at 0.1 and hang at 0.2 give error for draws below 0.1, hang from 0.1 up
        // to 0.3 and nullopt above that. Rates of zero or below take no slice, and once the sum
        // reaches 1 the later faults are never chosen, since a draw is below 1.
        upper += fault.rate;
        if (draw < upper)
            return fault.kind;
    }
    return std::nullopt;
}

} // namespace lorvane::service
