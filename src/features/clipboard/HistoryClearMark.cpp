/*
 * Keeps the time of the last Clear as a one-key JSON object. A read gives nothing for an empty
 * path, a failed read, or a value that is missing, not a number, or not finite. A write never
 * moves the stored time back.
 */
#include "features/clipboard/HistoryClearMark.h"

#include "features/clipboard/Logging.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

constexpr qint64 markLimit = 4096;
const QLatin1String clearedAtKey("clearedAt");

} // namespace

HistoryClearMark::HistoryClearMark(QString path) : file_(std::move(path), markLimit) {}

std::optional<double> HistoryClearMark::read() {
    if (file_.path().isEmpty())
        return std::nullopt;
    const OwnedFile::ReadResult file = file_.read();
    if (file.status != OwnedFile::ReadStatus::ok)
        return std::nullopt;
    const QJsonValue value = QJsonDocument::fromJson(file.data).object().value(clearedAtKey);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

bool HistoryClearMark::write(double clearedAt) {
    if (file_.path().isEmpty())
        return false;
    // Rereads the file first. A stored 100 and a new 90 keep 100, and an unreadable mark counts as
    // none, so the new time is written.
    const double latest = std::max(clearedAt, read().value_or(clearedAt));
    QString error;
    if (file_.write(QJsonDocument(QJsonObject{{clearedAtKey, latest}}).toJson(), &error))
        return true;
    qCCritical(lcClipboardStore).noquote() << "Could not note the clipboard Clear:" << error;
    return false;
}

} // namespace vellaro
