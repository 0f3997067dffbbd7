#include "files/open_file_table.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "failure/host_failure.h"
#include "failure/run_failure.h"
#include "files/file_cause.h"
#include "files/name_resolver.h"
#include "files/text_writer.h"

namespace fchron {

OpenFileTable::OpenFileTable(FileSystem& files, ScreenWriter screen)
    : files_(files), screen_(std::move(screen)) {}

OpenFileTable::~OpenFileTable() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file && file->handle >= 0) {
            files_.discard(file->handle);
        }
    }
}

OpenFile* OpenFileTable::find(std::int16_t fileNumber) {
    if (fileNumber < 1 || fileNumber > maxFileNumber) {
        return nullptr;
    }
    return open_[fileNumber].get();
}

void OpenFileTable::open(const ByteString& name, std::int16_t fileNumber, FileMode mode,
                         OutputWay way) {
    CauseName causeName;
    try {
        openUnderNumber(name, fileNumber, mode, way, causeName);
    } catch (RunFailure& failure) {
        const FileAction action =
            mode == FileMode::Input ? FileAction::OpenForReading : FileAction::OpenForWriting;
        recordFileCause(failure, action, causeName, files_);
        throw;
    }
}

void OpenFileTable::openUnderNumber(const ByteString& name, std::int16_t fileNumber, FileMode mode,
                                    OutputWay way, CauseName& causeName) {
    if (name.empty()) {
        raiseOrdinary(failure::BadFileNameOrNumber);
    }
    try {
        // Until the name is resolved, a failure shows the name as given.
        causeName = {name, false};
        const std::optional<DeviceName> device = parseDeviceName(name);
        ByteString resolvedName;
        if (device) {
            checkDeviceOptions(*device);
        } else {
            resolvedName = resolveFileName(name, files_);
            causeName = {resolvedName, true};
            if (mode == FileMode::Input) {
                use_.noteRead(resolvedName);
            } else {
                use_.noteWritten(resolvedName);
            }
        }
        if (fileNumber < 1 || fileNumber > maxFileNumber) {
            raiseOrdinary(failure::BadFileNameOrNumber);
        }
        if (open_[fileNumber]) {
            raiseOrdinary(failure::FileAlreadyOpen);
        }
        if (device) {
            checkDeviceDirection(device->device, mode);
        } else if (mode == FileMode::Output && resolvedNameInUse(resolvedName)) {
            raiseOrdinary(failure::FileAlreadyOpen);
        }
        auto file = std::make_unique<OpenFile>();
        file->fileNumber = fileNumber;
        file->mode = mode;
        file->resolvedName = std::move(resolvedName);
        file->buffer.assign(diskBlockSize, 0);
        file->dataLeft = mode == FileMode::Input;
        filesRead_.reserve(filesRead_.size() + 1);
        filesWritten_.reserve(filesWritten_.size() + 1);
        // Nothing below allocates, so a handle once open is never lost to a failure here.
        if (device) {
            file->device = device->device;
            openNamedDevice(*file);
        } else {
            openFileByName(*file, way);
        }
        if (mode == FileMode::Input && file->handle >= 0 && files_.readMayWait(file->handle)) {
            file->beforeWait = &beforeWait_;
        }
        open_[fileNumber] = std::move(file);
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfMemory);
    }
}

bool OpenFileTable::resolvedNameInUse(const ByteString& resolvedName) const {
    return std::any_of(open_.begin(), open_.end(), [&](const std::unique_ptr<OpenFile>& file) {
        return file && !file->isNamedDevice() && file->resolvedName == resolvedName;
    });
}

