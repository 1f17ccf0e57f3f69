#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>

namespace vellaro {

// Which local processes hold a connection to our X server right now. The
// server names a client's pid as it was when the client connected: that
// process may have handed the connection to a child and exited, and its pid
// may since belong to an unrelated program. A pid speaks for a window only
// while its process, of our own user, holds a socket whose peer is the
// server's. Read once per walk from the kernel's socket table.
class DisplaySocketHolders {
public:
    // `connectionFd`: our own connection to the server. Knows no holder when
    // the kernel's table cannot be read.
    explicit DisplaySocketHolders(int connectionFd,
                                  const QString& procRoot = QStringLiteral("/proc"));

    bool holds(std::uint32_t pid) const;

private:
    QString procRoot_;
    // Inodes of the sockets connected to the server.
    QSet<std::uint32_t> clientSockets_;
};

} // namespace vellaro
