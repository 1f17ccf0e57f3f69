/*
 * Gives each tier its stored name by looking it up in an array indexed by the enum's value, so the
 * array's order must match the enum's.
 */
#include "core/MatchTier.h"

namespace vellaro {

namespace {
constexpr std::array<const char*, allMatchTiers.size()> tierNames{
    "exactTitle", "normalizedTitle", "titlePrefix", "frame", "residual"};
} // namespace

QString rawValue(MatchTier tier) {
    return QString::fromLatin1(tierNames[static_cast<std::size_t>(tier)]);
}

} // namespace vellaro
