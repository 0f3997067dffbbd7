#pragma once

#include <sys/types.h>
#include <string>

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

struct RunOptions {
    // Standard output goes to a pipe, or to this file when one is named (stream mode
    // either way). Standard input is /dev/null.
    std::string standardOutputFile;
    // A file size limit for the child, with SIGXFSZ ignored: a real full disk.
    off_t fileSizeLimit = -1;
    // Closing the caller log reports an I/O error (a preloaded close(2)).
    bool failClosingCallerLog = false;
    // The caller log cannot be read from this byte offset on (a preloaded read(2)).
    off_t callerLogUnreadableFrom = -1;
    // Standard output is a pipe whose reader has gone away.
    bool closedPipe = false;
};

struct RunResult {
    int exitCode = -1;
    bool signalled = false;
    std::string standardOutput;
};

// Runs the built fchron in `folder` with no arguments.
RunResult runFchron(const std::string& folder, const RunOptions& options = {});

// A TriBBS folder with mwork/callers.log and a bulletin folder, and fchron.cfg naming them.
struct DemoBbs {
    explicit DemoBbs(const std::string& callersLog, const std::string& bbsName = "Test BBS");
    TempDir dir;
    std::string logPath() const { return dir / "tribbs/mwork/callers.log"; }
    std::string bulletinPath() const;
};

// The banner as stream mode writes it.
std::string streamBanner();

}  // namespace e2e
