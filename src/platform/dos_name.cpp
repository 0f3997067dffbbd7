/*
 * Turns a host file name into the DOS name that stands for it, and holds the comparison, trimming
 * and forbidden-byte test for such names. dosFormOf passes the characters in order to one
 * DosComponent, whose counts and dot flag decide what each becomes, and joins the bytes it gets
 * back. A forbidden byte, a separator or a second dot ends this with no name.
 */
#include "platform/dos_name.h"

#include <algorithm>

namespace fchron {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, as this form of std::equal would read past the end of a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(x) == upperAscii(y);
           });
}

std::string_view withoutSurroundingSpaces(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool isForbiddenInDosName(char c) {
    // Where char is signed, bytes 0x80-0xFF are negative and would count as control bytes without
    // the cast.
    if (static_cast<unsigned char>(c) < 0x20) {
        return true;
    }
    constexpr std::string_view forbidden = "\"+,:;<=>[]|";
    return forbidden.find(c) != std::string_view::npos;
}

DosComponent::Step DosComponent::add(char c) {
    Step step;
    if (c == '.') {
        if (hasDot_) {
            step.secondDot = true;  // also after an inserted dot
            return step;
        }
        hasDot_ = true;
        step.bytes[step.count++] = '.';
        return step;
    }
    if (!hasDot_) {
        if (baseLength_ < maxBaseLength) {
            ++baseLength_;
            step.bytes[step.count++] = upperAscii(c);
            return step;
        }
        // The ninth character of a name without a dot begins its extension.
        hasDot_ = true;
        step.bytes[step.count++] = '.';
    }
    // A fourth extension character, the last t of "report.text", yields a step with no bytes.
    if (extensionLength_ < maxExtensionLength) {
        ++extensionLength_;
        step.bytes[step.count++] = upperAscii(c);
    }
    return step;
}

std::optional<std::string> dosFormOf(std::string_view hostName) {
    if (hostName.empty() || hostName.front() == '.') {
        return std::nullopt;
    }
    std::string form;
    DosComponent component;
    for (const char c : hostName) {
        if (isForbiddenInDosName(c) || c == '\\' || c == '/') {
            return std::nullopt;
        }
        const DosComponent::Step step = component.add(c);
        if (step.secondDot) {
            return std::nullopt;
        }
        form.append(step.bytes, static_cast<std::size_t>(step.count));
    }
    return form;
}

}  // namespace fchron
