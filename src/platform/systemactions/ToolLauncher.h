#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vellaro {

// Starts command-line tools found on a search path, without a shell, and
// reports their exit status on the main thread. Nothing here waits.
class ToolLauncher {
public:
    // `searchPath`: the folders looked in, in order; the program passes $PATH.
    explicit ToolLauncher(QStringList searchPath);
    // $PATH of this process.
    static QStringList environmentPath();

    // The tool's full path, or empty when it is not on the search path.
    QString find(const QString& tool) const;
    bool has(const QString& tool) const { return !find(tool).isEmpty(); }

    // The status of a tool that could not be started (missing, not
    // executable, its interpreter missing).
    static constexpr int notStarted = -2;

    // Starts `tool` (a name on the search path, or a full path) with
    // `arguments`. `completion` gets the exit status once it ends (-1 when it
    // crashed, notStarted when it never ran), always after launch returns.
    void launch(const QString& tool, const QStringList& arguments,
                std::function<void(int status)> completion = {}) const;
    // The same, handing over what the tool wrote to its standard output.
    void launchReading(const QString& tool, const QStringList& arguments,
                       std::function<void(int status, const QByteArray& output)> completion) const;

private:
    void start(const QString& tool, const QStringList& arguments, bool reading,
               std::function<void(int status, const QByteArray& output)> completion) const;

    QStringList searchPath_;
};

} // namespace vellaro
