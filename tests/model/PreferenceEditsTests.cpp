/*
 * Checks the preference edits, each of which takes a settings record by value and returns a copy
 * with only its own fields changed. Every row goes through test::expectEdits, which applies the
 * row's after-edit to the row's starting record and compares that with the edit's whole result. A
 * change to any other field therefore fails the row.
 */
#include "model/PreferenceEdits.h"

#include "RecordEditCase.h"

#include <gtest/gtest.h>

using namespace vellaro;

TEST(PreferenceEdits, EachEditSetsItsOwnFieldsOnly) {
    // Rows with a null before-edit start from the default record. Submenu labels match exactly:
    // only "Hover" gives hover, while "hover", "Click" and an empty label all give click. The
    // "Hover" row starts from click so that its result differs from where it started.
    const test::RecordEditCase cases[] = {
        {"hot key stores code, mask and glyph text", nullptr,
         [](VellaroSettings s) {
             // The text passed in is not stored as given. The expected display is built from the
             // code and the mask, so it ends in an upper-case K rather than the "k" supplied.
             return withHotKey(s, {40, carbonShiftKey | carbonCommandKey, "k"});
         },
         [](VellaroSettings& s) {
             s.hotKeyCode = 40;
             // The literal pins the combined value of the two modifier constants, so changing
             // either constant fails this row.
             s.hotKeyModifiers = 768;
             s.hotKeyDisplay = QStringLiteral(u"\u21E7\u2318K");
         }},
        {"hot key text comes from the code, not the stored text",
         [](VellaroSettings& s) { s.hotKeyDisplay = QStringLiteral("stale"); },
         [](VellaroSettings s) {
             // The record starts with stale display text. The expectation shows that the text is
             // rebuilt from code 49 and the option mask, naming the key Space rather than keeping
             // the blank that was passed.
             return withHotKey(s, {49, carbonOptionKey, " "});
         },
         [](VellaroSettings& s) {
             s.hotKeyCode = 49;
             s.hotKeyModifiers = carbonOptionKey;
             s.hotKeyDisplay = QStringLiteral(u"\u2325Space");
         }},
        {"mouse button stored as given", nullptr,
         [](VellaroSettings s) { return withMouseTriggerButton(s, 3); },
         [](VellaroSettings& s) { s.mouseTriggerButton = 3; }},
        {"mouse button out of range is stored; its use is checked", nullptr,
         [](VellaroSettings s) { return withMouseTriggerButton(s, 99); },
         [](VellaroSettings& s) { s.mouseTriggerButton = 99; }},
        {"remove mouse trigger", nullptr, [](VellaroSettings s) { return withoutMouseTrigger(s); },
         [](VellaroSettings& s) { s.mouseTriggerButton = -1; }},
        {"theme", nullptr, [](VellaroSettings s) { return withTheme(s, ThemeChoice::eclipse); },
         [](VellaroSettings& s) { s.theme = ThemeChoice::eclipse; }},
        {"material", nullptr,
         [](VellaroSettings s) { return withMaterial(s, MaterialChoice::matte); },
         [](VellaroSettings& s) { s.material = MaterialChoice::matte; }},
        {"scale", nullptr, [](VellaroSettings s) { return withScale(s, MenuScale::small); },
         [](VellaroSettings& s) { s.scale = MenuScale::small; }},
        {"custom accent", nullptr,
         [](VellaroSettings s) {
             // Channels are stored as fractions of full intensity, so red 255 becomes 1 and the
             // implicit opaque alpha becomes 1.
             return withCustomColor(s, QColor(255, 0, 0), &VellaroSettings::customAccent);
         },
         [](VellaroSettings& s) {
             s.customAccent = {1, 0, 0, 1};
         }},
        {"custom base keeps the alpha", nullptr,
         [](VellaroSettings s) {
             // Alpha 51 of 255 is kept as 0.2, so the edit does not force the base colour opaque.
             return withCustomColor(s, QColor(0, 0, 255, 51), &VellaroSettings::customBase);
         },
         [](VellaroSettings& s) {
             s.customBase = {0, 0, 1, 0.2};
         }},
        {"custom base from an invalid colour is grey", nullptr,
         [](VellaroSettings s) {
             // A default QColor is invalid, and the edit stores a fixed grey rather than rejecting
             // it.
             return withCustomColor(s, QColor(), &VellaroSettings::customBase);
         },
         [](VellaroSettings& s) {
             s.customBase = {0.557, 0.557, 0.576, 1};
         }},
        {"\"Hover\" opens on hover",
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; },
         [](VellaroSettings s) { return withSubmenuOpen(s, "Hover"); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::hover; }},
        {"\"hover\" opens on click", nullptr,
         [](VellaroSettings s) { return withSubmenuOpen(s, "hover"); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; }},
        {"\"Click\" opens on click", nullptr,
         [](VellaroSettings s) { return withSubmenuOpen(s, "Click"); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; }},
        {"an empty label opens on click", nullptr,
         [](VellaroSettings s) { return withSubmenuOpen(s, QString()); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; }},
    };
    test::expectEdits(cases);
}
