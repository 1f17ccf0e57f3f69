#include "platform/keptfiles/MergingJsonSave.h"

#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/KeptFile.h"

#include <QLoggingCategory>

namespace vellaro {

namespace {
Q_LOGGING_CATEGORY(lcMergingSave, "vellaro.persistence")
} // namespace

bool MergingJsonSave::write(KeptFile& file, const QString& name, const QJsonObject& ours,
                            const Merge& merge, QJsonDocument::JsonFormat format) {
    // Without it (another copy stopped while saving), the merge still keeps
    // all but what that copy is writing right now.
    const auto lock = file.lockForSave();
    QJsonObject object = ours;
    if (!file.hasRefusedFile()) {
        QString problem;
        object = merge(&problem);
        if (!problem.isEmpty())
            qCCritical(lcMergingSave).noquote() << problem;
    }
    QString error;
    if (!JsonFile::write(file, object, &error, format)) {
        qCCritical(lcMergingSave).noquote()
            << QStringLiteral("Failed to save %1: %2").arg(name, error);
        return false;
    }
    return true;
}

} // namespace vellaro
