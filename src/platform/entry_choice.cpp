/*
 * Ranks a folder's entries by how well they answer one component: consider files each name under
 * at most one rank, and chosen settles on the best rank that holds any.
 */
#include "platform/entry_choice.h"

#include <algorithm>

#include "platform/dos_name.h"

namespace fchron {

namespace {

bool answersComponent(std::string_view name, std::string_view component) {
    return equalIgnoringCase(name, component) || dosFormOf(name) == component;
}

}  // namespace

EntryChoice::EntryChoice(std::string_view component)
    : component_(component), trimmed_(withoutSurroundingSpaces(component)) {}

void EntryChoice::consider(std::string_view name) {
    if (name == "." || name == "..") {
        return;
    }
    if (name == component_) {
        exact_.emplace_back(name);
    } else if (equalIgnoringCase(name, component_)) {
        ignoringCase_.emplace_back(name);
    } else if (dosFormOf(name) == component_) {
        byDosForm_.emplace_back(name);
    } else if (!trimmed_.empty() && trimmed_ != component_ && answersComponent(name, trimmed_)) {
        // The trimmed form is tried only where it differs, as an equal one has just failed the
        // same tests. A component of spaces alone gets no near matches.
        near_.emplace_back(name);
    }
}

EntryMatch EntryChoice::chosen() && {
    for (std::vector<std::string>* rank : {&exact_, &ignoringCase_, &byDosForm_}) {
        if (rank->size() == 1) {
            return {rank->front()};
        }
        // A tie ends the search, so a worse rank cannot settle it; sorting makes the reported
        // names independent of the listing order.
        if (rank->size() > 1) {
            std::sort(rank->begin(), rank->end());
            return {std::nullopt, std::move(*rank), true};
        }
    }
    std::sort(near_.begin(), near_.end());
    return {std::nullopt, std::move(near_)};
}

}  // namespace fchron
