/*
 * Builds the text of four systemd units from one board's setting. The two services share one
 * template, filled from a ServiceKind, and both carry a confinement block fitted to where the
 * board's paths lie; the path and timer units only say when fchron.service starts. Paths and
 * arguments pass through an escaping function on their way into the text, because systemd splits
 * words at spaces and expands "%" and, in commands, "$". No state is kept, so the same setting
 * gives the same units.
 */
#include "cli/service_units.h"

#include <array>
#include <cstdio>

namespace fchron {

namespace {

// What ProtectHome= hides, and what PrivateTmp= replaces with a folder of the unit's own.
constexpr std::array<std::string_view, 3> homeFolders{"/home", "/root", "/run/user"};
constexpr std::array<std::string_view, 2> temporaryFolders{"/tmp", "/var/tmp"};

// Every folder and file the run reaches.
std::vector<std::string> boardPaths(const UnitSetting& setting) {
    // The program counts as part of the board: with the board in /srv and the program in
    // /home/bbs/.local/bin, hidden homes would keep systemd from starting it. The read folders are
    // written into no unit; they matter only here, for the choice of ProtectHome= and PrivateTmp=.
    std::vector<std::string> paths{setting.program, setting.callerLog};
    paths.insert(paths.end(), setting.writtenFolders.begin(), setting.writtenFolders.end());
    paths.insert(paths.end(), setting.readFolders.begin(), setting.readFolders.end());
    return paths;
}

// One path under one of the folders is enough. The array's length is deduced, so that lists of
// different lengths can share this code.
template <std::size_t count>
bool boardLiesUnder(const UnitSetting& setting,
                    const std::array<std::string_view, count>& folders) {
    for (const std::string& path : boardPaths(setting)) {
        for (const std::string_view folder : folders) {
            if (liesUnder(path, folder)) {
                return true;
            }
        }
    }
    return false;
}

// An empty word needs quotes, or it would vanish from the line and the words after it would move
// up. Bytes from 0x80 on need none, so UTF-8 names stay readable; without the cast they would be
// negative where char is signed, and so count as below a space.
bool needsQuotes(std::string_view word) {
    if (word.empty()) {
        return true;
    }
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        // The semicolon is listed because systemd takes one that stands alone as the end of a
        // command.
        if (byte <= ' ' || byte == 0x7f || c == '"' || c == '\'' || c == '\\' || c == ';') {
            return true;
        }
    }
    return false;
}

// The choice matters for "$": doubled in a list, where systemd expands no variables, it would name
// a different folder.
enum class Expands { Specifiers, SpecifiersAndVariables };

// "%" doubled, and "$" where variables are expanded; within quotes also a backslash before '"' and
// '\', and the other bytes systemd cannot read as they stand as "\xHH".
std::string escaped(std::string_view word, bool quoted, Expands expands) {
    std::string text;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        // Doubling applies within quotes too, since quotes do not stop systemd's expansion.
        if (c == '%' || (c == '$' && expands == Expands::SpecifiersAndVariables)) {
            text += {c, c};
        } else if (quoted && (c == '"' || c == '\\')) {
            text += {'\\', c};
        } else if (quoted && (byte < ' ' || byte == 0x7f)) {
            // Room for the backslash, the "x", two digits and the closing null: a tab becomes
            // \x09. Bytes that get here are at most 0x7f, so two digits are enough.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

std::string quotedWord(std::string_view word, Expands expands) {
    // The raw word decides. Without quotes, escaping can only double "%" or "$", and neither calls
    // for quotes, so the decision still holds for the escaped text.
    if (!needsQuotes(word)) {
        return escaped(word, false, expands);
    }
    std::string text(1, '"');
    text += escaped(word, true, expands);
    text += '"';
    return text;
}

// The mode is joined without quoting because it may hold several options: quoted, "--watch
// --quiet" would reach fchron as a single argument. The program and the board's options are quoted
// one by one.
std::string commandLine(const UnitSetting& setting, std::string_view mode) {
    std::string line = systemdWord(setting.program) + " " + std::string(mode);
    for (const std::string& argument : setting.arguments) {
        line += ' ';
        line += systemdWord(argument);
    }
    return line;
}

std::string wordList(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& word : words) {
        if (!list.empty()) {
            list += ' ';
        }
        list += systemdListWord(word);
    }
    return list;
}

// Ends with a line break, so that a unit's [Unit] header can follow it directly.
constexpr std::string_view writtenBy =
    "# Written by fchron --write-units for this board; every path is the host's own\n"
    "# spelling of the name fchron.cfg gives. Copy the units to /etc/systemd/system/ and\n"
    "# enable fchron.path (a run whenever the caller log changes), fchron.timer (every\n"
    "# five minutes, where the file system tells of no changes) or fchron-watch.service\n"
    "# (one run that watches the log); fchron.service itself is started by those.\n";

// The run's confinement: all it needs is to read fchron.cfg and the caller log and to
// write in the folders of what it writes.
std::string confinement(const UnitSetting& setting) {
    // Both answers are needed before any text is built, as either protection would hide a path
    // that lies in its folders.
    const bool home = boardLiesUnder(setting, homeFolders);
    const bool temporary = boardLiesUnder(setting, temporaryFolders);
    std::string text =
        "# What a run needs: to read fchron.cfg and the caller log, and to write the bulletin\n"
        "# (a new file beside it, renamed over it) in its folder. All else is read-only or\n"
        "# hidden.\n"
        "ProtectSystem=strict\n"
        "ReadWritePaths=";
    // ProtectSystem=strict makes the file system read-only, and this list opens the written
    // folders again. A folder that the run writes in but the setting leaves out would make that
    // write fail.
    text += wordList(setting.writtenFolders);
    text += '\n';
    text += home ? "# The board lies under a home folder: homes are kept, read-only.\n"
                   "ProtectHome=read-only\n"
                 : "ProtectHome=yes\n";
    text += temporary ? "# The board lies under /tmp: no PrivateTmp=, which would hide it.\n"
                      : "PrivateTmp=yes\n";
    // The order of the two SystemCallFilter= lines counts: the first makes the filter a list of
    // allowed calls, the second takes groups out of it.
    text +=
        "# No device but the null ones. A bulletin on a printer (LPT1: in fchron.cfg) needs its\n"
        "# device: remove this line, or name it in DeviceAllow=.\n"
        "PrivateDevices=yes\n"
        "# fchron opens no socket and gains no privilege.\n"
        "PrivateNetwork=yes\n"
        "RestrictAddressFamilies=none\n"
        "NoNewPrivileges=yes\n"
        "CapabilityBoundingSet=\n"
        "RestrictSUIDSGID=yes\n"
        "# The kernel, the clock, the host name, cgroups and other processes are out of reach.\n"
        "ProtectKernelTunables=yes\n"
        "ProtectKernelModules=yes\n"
        "ProtectKernelLogs=yes\n"
        "ProtectControlGroups=yes\n"
        "ProtectClock=yes\n"
        "ProtectHostname=yes\n"
        "ProtectProc=invisible\n"
        "ProcSubset=pid\n"
        "RestrictNamespaces=yes\n"
        "RestrictRealtime=yes\n"
        "LockPersonality=yes\n"
        "MemoryDenyWriteExecute=yes\n"
        "SystemCallArchitectures=native\n"
        "SystemCallFilter=@system-service\n"
        "SystemCallFilter=~@privileged @resources\n"
        "# A new bulletin (when none was there) is readable by the BBS's other users.\n"
        "UMask=0022\n";
    return text;
}

// How a service runs fchron: once, or on and on watching the log.
struct ServiceKind {
    // The description, type and mode are bare values set into a line; restart and install are
    // whole lines that bring their own line ends.
    std::string_view description;
    std::string_view type;
    std::string_view mode;     // the options before the board's
    std::string_view restart;  // the [Service] lines on what follows a failure
    std::string_view install;  // the [Install] section, if the service is enabled itself
};

// A oneshot service is inactive again once its process ends, so the path and timer units can start
// it anew each time.
constexpr ServiceKind oneRun{
    "Rewrite the TriBBS upload bulletin (Filechronicle)", "oneshot", "--quiet",
    "# A complete run prints nothing; a failed one logs one line to the journal.\n", ""};
// The process stays for as long as it watches, hence "simple": a oneshot unit would count as still
// starting all that time.
constexpr ServiceKind watchingRun{
    "Keep the TriBBS upload bulletin rewritten as the caller log changes (Filechronicle)", "simple",
    "--watch --quiet",
    "# A run follows each change to the caller log or fchron.cfg; a failed one logs one line\n"
    "# to the journal and the watch goes on. A watch that ends other than by systemd's own\n"
    "# stop (a usage error, a crash) is started again.\n"
    "Restart=on-failure\n"
    "RestartSec=10\n",
    "\n[Install]\nWantedBy=multi-user.target\n"};

// Built up piece by piece: GCC 12 warns of an overlap, wrongly, where a string made on
// the way is joined to what stands before it.
std::string service(const UnitSetting& setting, const ServiceKind& kind) {
    std::string text(writtenBy);
    text += "[Unit]\nDescription=";
    text += kind.description;
    text += "\nDocumentation=man:fchron(1)\n\n[Service]\nType=";
    text += kind.type;
    text += "\n# The owner of the bulletin's folder, so that the bulletin stays theirs.\nUser=";
    text += setting.user;
    text += "\nExecStart=";
    text += commandLine(setting, kind.mode);
    text += '\n';
    text += kind.restart;
    text +=
        "# Behind TriBBS and the emulator for the processor and the disk.\n"
        "Nice=10\n"
        "IOSchedulingClass=idle\n"
        "\n";
    text += confinement(setting);
    // This has to come last: it may open an [Install] section, and any confinement line after that
    // would no longer belong to [Service].
    text += kind.install;
    return text;
}

// The caller log goes through systemdPath(), not systemdListWord(): the rest of the line is one
// path here, so quotes would become part of the name.
std::string pathUnit(const UnitSetting& setting) {
    return std::string(writtenBy) +
           "[Unit]\n"
           "Description=Rewrite the TriBBS upload bulletin when the caller log changes\n"
           "Documentation=man:fchron(1)\n"
           "\n"
           "[Path]\n"
           "# Written and closed. The host's own name of the caller log: fchron finds it under\n"
           "# any letter case, systemd only under this one. The file system must tell of\n"
           "# changes (inotify): a local disk does; a network or shared folder often does not.\n"
           "PathChanged=" +
           systemdPath(setting.callerLog) +
           "\n"
           "Unit=fchron.service\n"
           "\n"
           "[Install]\n"
           "WantedBy=paths.target\n";
}

// "*:0/5" is minute 0 and every fifth one after it: 10:00, 10:05, 10:10. No setting is needed, as
// all that concerns the board stands in the service this starts.
std::string timer() {
    return std::string(writtenBy) +
           "[Unit]\n"
           "Description=Rewrite the TriBBS upload bulletin every five minutes\n"
           "Documentation=man:fchron(1)\n"
           "\n"
           "[Timer]\n"
           "OnCalendar=*:0/5\n"
           "# A run missed while the machine was off is made up at boot.\n"
           "Persistent=yes\n"
           "Unit=fchron.service\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

}  // namespace

std::string systemdWord(std::string_view word) {
    return quotedWord(word, Expands::SpecifiersAndVariables);
}

std::string systemdListWord(std::string_view path) {
    return quotedWord(path, Expands::Specifiers);
}

// The path and timer units name "fchron.service" in their Unit= lines, and the opening comment of
// each unit names the others, so a name changed here must change there too.
std::vector<UnitFile> serviceUnits(const UnitSetting& setting) {
    return {{"fchron.service", service(setting, oneRun)},
            {"fchron.path", pathUnit(setting)},
            {"fchron.timer", timer()},
            {"fchron-watch.service", service(setting, watchingRun)}};
}

std::string systemdPath(std::string_view path) {
    std::string text;
    for (const char c : path) {
        text += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return text;
}

// A plain comparison of text: links and ".." are not resolved, and `folder` must have no slash at
// its end. "/homes/bbs" begins with "/home" but goes on with "s", not "/", so it does not count.
// The sizes are compared first, so that no character is read past the end when both are equal.
bool liesUnder(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace fchron
