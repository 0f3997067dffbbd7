/*
 * Builds throwaway BBS folders for the end-to-end tests and runs the real fchron binary in them as
 * a child process. DemoBbs lays out a caller log and configuration inside a TempDir; startFchron
 * forks, shapes the child's descriptors, limits, environment and user from RunOptions, then
 * executes the program. finishFchron collects the output and exit state through the StartedRun
 * handed to it, and must follow each start once. runFchron joins both steps for a single run.
 * Setup failures in the test process throw, while those in the child show up as exit codes 125 to
 * 127.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

TempDir::TempDir() {
    // A name of eight characters under /tmp: its DOS form is the name itself, so a path
    // to it typed DOS-style in fchron.cfg can never match another test's folder.
    std::string pattern = "/tmp/fcXXXXXX";
    // mkdtemp replaces the six X's in place and creates the folder with mode 0700, so other users
    // cannot enter it until shareWithEveryone opens it.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have made parts read-only; give them back before removing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        // The iterator enters a folder only on the step after yielding it, so a locked folder gets
        // its permissions back in time to be walked.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened, for example because the folder is missing, stays failed
    // through the write, so this check covers that too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// A file that cannot be opened gives an empty string, not an exception; use exists() to tell a
// missing file from an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

void makeDirectories(const std::string& path) {
    std::filesystem::create_directories(path);
}

std::string testData(const std::string& name) {
    return readFile(std::string(FCHRON_TEST_DATA) + "/" + name);
}

namespace {

// In the child, before the program is started: the library is loaded into it.
void preload(const char* library) {
    setenv("LD_PRELOAD", library, 1);
    // A sanitizer build wants its runtime first; the preload comes before it.
    const char* asan = getenv("ASAN_OPTIONS");
    // Options already set are kept in front: "detect_leaks=1" becomes
    // "detect_leaks=1:verify_asan_link_order=0", and with none set the result has no leading
    // colon.
    const std::string asanOptions =
        std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0";
    setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
}

}  // namespace

std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status {};
        // lstat describes a symbolic link itself, not its target. The change time recorded below
        // betrays a rewrite even when the same bytes and modification time are put back; access
        // time is left out, so mere reading changes nothing.
        lstat(entry.path().c_str(), &status);
        std::string state = std::to_string(status.st_mode) + " " + std::to_string(status.st_size) +
                            " " + std::to_string(status.st_mtim.tv_sec) + "." +
                            std::to_string(status.st_mtim.tv_nsec) + " " +
                            std::to_string(status.st_ctim.tv_sec) + "." +
                            std::to_string(status.st_ctim.tv_nsec);
        if (S_ISREG(status.st_mode)) {
            state += ' ';
            state += readFile(entry.path());
        }
        entries[entry.path().string()] = state;
    }
    return entries;
}

StartedRun startFchron(const std::string& folder, const RunOptions& options) {
    // Standard output is a pipe unless a file is asked for: a pipe is not a terminal
    // either, and no file size limit applies to it.
    int pipeEnds[2];
    // Close-on-exec, so that runs started together never hold each other's pipes.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (options.closedPipe) {
        // Closed before the child exists, so no byte of its output is ever read.
        close(pipeEnds[0]);
        // The -1 tells the child there is nothing to close and finishFchron there is nothing to
        // read.
        pipeEnds[0] = -1;
    }
    // Standard error goes to a file of its own, read once the child has ended.
    FILE* errors = std::tmpfile();
    if (errors == nullptr) {
        throw std::runtime_error("tmpfile failed");
    }
    // The pointers borrow the strings in options, which outlive the fork; execv needs the null
    // pointer at the end.
    std::vector<char*> argv{const_cast<char*>("fchron")};
    for (const std::string& argument : options.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        if (pipeEnds[0] >= 0) {
            close(pipeEnds[0]);
        }
        if (chdir(folder.c_str()) != 0) {
            // _exit skips the exit handlers and stdio buffers inherited from the test process,
            // which would otherwise run or be flushed twice.
            _exit(126);
        }
        const int in = open("/dev/null", O_RDONLY);
        // The file is opened after chdir but read back by the parent, so its name should be
        // absolute. Opening it before the change of user lets a run as another user write to a
        // file that user could not create.
        const int out =
            options.standardOutputFile.empty()
                ? pipeEnds[1]
                : open(options.standardOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        // The copy made by dup2 lacks the close-on-exec flag, so the pipe survives as standard
        // output while its original descriptors vanish at execv.
        dup2(out, STDOUT_FILENO);
        dup2(fileno(errors), STDERR_FILENO);
        if (options.closedStandardOutput) {
            close(STDOUT_FILENO);
        }
        // Applied before the preloads, so that an ASAN_OPTIONS value given here is extended by
        // preload() and not overwritten.
        for (const auto& [name, value] : options.environment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        if (options.fileSizeLimit >= 0) {
            // With the signal ignored, a write beyond the limit fails with EFBIG instead of
            // killing the child; an ignored signal stays ignored across execv.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.addressSpaceLimit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                         static_cast<rlim_t>(options.addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (options.failClosingCallerLog) {
            preload(FCHRON_FAIL_CLOSE_PRELOAD);
        }
        if (options.callerLogUnreadableFrom >= 0) {
            preload(FCHRON_FAIL_READ_PRELOAD);
            setenv("FCHRON_TEST_UNREADABLE_FROM",
                   std::to_string(options.callerLogUnreadableFrom).c_str(), 1);
        }
        if (!options.commitEnvironment.empty()) {
            preload(FCHRON_COMMIT_PRELOAD);
            for (const auto& [name, value] : options.commitEnvironment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        if (options.asUser >= 0) {
            const auto id = static_cast<uid_t>(options.asUser);
            // Groups go first, because once setuid has given up root the process may no longer
            // change them. A test process without the privilege ends here with 125.
            if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) {
                _exit(125);
            }
        }
        if (options.startGate >= 0) {
            char ignored;
            // Only an interrupted read is repeated; a byte or the end of the pipe opens the gate.
            while (read(options.startGate, &ignored, 1) < 0 && errno == EINTR) {
            }
        }
        for (const int ignored : options.ignoredSignals) {
            std::signal(ignored, SIG_IGN);
        }
        if (options.timeLimitSeconds > 0) {
            // Set after the gate, so time spent waiting there does not count; a pending alarm
            // survives execv.
            alarm(options.timeLimitSeconds);
        }
        execv(FCHRON_BINARY, argv.data());
        _exit(127);
    }
    // The parent must drop its writing end, or the read loop in finishFchron would never see the
    // end of the output.
    close(pipeEnds[1]);
    return StartedRun{child, pipeEnds[0], options.standardOutputFile, errors};
}

// Drains the pipe before waiting: a child with more output than the pipe holds would block in its
// write, and waitpid would never return.
RunResult finishFchron(StartedRun& run) {
    RunResult result;
    char buffer[65536];
    for (ssize_t n;
         run.standardOutput >= 0 && (n = read(run.standardOutput, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        result.standardOutput.append(buffer, static_cast<size_t>(n));
    }
    if (run.standardOutput >= 0) {
        close(run.standardOutput);
        run.standardOutput = -1;
    }
    int status = 0;
    waitpid(run.child, &status, 0);
    result.signalled = WIFSIGNALED(status);
    // A child ended by a signal has no exit status, so exitCode is -1 and signalled is true.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A device such as /dev/full is no regular file and is not read back.
    if (!run.standardOutputFile.empty() &&
        std::filesystem::is_regular_file(run.standardOutputFile)) {
        result.standardOutput = readFile(run.standardOutputFile);
    }
    // Parent and child share one file offset after the fork, so it stands behind the child's last
    // write.
    std::rewind(run.standardError);
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, run.standardError)) > 0;) {
        result.standardError.append(buffer, n);
    }
    std::fclose(run.standardError);
    run.standardError = nullptr;
    return result;
}

RunResult runFchron(const std::string& folder, const RunOptions& options) {
    StartedRun run = startFchron(folder, options);
    return finishFchron(run);
}

// Directory order is unspecified, hence the sort; subfolders are listed by name but not entered.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

RunResult runFchron(const std::string& folder, std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return runFchron(folder, options);
}

DemoBbs::DemoBbs(const std::string& callersLog, const std::string& bbsName) {
    // The folders come first, since writeFile does not create them. The configured paths are
    // relative and resolve because startFchron changes into this folder.
    makeDirectories(dir / "tribbs/mwork");
    makeDirectories(dir / "tribbs/bulletin");
    writeFile(logPath(), callersLog);
    writeFile(dir / "fchron.cfg",
              bbsName + "\r\n" + "tribbs\r\n" + "tribbs\\bulletin\\upload.bbs\r\n");
}

std::string DemoBbs::bulletinPath() const {
    // A new bulletin is created under its DOS name, in capitals.
    const std::string created = dir / "tribbs/bulletin/UPLOAD.BBS";
    return exists(created) ? created : dir / "tribbs/bulletin/upload.bbs";
}

std::string streamBanner() {
    return "Filechronicle! v1.1\r\n"
           "- creates bulletin of last 12 uploads, for TriBBS\r\n"
           "Written by the Filechronicle developers\r\n";
}

void shareWithEveryone(const DemoBbs& bbs) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bbs.dir.path())) {
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }
    chmod(bbs.dir.path().c_str(), 0755);
    // Comes after the loop, which has just set this folder to 0755. The sticky bit lets everyone
    // create files there, but keeps ordinary users from removing or renaming those of others.
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 01777);
}

}  // namespace e2e
