#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// A fresh folder under the system's temporary directory, removed with its content.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
void makeDirectories(const std::string& path);
std::string testData(const std::string& name);

// Every entry below a folder with its mode, size, change times and, for a file, its
// bytes: two equal snapshots mean nothing was created, removed, written or cut there.
std::map<std::string, std::string> snapshot(const std::string& folder);

struct RunOptions {
    // The command line after the program's name.
    std::vector<std::string> arguments;
    // Standard output goes to a pipe, or to this file when one is named (stream mode
    // either way; a device such as /dev/full is written, never read back). Standard
    // input is /dev/null.
    std::string standardOutputFile;
    // A file size limit for the child, with SIGXFSZ ignored: a real full disk.
    off_t fileSizeLimit = -1;
    // An address space limit for the child, in bytes: real memory running out. Where
    // the loader itself cannot map the program it complains on standard error and the
    // exit code is 127.
    long addressSpaceLimit = -1;
    // Closing the caller log reports an I/O error (a preloaded close(2)).
    bool failClosingCallerLog = false;
    // The caller log cannot be read from this byte offset on (a preloaded read(2)).
    off_t callerLogUnreadableFrom = -1;
    // Variables for the preloaded commit of a replaced bulletin (tests/commit_preload.cpp),
    // which is loaded when any is given.
    std::map<std::string, std::string> commitEnvironment;
    // The run's user and group (one number for both), for a run that is not root's.
    long asUser = -1;
    // Standard output is a pipe whose reader has gone away.
    bool closedPipe = false;
    // The child starts with no standard output at all (as after ">&-").
    bool closedStandardOutput = false;
    // Signals the child starts with ignored, as under nohup.
    std::vector<int> ignoredSignals;
    // Variables set (or, without a value, removed) in the child's environment.
    std::map<std::string, std::optional<std::string>> environment;
    // Seconds after which the child is ended by SIGALRM (an alarm it inherits): a run
    // that would block for ever ends as signalled instead of hanging the test.
    unsigned timeLimitSeconds = 0;
    // The child takes one byte from this descriptor (a pipe's reading end) before it
    // starts fchron: runs started together start at the same moment.
    int startGate = -1;
};

struct RunResult {
    int exitCode = -1;
    bool signalled = false;
    std::string standardOutput;
    std::string standardError;
};

// Runs the built fchron in `folder`, with no arguments unless the options give some.
RunResult runFchron(const std::string& folder, const RunOptions& options = {});
RunResult runFchron(const std::string& folder, std::vector<std::string> arguments);

// The same in two steps, so that several runs can go at the same time.
struct StartedRun {
    pid_t child = -1;
    int standardOutput = -1;  // the pipe's reading end, or -1
    std::string standardOutputFile;
    FILE* standardError = nullptr;  // a temporary file, read once the child has ended
};
StartedRun startFchron(const std::string& folder, const RunOptions& options = {});
RunResult finishFchron(StartedRun& run);

// The names in a folder, in byte order.
std::vector<std::string> entriesOf(const std::string& folder);

// A TriBBS folder with mwork/callers.log and a bulletin folder, and fchron.cfg naming them.
struct DemoBbs {
    explicit DemoBbs(const std::string& callersLog, const std::string& bbsName = "Test BBS");
    TempDir dir;
    std::string logPath() const { return dir / "tribbs/mwork/callers.log"; }
    std::string bulletinPath() const;
};

// The user "nobody", for runs that are not root's.
constexpr uid_t nobody = 65534;

// The demo BBS open to every user, its bulletin folder sticky and shared, as /tmp is.
void shareWithEveryone(const DemoBbs& bbs);

// The banner as stream mode writes it.
std::string streamBanner();

// The caller log as a FIFO that the test writes to while the run reads it. The test's
// own end is open for reading as well, so that the run's opening never waits; the
// run meets the end of the log when the test closes it.
class FifoLog {
  public:
    explicit FifoLog(const std::string& path) {
        std::remove(path.c_str());
        if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo failed");
        }
        // Close-on-exec: tmux must not keep the log open after the test has closed it.
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            throw std::runtime_error("cannot open the FIFO");
        }
    }
    ~FifoLog() { close(); }
    FifoLog(const FifoLog&) = delete;
    FifoLog& operator=(const FifoLog&) = delete;

    void write(const std::string& bytes) {
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot write the FIFO");
        }
    }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

}  // namespace e2e
