#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace vellaro {

// What the clipboard reader makes of the bytes an owner sends, apart from
// how they arrive: pure, safe on any thread.
namespace SelectionData {

// Only this many targets of a TARGETS list are looked at: an owner may
// offer a million.
constexpr int maximumTargets = 256;

// The atoms of a TARGETS answer (32-bit values in the host's order), at
// most `maximumTargets`; a trailing partial value is ignored.
std::vector<std::uint32_t> targetAtoms(const QByteArray& data);

// The text targets a copy is read from, most faithful first.
struct TextTarget {
    const char* name;
    bool latin1;
};
constexpr TextTarget textTargets[] = {
    {"UTF8_STRING", false},
    {"text/plain;charset=utf-8", false},
    {"STRING", true},
    {"text/plain", false},
};
QString decodeText(const QByteArray& data, const TextTarget& target);

// A text/uri-list with only file URIs (comments and blank lines skipped);
// none when any URI is not a file or none is there.
std::optional<QList<QUrl>> fileList(const QByteArray& data);

} // namespace SelectionData

} // namespace vellaro