void OpenFileTable::openNamedDevice(OpenFile& file) {
    file.isDevice = true;
    file.buffer.resize(deviceBlockSize);
    // Written through the screen writer, not through a handle of their own: a handle
    // would pass the bytes held back for standard output, or draw where the model of
    // the screen does not know.
    if (file.device == NamedDevice::Screen || file.device == NamedDevice::Console) {
        return;
    }
    const DeviceDirection direction =
        file.mode == FileMode::Input ? DeviceDirection::Input : DeviceDirection::Output;
    const OpenResult opened = files_.openDevice(hostDeviceOf(file.device), direction);
    if (opened.error != HostError::None) {
        raiseDeviceOpenFailure(opened.error);
    }
    file.handle = opened.handle;
    if (files_.isCharacterDevice(file.handle)) {
        switchToRawMode(file);
    }
}

void OpenFileTable::openFileByName(OpenFile& file, OutputWay way) {
    file.handle = file.mode == FileMode::Input ? openExistingForInput(file.resolvedName)
                                               : openOrCreateForOutput(file, way);
    if (files_.isCharacterDevice(file.handle)) {
        file.isDevice = true;
        file.buffer.resize(deviceBlockSize);
        switchToRawMode(file);
        return;
    }
    const std::optional<FileIdentity> identity = files_.identityOf(file.handle);
    if (file.mode == FileMode::Output) {
        // The old content goes when the first block is written or at closing.
        file.cutPending = true;
    }
    if (identity) {
        // Room was made before the opening.
        (file.mode == FileMode::Output ? filesWritten_ : filesRead_).push_back(*identity);
    }
}

FileHandle OpenFileTable::openExistingForInput(const ByteString& resolvedName) {
    const OpenResult opened = files_.openForReading(resolvedName);
    if (opened.error != HostError::None) {
        raiseInputOpenFailure(opened.error);
    }
    return opened.handle;
}

// The existing file is opened first, as DOS opens it, whichever the way: its refusals
// (a missing folder, a read-only file, a folder of that name) are the same either way.
//
// A replacement refused because the name leads to another file than the one just
// checked (another run replaced it meanwhile, or someone swapped a link in), or because
// another program holds the file for a moment, starts again from the opening after a
// short pause, so that the file replaced is always one that was checked and runs that
// overlap each write a whole bulletin. The wait is bounded: a second or so, and then the
// failure of the last try.
FileHandle OpenFileTable::openOrCreateForOutput(OpenFile& file, OutputWay way) {
    for (int attempt = 1;; ++attempt) {
        if (const std::optional<FileHandle> handle =
                openOrCreateOnce(file, way, attempt < replacementAttempts)) {
            return *handle;
        }
        files_.pauseBeforeRetry(attempt);
    }
}

std::optional<FileHandle> OpenFileTable::openOrCreateOnce(OpenFile& file, OutputWay way,
                                                          bool mayRetry) {
    const OpenResult first = files_.openForWriting(file.resolvedName);
    if (first.error == HostError::NotFound) {
        if (way != OutputWay::Whole) {
            return createForOutput(file.resolvedName);
        }
        return openReplacement(file, std::nullopt, mayRetry);
    }
    if (first.error == HostError::SharingConflict && way == OutputWay::Whole && mayRetry) {
        return std::nullopt;  // another run holds it while it replaces it
    }
    if (first.error != HostError::None) {
        raiseOutputOpenFailure(first.error, OutputStep::FirstOpening);
    }
    refuseFileTheRunReads(first.handle);
    // Only a regular disk file is replaced; a device or a pipe is written as it is.
    if (way == OutputWay::Whole && files_.isRegularFile(first.handle)) {
        return openReplacement(file, first.handle, mayRetry);
    }
    return first.handle;
}

FileHandle OpenFileTable::createForOutput(const ByteString& resolvedName) {
    const OpenResult created = files_.create(resolvedName);
    if (created.error != HostError::None) {
        raiseOutputOpenFailure(created.error, OutputStep::Creation);
    }
    // The new file is opened again the way an existing one is: write-only.
    raiseIfCritical(files_.close(created.handle), false);
    const OpenResult reopened = files_.openForWriting(resolvedName);
    if (reopened.error != HostError::None) {
        raiseOutputOpenFailure(reopened.error, OutputStep::OpeningAfterCreation);
    }
    return reopened.handle;
}

