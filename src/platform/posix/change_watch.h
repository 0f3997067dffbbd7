#pragma once

#include <string>
#include <vector>

#include "platform/change_watch.h"

namespace fchron {

// The watch on Linux: one inotify instance on the folders that lead to the watched
// files and on the files themselves; folders on a file system without notices
// (posix/network_file_system.h) are polled. Endings: posix::WatchEnding.
class PosixChangeWatch : public ChangeWatch {
  public:
    // Polled: every folder is looked at every pollMilliseconds, as on a network share.
    enum class Way { Notices, Polled };

    explicit PosixChangeWatch(Way way = Way::Notices);
    ~PosixChangeWatch() override;
    PosixChangeWatch(const PosixChangeWatch&) = delete;
    PosixChangeWatch& operator=(const PosixChangeWatch&) = delete;

    void takeEndings() override;
    void follow(const std::vector<WatchedFile>& files) override;
    std::vector<PolledFolder> polledFolders() const override { return polled_; }
    WatchWake wait(int milliseconds) override;
    bool ended() const override;
    FileStamp stampOf(const WatchedFile& file) override;
    std::int64_t stampClock() const override;

  private:
    struct Watch {
        int descriptor = -1;
        std::vector<std::string> names;  // the entries that matter; none: the file itself
    };

    void stopWatching();
    void watchFolder(const std::string& folder, const std::string& name, bool holdsFile);
    void watchFile(const std::string& hostPath);
    Watch& watchOf(int descriptor);
    bool changeAmongEvents();

    Way way_;
    int notices_ = -1;
    std::vector<Watch> watches_;
    std::vector<PolledFolder> polled_;
    std::vector<std::string> pollReasonsTold_;
};

}  // namespace fchron
