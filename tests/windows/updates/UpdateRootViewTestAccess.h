#pragma once

#include "windows/updates/ProgressCapsule.h"
#include "windows/updates/UpdateButton.h"
#include "windows/updates/UpdateRootView.h"

#include <QCheckBox>
#include <QLabel>

namespace vellaro {

// What the update window has on screen, which only tests look at.
struct UpdateRootViewTestAccess {
    static QString title(const UpdateRootView& view) {
        return view.title_ ? view.title_->text() : QString();
    }
    static QString subtitle(const UpdateRootView& view) {
        return view.subtitle_ ? view.subtitle_->text() : QString();
    }
    static QLabel* titleLabel(const UpdateRootView& view) { return view.title_; }
    static ProgressCapsule* capsule(const UpdateRootView& view) { return view.capsule_; }
    static QCheckBox* checkbox(const UpdateRootView& view) { return view.checkbox_; }
    static UpdateButton* primaryButton(const UpdateRootView& view) { return view.primary_; }
    // The button of this title on the current screen; none when absent.
    static UpdateButton* button(const UpdateRootView& view, const QString& title) {
        if (!view.screen_)
            return nullptr;
        for (UpdateButton* candidate : view.screen_->findChildren<UpdateButton*>()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }
};

} // namespace vellaro
