#pragma once
// For the preloaded libraries of the end-to-end tests: whether a descriptor is open on
// the caller log, whatever the folder.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

inline bool isCallerLog(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    target[n] = '\0';
    const char* base = std::strrchr(target, '/');
    return base != nullptr && strcasecmp(base + 1, "callers.log") == 0;
}
