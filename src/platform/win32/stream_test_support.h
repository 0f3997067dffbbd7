// Windows only: the scratch files of the Windows stream tests.
#pragma once

#include <windows.h>

#include <string>

namespace fchron {

// A temporary file, gone when closed, written and read through one handle.
class ScratchFile {
  public:
    ScratchFile() {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        ::GetTempPathW(MAX_PATH + 1, folder);
        ::GetTempFileNameW(folder, L"fch", 0, name);
        handle_ = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    ~ScratchFile() { ::CloseHandle(handle_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    HANDLE handle() const { return handle_; }
    // Everything written so far; the next write still goes to the end.
    std::string contents() const {
        LARGE_INTEGER end{};
        ::SetFilePointerEx(handle_, LARGE_INTEGER{}, &end, FILE_CURRENT);
        ::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        std::string bytes;
        char block[4096];
        DWORD got = 0;
        while (::ReadFile(handle_, block, sizeof block, &got, nullptr) && got > 0) {
            bytes.append(block, got);
        }
        ::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN);
        return bytes;
    }

  private:
    HANDLE handle_;
};

// An anonymous pipe; either end may be closed early.
class Pipe {
  public:
    Pipe() { ::CreatePipe(&reading_, &writing_, nullptr, 0); }
    ~Pipe() {
        closeReading();
        closeWriting();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    HANDLE reading() const { return reading_; }
    HANDLE writing() const { return writing_; }
    void closeReading() { close(reading_); }
    void closeWriting() { close(writing_); }

  private:
    static void close(HANDLE& handle) {
        if (handle) {
            ::CloseHandle(handle);
            handle = nullptr;
        }
    }

    HANDLE reading_ = nullptr;
    HANDLE writing_ = nullptr;
};

// A standard stream of the process led to another handle for the life of the object,
// as a redirection by the shell would; the C runtime's own streams stay where they were.
class RedirectedStream {
  public:
    RedirectedStream(DWORD stream, HANDLE to) : stream_(stream), before_(::GetStdHandle(stream)) {
        ::SetStdHandle(stream, to);
    }
    ~RedirectedStream() { ::SetStdHandle(stream_, before_); }
    RedirectedStream(const RedirectedStream&) = delete;
    RedirectedStream& operator=(const RedirectedStream&) = delete;

  private:
    DWORD stream_;
    HANDLE before_;
};

}  // namespace fchron
