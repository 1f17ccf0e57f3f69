#include "platform/keptfiles/FrameAutosave.h"

#include "platform/keptfiles/Defaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace vellaro {

namespace {

// A frame counts as on screen when the strip along its top, where its title
// bar is grabbed, shows on a screen over enough of its width.
bool onSomeScreen(const QRect& frame) {
    constexpr int visibleSide = 40;
    const QRect top(frame.x(), frame.y(), frame.width(), visibleSide);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(top);
        if (shared.width() >= visibleSide && shared.height() >= visibleSide)
            return true;
    }
    return false;
}

// X places windows at 16-bit coordinates with 16-bit sizes: a frame beyond
// that was never one of ours, and its sums would not fit a QRect.
constexpr qint64 smallestCoordinate = -32768;
constexpr qint64 largestCoordinate = 32767;
constexpr qint64 largestSide = 65535;

} // namespace

FrameAutosave::FrameAutosave(Defaults& defaults, QString name)
    : defaults_(defaults), name_(std::move(name)) {}

std::optional<QRect> FrameAutosave::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    qint64 numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    for (const qint64 corner : {numbers[0], numbers[1]}) {
        if (corner < smallestCoordinate || corner > largestCoordinate)
            return std::nullopt;
    }
    for (const qint64 side : {numbers[2], numbers[3]}) {
        if (side <= 0 || side > largestSide)
            return std::nullopt;
    }
    return QRect(int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3]));
}

QString FrameAutosave::format(const QRect& frame) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QRect> FrameAutosave::savedFrame() const {
    const std::optional<QRect> frame = parse(defaults_.value(name_).toString());
    if (!frame || !onSomeScreen(*frame))
        return std::nullopt;
    return frame;
}

void FrameAutosave::save(const QRect& frame) {
    if (frame.isEmpty())
        return;
    if (defaults_.value(name_).toString() != format(frame))
        defaults_.setValue(name_, format(frame));
}

} // namespace vellaro
