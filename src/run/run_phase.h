#pragma once

#include <string_view>

namespace fchron {

// Which failure trap is armed, each with the one message its trap prints.
enum class RunPhase { ConfigOpen, ConfigRead, Main };

constexpr std::string_view phaseMessage(RunPhase phase) {
    switch (phase) {
        case RunPhase::ConfigOpen:
            return "fchron.cfg not found!";
        case RunPhase::ConfigRead:
            return "Invalid fchron.cfg";
        case RunPhase::Main:
            return "Fatal Error";
    }
    return "Fatal Error";
}

}  // namespace fchron
