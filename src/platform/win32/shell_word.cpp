#include <string_view>

#include "platform/shell_word.h"

namespace fchron {

// Double quotes keep spaces and the signs both shells read themselves (& | < > ^ ( ) ;
// ' $ and the like); a Windows name never holds a double quote.
std::string shellWord(const std::string& path) {
    constexpr std::string_view plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\/._-+,:@=";
    if (!path.empty() && path.find_first_not_of(plain) == std::string::npos) {
        return path;
    }
    return "\"" + path + "\"";
}

}  // namespace fchron