// A bulletin path that names the caller log or fchron.cfg (by another spelling, through
// a hard or a symbolic link) is never what a sysop means: writing it would destroy the
// log for good.
std::vector<FileIdentity> OpenFileTable::filesOfTheRun() const {
    std::vector<FileIdentity> files = filesRead_;
    files.insert(files.end(), filesWritten_.begin(), filesWritten_.end());
    return files;
}

void OpenFileTable::refuseFileTheRunReads(FileHandle opened) {
    const std::optional<FileIdentity> identity = files_.identityOf(opened);
    if (identity &&
        std::find(filesRead_.begin(), filesRead_.end(), *identity) != filesRead_.end()) {
        files_.discard(opened);
        raiseOrdinary(failure::PathFileAccessError);
    }
}

// A new file comes into being only when its replacement is closed: a failure before
// leaves no file at all. The file replaced is the one opened and checked (`replaced`):
// should the name lead elsewhere by the time of the rename, the replacement fails. Where
// that file can only be written in place (the folder takes no new file, the file is a
// mount point, a shared sticky folder lets the run make no other in its stead), it is
// written in place, the way DOS writes it.
std::optional<FileHandle> OpenFileTable::openReplacement(OpenFile& file,
                                                         std::optional<FileHandle> replaced,
                                                         bool mayRetry) {
    const OpenResult replacement = files_.openForReplacement(file.resolvedName, replaced);
    if (replaced) {
        if (replacement.error == HostError::AccessDenied) {
            return replaced;
        }
        files_.discard(*replaced);  // nothing was written through it
    }
    if (replacement.error == HostError::SharingConflict && mayRetry) {
        return std::nullopt;
    }
    if (replacement.error != HostError::None) {
        raiseOutputOpenFailure(replacement.error, OutputStep::Creation);
    }
    file.replacing = true;
    return replacement.handle;
}

void OpenFileTable::switchToRawMode(OpenFile& file) {
    const HostError error = files_.setRawMode(file.handle);
    if (error == HostError::None) {
        return;
    }
    files_.close(file.handle);
    raiseIfCritical(error, true);
    raiseOrdinary(failure::DeviceIoError);
}

void OpenFileTable::closeAll() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file) {
            closeRecordingCause(*file);
        }
    }
}

// The file is closed and freed by the time a failure comes out, so its name is kept first.
void OpenFileTable::closeRecordingCause(OpenFile& file) {
    const FileAction action = file.mode == FileMode::Output ? FileAction::Write : FileAction::Close;
    const CauseName name = causeNameOf(file);
    try {
        closeFile(file);
    } catch (RunFailure& failure) {
        recordFileCause(failure, action, name, files_);
        throw;
    }
}

void OpenFileTable::closeFile(OpenFile& file) {
    const std::int16_t fileNumber = file.fileNumber;
    if (file.mode == FileMode::Output && !file.isNamedDevice()) {
        try {
            TextWriter(*this).writeHeldBytes(file);
        } catch (...) {
            discard(fileNumber);
            throw;
        }
    }
    const FileHandle handle = file.handle;
    const bool onDevice = file.isDevice;
    const bool output = file.mode == FileMode::Output;
    open_[fileNumber].reset();
    if (handle < 0) {
        return;
    }
    const HostError error = files_.close(handle);
    if (output) {
        raiseIfWriteFailedAtClose(error, onDevice);
    } else {
        raiseIfCritical(error, onDevice);
    }
}

void OpenFileTable::discard(std::int16_t fileNumber) {
    OpenFile* file = find(fileNumber);
    if (!file) {
        return;
    }
    if (file->handle >= 0) {
        files_.discard(file->handle);
    }
    open_[fileNumber].reset();
}

void OpenFileTable::discardReplacements() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file && file->replacing) {
            discard(file->fileNumber);
        }
    }
}

}  // namespace fchron
