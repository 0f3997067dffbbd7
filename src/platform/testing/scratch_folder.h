#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fchron {

// A folder of the real host's own for a test, made new and removed with the test, and
// what a test asks of its files.
class ScratchFolder {
  public:
    explicit ScratchFolder(
        const std::filesystem::path& parent = std::filesystem::temp_directory_path())
        : root_(newFolder(parent)) {}
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // `relative` with "/" between its parts, spelled as the host is to hold it.
    void put(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(root_ / relative);
    }
    // The names in a folder, in byte order.
    std::vector<std::string> entries(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / relative)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    // "fc" and six digits: a name with a DOS form.
    static std::filesystem::path newFolder(const std::filesystem::path& parent) {
        std::random_device random;
        for (;;) {
            const std::filesystem::path folder =
                parent / ("fc" + std::to_string(100000 + random() % 900000));
            if (std::filesystem::create_directory(folder)) {
                return folder;
            }
        }
    }

    std::filesystem::path root_;
};

}  // namespace fchron
