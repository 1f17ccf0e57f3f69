/*
 * Renders the small windows for a light pearl desktop and a dark eclipse one, and saves each as a
 * PNG. The windows are the capture-name prompt, the add-apps picker and the restore report. The
 * prompt and the picker share one ShotHome per desktop, while the report needs only a palette.
 * writeSmallWindowsSet adds up the boolean save results.
 */
#include "SmallWindowsShot.h"

#include "ShotHome.h"

#include "windows/apppicker/AddAppPickerView.h"
#include "windows/capturename/CaptureNameView.h"
#include "windows/restorereport/RestoreReportView.h"

#include <QDir>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace vellaro::windowshot {
namespace {

// Picker icon: a rounded 40-pixel tile inside a transparent 44-pixel image. Its hue comes from the
// bundle ID's hash, so apps differ in colour.
QIcon tile(const InstalledApp& app) {
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(int(qHash(app.bundleID) % 360), 150, 215));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 40, 40), 9, 9);
    return QIcon(QPixmap::fromImage(image));
}

// The prompt opens with Workspace 4 as its text and settles for 50 ms before the grab.
QImage capturePrompt(ShotHome& home) {
    CaptureNameView view({home.settings, home.appearance, home.defaults},
                         QStringLiteral("Workspace 4"), {}, {});
    view.show();
    settle(50);
    return view.grab().toImage();
}

QImage picker(ShotHome& home) {
    // The frame is sized from AddAppPickerView's constants. A zero-margin layout lets the view
    // fill it.
    ConsoleWindowFrame window({home.settings, home.appearance, home.defaults},
                              {QStringLiteral("Add Apps to Vellaro"), QString(),
                               QSize(AddAppPickerView::width, AddAppPickerView::height),
                               QSize(0, 0), false});
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::vector<InstalledApp> apps = {{"calculator", "Calculator", "/c"},
                                            {"files", "Files", "/f"},
                                            {"notes", "Notes", "/n"},
                                            {"firefox", "Firefox", "/w"},
                                            {"text-editor", "Text Editor", "/t"}};
    // The provider lambda hands all five apps to the receiver straight away, so the list is filled
    // before the grab.
    auto* view = new AddAppPickerView(
        window.pal(), {QStringLiteral("notes")},
        [apps](AddAppPickerView::Receiver receiver) { receiver(apps); }, {}, {}, {&tile}, &window);
    layout->addWidget(view);
    window.resize(view->sizeHint());
    window.show();
    // Looks the list up by its object name apps. Model rows 1 and 3 are then selected in one
    // ClearAndSelect.
    QListView* list = view->findChild<QListView*>(QStringLiteral("apps"));
    QItemSelection chosen;
    for (int row : {1, 3})
        chosen.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    settle(50);
    return window.grab().toImage();
}

// On a backdrop of the desktop's own colour, as the translucent panel
// shows over it.
QImage report(const Pal& pal, bool complete, bool translucent) {
    // The second argument is 7 when complete and 5 otherwise. The third is always 7.
    RestoreReportView view(
        RestoreReportContent::make(QStringLiteral("Morning desk"), complete ? 7 : 5, 7),
        translucent, pal);
    QImage image(view.size() + QSize(24, 24), QImage::Format_ARGB32_Premultiplied);
    // The same fixed colour is used for both desktops. It fills a 12-pixel border around the view,
    // which is drawn without its own background.
    image.fill(QColor(96, 120, 150));
    QPainter painter(&image);
    view.render(&painter, QPoint(12, 12), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

int writeSmallWindowsSet(const QString& folder) {
    const QDir dir(folder);
    int written = 0;
    for (const bool dark : {false, true}) {
        ShotHome home(dark);
        const QString look = dark ? QStringLiteral("eclipse") : QStringLiteral("pearl");
        // Each boolean save result adds 0 or 1. That gives six files per desktop and twelve at
        // most.
        written += capturePrompt(home).save(dir.filePath("capture-prompt-" + look + ".png"));
        written += picker(home).save(dir.filePath("add-apps-" + look + ".png"));
        const Pal pal = dark ? Pal::dark() : Pal::light();
        for (const bool complete : {true, false})
            for (const bool translucent : {true, false})
                written +=
                    report(pal, complete, translucent)
                        .save(dir.filePath(QStringLiteral("restore-report-%1-%2-%3.png")
                                               .arg(look, complete ? "complete" : "partial",
                                                    translucent ? "translucent" : "opaque")));
    }
    return written;
}

} // namespace vellaro::windowshot
