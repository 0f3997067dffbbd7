#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_cause.h"
#include "files/file_use.h"
#include "files/open_file.h"
#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

// Receives what is written to the "SCRN:" and "CONS:" devices: the screen and the
// console output, which are the program's standard output, reached the way the screen's
// own text reaches it, so that every byte arrives in the order it was written. The text
// of each write comes as one piece; a line end comes as a piece of its own, "\r\n".
using ScreenWriter = std::function<void(std::string_view bytes)>;

// Called before a read that is about to wait for its data.
using WaitNotice = std::function<void()>;

// The table of open files, numbers 1 to 255: opening a file or a device under a
// number, and closing. Reading is LineReader's and writing TextWriter's; both work
// on the OpenFile the table holds. Every failure raises a RunFailure with its number;
// a failing opening leaves the number free.
class OpenFileTable {
  public:
    static constexpr int maxFileNumber = 255;
    // How often a replacement is tried, with the host's short pause between: about a
    // second in all.
    static constexpr int replacementAttempts = 100;

    OpenFileTable(FileSystem& files, ScreenWriter screen);
    // Releases the handles still open without writing what they hold back; the run
    // itself always ends with closeAll.
    ~OpenFileTable();
    OpenFileTable(const OpenFileTable&) = delete;
    OpenFileTable& operator=(const OpenFileTable&) = delete;

    void open(const ByteString& name, std::int16_t fileNumber, FileMode mode,
              OutputWay way = OutputWay::InPlace);
    // Closes every open file, writing output still held back first. A file whose
    // closing fails is still closed and its number freed before the failure is raised.
    void closeAll();
    // Closes the handle and frees the number at once, writing nothing and ignoring
    // what the host reports: for a file whose writing has failed for good. A
    // replacement is dropped, and the file it was to replace stays as it was.
    void discard(std::int16_t fileNumber);
    // Discards every file open by replacement: a run that did not finish its writing
    // leaves the old file, never part of the new one.
    void discardReplacements();

    // The open file under a number, or nullptr.
    OpenFile* find(std::int16_t fileNumber);
    FileSystem& fileSystem() { return files_; }
    const ScreenWriter& screen() const { return screen_; }
    // Told to every input file that is not a disk file, for the reads that would wait.
    void setBeforeWait(WaitNotice beforeWait) { beforeWait_ = std::move(beforeWait); }
    const WaitNotice& beforeWait() const { return beforeWait_; }
    // The disk files this run has opened: fchron.cfg, the caller log, the bulletin.
    std::vector<FileIdentity> filesOfTheRun() const;
    // Every file opened by name so far, or tried.
    const FileUse& use() const { return use_; }
    void noteRead(const ByteString& resolvedName) { use_.noteRead(resolvedName); }
    void noteWritten(const ByteString& resolvedName) { use_.noteWritten(resolvedName); }

  private:
    void openUnderNumber(const ByteString& name, std::int16_t fileNumber, FileMode mode,
                         OutputWay way, CauseName& causeName);
    bool resolvedNameInUse(const ByteString& resolvedName) const;
    void openNamedDevice(OpenFile& file);
    void openFileByName(OpenFile& file, OutputWay way);
    FileHandle openExistingForInput(const ByteString& resolvedName);
    FileHandle openOrCreateForOutput(OpenFile& file, OutputWay way);
    FileHandle createForOutput(const ByteString& resolvedName);
    // nullopt: the name led elsewhere than to the file checked, and may be tried again.
    std::optional<FileHandle> openOrCreateOnce(OpenFile& file, OutputWay way, bool mayRetry);
    std::optional<FileHandle> openReplacement(OpenFile& file, std::optional<FileHandle> replaced,
                                              bool mayRetry);
    void refuseFileTheRunReads(FileHandle opened);
    void switchToRawMode(OpenFile& file);
    void closeRecordingCause(OpenFile& file);
    void closeFile(OpenFile& file);

    FileSystem& files_;
    ScreenWriter screen_;
    WaitNotice beforeWait_;
    FileUse use_;
    std::array<std::unique_ptr<OpenFile>, maxFileNumber + 1> open_;
    // Every disk file opened for input in this run (fchron.cfg, the caller log): none
    // of them is ever opened for output, by whatever name.
    std::vector<FileIdentity> filesRead_;
    // Every disk file opened for output (the bulletin; a replacement as the file it
    // becomes).
    std::vector<FileIdentity> filesWritten_;
};

}  // namespace fchron
