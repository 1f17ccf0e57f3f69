#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

namespace vellaro {

class ThemeIcons;

// Application icons at 64 pixels, from the icon theme by name or from a
// file path, found and decoded off the main thread (platform/icons), each
// once. Until an icon is in, a placeholder stands for it, and `arrived`
// tells those drawing it to ask again. Unknown icons fall back to the
// theme's generic program icon. Main thread.
class AppIcons final : public QObject {
    Q_OBJECT
public:
    static constexpr int size = 64;

    explicit AppIcons(ThemeIcons& icons);
    ~AppIcons() override;

    // The icon an Icon= value names; the placeholder while it is looked up.
    QImage icon(const QString& nameOrPath);
    // Whether `icon` gives what was found, rather than the placeholder.
    bool isIn(const QString& nameOrPath) const { return loaded_.contains(nameOrPath); }
    // What stands for an icon still being looked up: a faint tile of our own.
    static QImage placeholder();

Q_SIGNALS:
    // Icons asked for came in, at most once per turn of the event loop.
    void arrived();

private:
    void tellArrived();

    ThemeIcons& icons_;
    QHash<QString, QImage> loaded_;
    QSet<QString> asked_;
    bool telling_ = false;
};

} // namespace vellaro
