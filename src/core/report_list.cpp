/*
 * Quotes the first few items and counts the rest: five items with `shown` 3 end in " and 2 more",
 * and a `shown` of 0 or less names none.
 */
#include "core/report_list.h"

std::string FirstFewAndCount(const std::vector<std::string>& items, std::int32_t shown) {
    std::string text;
    const std::size_t few = shown > 0 ? static_cast<std::size_t>(shown) : 0;
    for (std::size_t k = 0; k < items.size() && k < few; ++k) {
        if (k > 0) text += ", ";
        text += "\"" + items[k] + "\"";
    }
    if (items.size() > few) text += " and " + std::to_string(items.size() - few) + " more";
    return text;
}
