#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace fchron {

// The host entry that answers a component of a resolved name, or the entries that
// nearly do.
struct EntryMatch {
    std::optional<std::string> entry;
    std::vector<std::string> nearMatches{};
    bool ambiguous = false;
    // The folder could not be listed: not an empty folder, which would have a second
    // file of the name made beside the real one.
    HostError listingError = HostError::None;
};

// The choice, among the entries of a folder, of the one that answers a component of a
// resolved name. The best answer wins: the entry spelled exactly as the component, then
// one equal to it ignoring letter case, then one whose DOS form it is ("bulletins" for
// BULLETIN.S). Where two entries tie for the best rank, none is taken: a wrong file read
// or written is worse than none. Failing all, the entries that answer the component
// without its surrounding spaces are its near matches.
class EntryChoice {
  public:
    explicit EntryChoice(std::string_view component);

    // One entry of the folder; "." and ".." are passed over.
    void consider(std::string_view name);
    // The answer once every entry of the folder has been considered.
    EntryMatch chosen() &&;

  private:
    std::string component_;
    std::string trimmed_;  // the component without its surrounding spaces
    std::vector<std::string> exact_;
    std::vector<std::string> ignoringCase_;
    std::vector<std::string> byDosForm_;
    std::vector<std::string> near_;
};

}  // namespace fchron
