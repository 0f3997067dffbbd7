/*
 * Splits a name in one pass, gathering characters until a separator or the end of the name
 * completes a component.
 */
#include "platform/name_components.h"

namespace fchron {

std::vector<std::string> componentsOf(std::string_view name) {
    std::vector<std::string> components;
    std::string current;
    for (const char c : name) {
        if (c == '\\' || c == '/') {
            // Leading and repeated separators find nothing gathered and add no empty component.
            if (!current.empty()) {
                components.push_back(std::move(current));
                // A moved-from string has no specified content, so it is emptied before reuse.
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        components.push_back(std::move(current));
    }
    return components;
}

}  // namespace fchron
