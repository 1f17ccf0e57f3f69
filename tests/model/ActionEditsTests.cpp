/*
 * Checks the three action edits on settings, each taking a copy of the settings and returning it
 * edited. withActionOrder stores the given order followed by the appended names, withActionHidden
 * appends a name to the hidden list, and withActionUnhidden takes a name out of it. Each row names
 * a starting state, an edit and the expected change, and test::expectEdits runs the table; a null
 * expectation goes with the rows whose names say nothing changes.
 */
#include "model/ActionEdits.h"

#include "RecordEditCase.h"

#include <gtest/gtest.h>

using namespace vellaro;

TEST(ActionEdits, OrderAsGivenHidingAppendsUnhidingRemovesEveryCopy) {
    const test::RecordEditCase cases[] = {
        {"order then appended", nullptr,
         [](VellaroSettings s) {
             // The stored order is the first list followed by the second: focus, dark-mode, then
             // mic-mute.
             return withActionOrder(s, {"focus", "dark-mode"}, {"mic-mute"});
         },
         [](VellaroSettings& s) {
             s.actionOrder = {"focus", "dark-mode", "mic-mute"};
         }},
        {"order replaces the stored one",
         [](VellaroSettings& s) {
             s.actionOrder = {"lock", "focus"};
         },
         [](VellaroSettings s) { return withActionOrder(s, {"focus"}, {}); },
         [](VellaroSettings& s) { s.actionOrder = {"focus"}; }},
        {"order keeps duplicates", nullptr,
         [](VellaroSettings s) { return withActionOrder(s, {"focus"}, {"focus"}); },
         [](VellaroSettings& s) {
             // Neither list is deduplicated, so focus given once in each list is stored twice.
             s.actionOrder = {"focus", "focus"};
         }},
        {"order may be emptied", [](VellaroSettings& s) { s.actionOrder = {"lock"}; },
         [](VellaroSettings s) { return withActionOrder(s, {}, {}); },
         [](VellaroSettings& s) { s.actionOrder.clear(); }},
        {"hide appends", [](VellaroSettings& s) { s.hiddenActions = {"lock"}; },
         [](VellaroSettings s) { return withActionHidden(s, "focus"); },
         [](VellaroSettings& s) {
             s.hiddenActions = {"lock", "focus"};
         }},
        {"hide twice stores twice", [](VellaroSettings& s) { s.hiddenActions = {"focus"}; },
         [](VellaroSettings s) { return withActionHidden(s, "focus"); },
         [](VellaroSettings& s) {
             // Hiding does not check what is already hidden, so a repeat adds a second entry.
             s.hiddenActions = {"focus", "focus"};
         }},
        {"unhide removes every copy",
         [](VellaroSettings& s) {
             // Both copies of focus go, and mic-mute keeps its place.
             s.hiddenActions = {"focus", "mic-mute", "focus"};
         },
         [](VellaroSettings s) { return withActionUnhidden(s, "focus"); },
         [](VellaroSettings& s) { s.hiddenActions = {"mic-mute"}; }},
        {"unhide of one not hidden changes nothing",
         [](VellaroSettings& s) { s.hiddenActions = {"focus"}; },
         [](VellaroSettings s) { return withActionUnhidden(s, "lock"); }, nullptr},
        {"unhide matches case exactly", [](VellaroSettings& s) { s.hiddenActions = {"focus"}; },
         [](VellaroSettings s) { return withActionUnhidden(s, "Focus"); }, nullptr},
        {"unhide leaves the order alone",
         [](VellaroSettings& s) {
             s.hiddenActions = {"focus"};
             // Only the hidden list changes; the stored order still holds focus after the edit.
             s.actionOrder = {"focus"};
         },
         [](VellaroSettings s) { return withActionUnhidden(s, "focus"); },
         [](VellaroSettings& s) { s.hiddenActions.clear(); }},
    };
    test::expectEdits(cases);
}
