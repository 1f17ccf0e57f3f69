#include "platform/session/MergingJsonSave.h"

#include "platform/session/JsonFile.h"
#include "platform/session/KeptFile.h"

#include <QLoggingCategory>

namespace vellaro {

namespace {
Q_LOGGING_CATEGORY(lcMergingSave, "vellaro.persistence")
} // namespace

bool MergingJsonSave::write(KeptFile& file, const QString& name, const QString& asideWord,
                            const Merge& merge, QJsonDocument::JsonFormat format) {
    // Without it (another copy stopped while saving), the merge still keeps
    // all but what that copy is writing right now.
    const auto lock = file.lockForSave();
    KeptFile::SetAside aside = file.setAsideIfDue();
    QJsonObject object;
    if (aside.done) {
        QString problem;
        object = merge(&problem);
        if (!problem.isEmpty()) {
            qCCritical(lcMergingSave).noquote() << problem;
            const QString movedBefore = aside.movedTo;
            aside = file.setAsideIfDue();
            if (aside.movedTo.isEmpty())
                aside.movedTo = movedBefore;
        }
    }
    if (!aside.done) {
        // Saving now would destroy what the person may still want.
        qCCritical(lcMergingSave).noquote()
            << QStringLiteral("Failed to save %1: the %2 file could not be moved aside: %3")
                   .arg(name, asideWord, aside.error);
        return false;
    }
    if (!aside.movedTo.isEmpty())
        qCWarning(lcMergingSave).noquote()
            << QStringLiteral("Moved the %1 %2 aside to").arg(asideWord, name) << aside.movedTo;
    QString error;
    if (!JsonFile::write(file, object, &error, format)) {
        qCCritical(lcMergingSave).noquote()
            << QStringLiteral("Failed to save %1: %2").arg(name, error);
        return false;
    }
    return true;
}

} // namespace vellaro
