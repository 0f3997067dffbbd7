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

namespace {

HostDevice hostDeviceOf(NamedDevice device) {
    switch (device) {
        case NamedDevice::Keyboard:
            return HostDevice::Keyboard;
        case NamedDevice::Serial1:
            return HostDevice::Serial1;
        case NamedDevice::Serial2:
            return HostDevice::Serial2;
        case NamedDevice::Printer1:
            return HostDevice::Printer1;
        case NamedDevice::Printer2:
            return HostDevice::Printer2;
        case NamedDevice::Printer3:
            return HostDevice::Printer3;
        default:
            return HostDevice::ConsoleOut;
    }
}

}  // namespace

OpenFileTable::OpenFileTable(FileSystem& files, ScreenWriter screen)
    : files_(files), screen_(std::move(screen)) {}

OpenFileTable::~OpenFileTable() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file && file->handle >= 0) {
            files_.close(file->handle);
        }
    }
}

OpenFile* OpenFileTable::find(std::int16_t fileNumber) {
    if (fileNumber < 1 || fileNumber > maxFileNumber) {
        return nullptr;
    }
    return open_[fileNumber].get();
}

void OpenFileTable::open(const ByteString& name, std::int16_t fileNumber, FileMode mode) {
    CauseName causeName;
    try {
        openUnderNumber(name, fileNumber, mode, causeName);
    } catch (RunFailure& failure) {
        const FileAction action =
            mode == FileMode::Input ? FileAction::OpenForReading : FileAction::OpenForWriting;
        recordFileCause(failure, action, causeName, files_);
        throw;
    }
}

void OpenFileTable::openUnderNumber(const ByteString& name, std::int16_t fileNumber, FileMode mode,
                                    CauseName& causeName) {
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
        // Nothing below allocates, so a handle once open is never lost to a failure here.
        if (device) {
            file->device = device->device;
            openNamedDevice(*file);
        } else {
            openFileByName(*file);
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
    if (file.device == NamedDevice::Screen) {
        return;  // written through the screen writer, not through a host handle
    }
    const DeviceDirection direction =
        file.mode == FileMode::Input ? DeviceDirection::Input : DeviceDirection::Output;
    const OpenResult opened = files_.openDevice(hostDeviceOf(file.device), direction);
    if (opened.error != HostError::None) {
        raiseDeviceOpenFailure(opened.error);
    }
    file.handle = opened.handle;
    // The console's output is the screen's as well; its settings stay the screen's.
    if (file.device != NamedDevice::Console && files_.isCharacterDevice(file.handle)) {
        switchToRawMode(file);
    }
}

void OpenFileTable::openFileByName(OpenFile& file) {
    file.handle = file.mode == FileMode::Input ? openExistingForInput(file.resolvedName)
                                               : openOrCreateForOutput(file.resolvedName);
    if (files_.isCharacterDevice(file.handle)) {
        file.isDevice = true;
        file.buffer.resize(deviceBlockSize);
        switchToRawMode(file);
    } else {
        // The old content goes when the first block is written or at closing.
        file.cutPending = file.mode == FileMode::Output;
    }
}

FileHandle OpenFileTable::openExistingForInput(const ByteString& resolvedName) {
    const OpenResult opened = files_.openForReading(resolvedName);
    if (opened.error != HostError::None) {
        raiseInputOpenFailure(opened.error);
    }
    return opened.handle;
}

FileHandle OpenFileTable::openOrCreateForOutput(const ByteString& resolvedName) {
    const OpenResult first = files_.openForWriting(resolvedName);
    if (first.error == HostError::None) {
        return first.handle;
    }
    if (first.error != HostError::NotFound) {
        raiseOutputOpenFailure(first.error, OutputStep::FirstOpening);
    }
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
    open_[fileNumber].reset();
    if (handle >= 0) {
        raiseIfCritical(files_.close(handle), onDevice);
    }
}

void OpenFileTable::discard(std::int16_t fileNumber) {
    OpenFile* file = find(fileNumber);
    if (!file) {
        return;
    }
    if (file->handle >= 0) {
        files_.close(file->handle);
    }
    open_[fileNumber].reset();
}

}  // namespace fchron
