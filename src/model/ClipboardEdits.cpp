/*
 * Applies the clipboard history's settings edits. Each function takes the settings by value,
 * changes one field and returns that copy, so the caller's settings stay as they were.
 */
#include "model/ClipboardEdits.h"

#include <QRegularExpression>
#include <cstdint>
#include <optional>

namespace vellaro {

namespace {

constexpr std::int64_t defaultRetention = 25;

// Optional sign, then ASCII digits only; empty when out of range.
std::optional<std::int64_t> decimalInteger(const QString& text) {
    // Anchored whole: "$" alone would also let a trailing line break through.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    // The pattern accepts only the text's whole form. toLongLong then rejects values beyond 64
    // bits, so "99999999999999999999" passes the pattern but still yields nothing.
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

} // namespace

VellaroSettings withClipboardRetention(VellaroSettings settings, const QString& label) {
    // "+40" gives 40 and "-3" gives -3. "", "abc" and " 7" all fall back to 25.
    settings.clipboardRetention = decimalInteger(label).value_or(defaultRetention);
    return settings;
}

VellaroSettings withClipboardExclusions(VellaroSettings settings,
                                        const QStringList& bundleIdentifiers) {
    for (const QString& identifier : bundleIdentifiers) {
        // Entries appended earlier in this loop are checked too, so a list of ["a", "a"] adds "a"
        // once.
        if (!settings.clipboardExcluded.contains(identifier))
            settings.clipboardExcluded.append(identifier);
    }
    return settings;
}

VellaroSettings withoutClipboardExclusion(VellaroSettings settings,
                                          const QString& bundleIdentifier) {
    // An identifier that is not in the list leaves the settings unchanged.
    settings.clipboardExcluded.removeAll(bundleIdentifier);
    return settings;
}

} // namespace vellaro
