#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "text/byte_string.h"

namespace fchron {

// The files a run has opened by name, each resolved name once: for a watch, which
// reruns when one of those it read changes. A name is noted as soon as it is resolved,
// so a file that was missing counts too: its making is a change. Devices are no files.
class FileUse {
  public:
    void noteRead(const ByteString& resolvedName) { noteIn(read_, resolvedName); }
    void noteWritten(const ByteString& resolvedName) { noteIn(written_, resolvedName); }

    const std::vector<std::string>& read() const { return read_; }
    const std::vector<std::string>& written() const { return written_; }

  private:
    static void noteIn(std::vector<std::string>& names, const ByteString& name) {
        const std::string text(name.begin(), name.end());
        if (std::find(names.begin(), names.end(), text) == names.end()) {
            names.push_back(text);
        }
    }

    std::vector<std::string> read_;
    std::vector<std::string> written_;
};

}  // namespace fchron
