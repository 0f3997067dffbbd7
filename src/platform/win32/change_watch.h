#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/change_watch.h"

namespace fchron {

// The watch on Windows: a change notification (FindFirstChangeNotificationW) on each
// folder that leads to a watched file. Such a notice names no entry, so any change in
// one of those folders wakes the wait, and the watch's stamps tell whether a watched
// file changed. A folder that takes no notification is polled, as are the folders past
// the most handles one wait can wait for. Ctrl-C and Ctrl-Break end the watch through
// a console control handler; the closing of the console, a log-off or a shutdown end
// the process with exit status 0, after the run's own handlers have done their part.
class Win32ChangeWatch : public ChangeWatch {
  public:
    Win32ChangeWatch() = default;
    ~Win32ChangeWatch() override;
    Win32ChangeWatch(const Win32ChangeWatch&) = delete;
    Win32ChangeWatch& operator=(const Win32ChangeWatch&) = delete;

    void takeEndings() override;
    void follow(const std::vector<WatchedFile>& files) override;
    std::vector<PolledFolder> polledFolders() const override { return polled_; }
    WatchWake wait(int milliseconds) override;
    bool ended() const override;
    FileStamp stampOf(const WatchedFile& file) override;
    std::int64_t stampClock() const override;

  private:
    void stopWatching();

    std::vector<HANDLE> notices_;
    std::vector<PolledFolder> polled_;
};

}  // namespace fchron
