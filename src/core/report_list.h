// A long list in a report: the first few of its items and a count of the rest, so that one
// alert or one printed line stands for any number of files, names or faults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How many items a report names before it counts the rest.
inline constexpr std::int32_t kReportFirstFew = 3;

// The first `shown` items in double quotes, separated by ", ", then " and N more" when there
// are more: "\"a\", \"b\", \"c\" and 9997 more".  "" for no items.
std::string FirstFewAndCount(const std::vector<std::string>& items,
                             std::int32_t shown = kReportFirstFew);
