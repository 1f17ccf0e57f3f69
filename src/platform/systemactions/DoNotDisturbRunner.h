#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QDBusServiceWatcher;

namespace vellaro {

class ToolLauncher;

// Switches Do Not Disturb of the running notification server: GNOME Shell's
// show-banners setting while GNOME Shell runs (org.gnome.Shell on the bus;
// other servers may call themselves GNOME), else, found by the name the
// server gives, the Xfce notify daemon's (xfconf) or dunst's (dunstctl).
// With any other server, or none, the setup callback runs so the user can be
// told. Main thread.
class DoNotDisturbRunner {
public:
    enum class Backend { gnome, xfce, dunst };

    // Asks the server's name again whenever the notification server or
    // GNOME Shell changes hands, so the item never names one that left.
    DoNotDisturbRunner(QDBusConnection bus, const ToolLauncher& launcher);
    ~DoNotDisturbRunner();

    // Runs when Do Not Disturb could not be switched.
    void setOnNeedsSetup(std::function<void()> callback) { onNeedsSetup_ = std::move(callback); }
    // Runs when the recognised server, and so backendName(), changed.
    void setOnBackendChanged(std::function<void()> callback) {
        onBackendChanged_ = std::move(callback);
    }

    void toggle();
    // Asks the notification server's name, so the item can name it before
    // the first toggle.
    void identifyServer();
    // The desktop named on the item ("GNOME"), while the server is one it knows.
    std::optional<QString> backendName() const;
    // Opens the desktop's notification settings.
    void openNotificationSettings() const;

    // The backend for a server's GetServerInformation name and vendor, when
    // GNOME Shell does not run.
    static std::optional<Backend> backendFor(const QString& name, const QString& vendor);
    // What the setup alert says about the servers Vellaro can switch.
    static QString supportedServersText();

private:
    void remember(std::optional<Backend> backend);
    void askServer(std::function<void(std::optional<Backend>)> answer);
    void askNotificationServer(std::function<void(std::optional<Backend>)> answer);
    void toggle(Backend backend);
    void toggleXfce();
    void needsSetup() const;
    // `body` as a callback that does nothing once this runner is gone: a
    // reply or an exit may come after it.
    template <typename Body>
    auto whileAlive(Body body) const {
        return [alive = std::weak_ptr(alive_), body = std::move(body)](auto&&... arguments) {
            if (alive.lock())
                body(std::forward<decltype(arguments)>(arguments)...);
        };
    }

    QDBusConnection bus_;
    const ToolLauncher& launcher_;
    std::function<void()> onNeedsSetup_;
    std::function<void()> onBackendChanged_;
    std::optional<Backend> backend_;
    std::unique_ptr<QDBusServiceWatcher> serverWatch_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace vellaro
