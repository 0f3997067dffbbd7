#include "config/config_file.h"

#include "text/string_ops.h"

namespace fchron {

namespace {
constexpr std::int16_t configFileNumber = 1;
}

void openConfig(LineReader& files) {
    files.openForInput("fchron.cfg", configFileNumber);
}

RunConfig loadConfig(LineReader& files) {
    RunConfig config;
    config.bbsName = files.readLine(configFileNumber);
    config.tribbsDir = files.readLine(configFileNumber);
    // Appended as it stands: a trailing backslash on line 2 doubles, spaces stay inside.
    config.callersLogPath = StringOps::concat(config.tribbsDir, "\\mwork\\callers.log");
    config.bulletinPath = files.readLine(configFileNumber);
    files.closeAll();
    return config;
}

}  // namespace fchron
