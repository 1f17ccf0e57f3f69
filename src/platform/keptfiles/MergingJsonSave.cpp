/*
 * Keeps two objects, the file as this copy last read or wrote it and what the store holds now, and
 * hands KeptSaver a snapshot closure. The closure rereads the file, replays the pending left-over
 * pairs, lays this copy's changes over the result and writes it. After a write succeeds, saved()
 * gets what was written and what had been handed over. leftOver() packs the same two objects as
 * compact JSON.
 */
#include "platform/keptfiles/MergingJsonSave.h"

#include "platform/keptfiles/JsonFile.h"

#include <QLoggingCategory>

namespace vellaro {

namespace {
Q_LOGGING_CATEGORY(lcMergingSave, "vellaro.persistence")
} // namespace

// The hooks capture this. saver_ is the last member, so it is destroyed first and never outlives
// the state the hooks read.
MergingJsonSave::MergingJsonSave(KeptFile file, Format format, Scheduler* scheduler)
    : format_(std::move(format)),
      saver_(std::make_unique<KeptSaver>(
          std::move(file), scheduler,
          KeptSaver::Hooks{[this] { return snapshot(); }, [this] { return leftOver(); }})) {}

MergingJsonSave::~MergingJsonSave() {
    finish();
}

bool MergingJsonSave::finish() {
    return saver_->finish();
}

void MergingJsonSave::loaded(const QJsonObject& object, bool refused) {
    lastSynced_ = object;
    latest_ = object;
    if (refused)
        saver_->refuseFoundFile();
}

void MergingJsonSave::save(const QJsonObject& ours) {
    latest_ = ours;
    saver_->changed();
}

KeptSaver::Save MergingJsonSave::snapshot() {
    // Copies format_, lastSynced_ and latest_ when the snapshot is taken, so the closure reads
    // none of the members the store may change meanwhile; only the outcome goes back through this.
    return [this, format = format_, base = lastSynced_,
            ours = latest_](KeptFile& file, const QList<QByteArray>& pending) {
        QJsonObject object = ours;
        if (!file.hasRefusedFile()) {
            QString problem;
            std::optional<QJsonObject> theirs = format.read(file, &problem);
            if (!problem.isEmpty())
                qCCritical(lcMergingSave).noquote() << problem;
            // Checked again because read() may refuse the file. Then nothing is merged, and this
            // copy's object is written as is.
            if (!file.hasRefusedFile()) {
                // With no file to read, ours stands in for theirs.
                QJsonObject merged = theirs.value_or(ours);
                // Each pending entry is a pair packed by leftOver(). What it changed since its own
                // lastSynced is laid over the result, one entry after another in order.
                for (const QByteArray& bytes : pending) {
                    const QJsonObject left = QJsonDocument::fromJson(bytes).object();
                    merged = format.merge(left.value(QStringLiteral("lastSynced")).toObject(),
                                          left.value(QStringLiteral("ours")).toObject(), merged);
                }
                object = format.merge(base, ours, merged);
            }
        }
        QString error;
        if (!JsonFile::write(file, object, &error, format.layout)) {
            qCCritical(lcMergingSave).noquote()
                << QStringLiteral("Failed to save %1: %2").arg(format.name, error);
            return KeptSaver::Outcome{};
        }
        // Passing both what was written and what was handed over lets saved() tell what the store
        // changed since the snapshot.
        return KeptSaver::Outcome{true, [this, object, ours] { saved(object, ours); }};
    };
}

QByteArray MergingJsonSave::leftOver() const {
    return QJsonDocument(QJsonObject{{QStringLiteral("lastSynced"), lastSynced_},
                                     {QStringLiteral("ours"), latest_}})
        .toJson(QJsonDocument::Compact);
}

void MergingJsonSave::saved(const QJsonObject& written, const QJsonObject& handed) {
    lastSynced_ = written;
    // What the store changed since the snapshot, laid over what was written.
    const QJsonObject live = latest_ == handed ? written : format_.merge(handed, latest_, written);
    // No take-in call when the store already holds the result.
    if (live == latest_)
        return;
    latest_ = live;
    if (takeIn_)
        takeIn_(live);
}

} // namespace vellaro
