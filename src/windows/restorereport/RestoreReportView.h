#pragma once

#include "model/Pal.h"
#include "windows/restorereport/RestoreReportContent.h"

#include <QWidget>

namespace vellaro {

// The report's panel: the symbol and the line of text in a capsule with a
// margin around it, in the console-style windows' palette. It floats above
// other windows, bypasses the window manager and never takes the input
// focus. With a compositor the capsule is translucent over the desktop;
// without one the window is cut to the capsule and drawn opaque. Its size
// follows its text; its accessible name is the text.
class RestoreReportView : public QWidget {
public:
    RestoreReportView(const RestoreReportContent& content, bool translucent, const Pal& pal);

    QRect capsuleRect() const;
    QRect symbolRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend struct RestoreReportViewTestAccess;

    QFont textFont() const;
    int symbolSize() const;

    RestoreReportContent content_;
    bool translucent_;
    Pal pal_;
};

} // namespace vellaro
