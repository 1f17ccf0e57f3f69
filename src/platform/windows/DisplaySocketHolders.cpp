/*
 * Finds which local processes hold a connection to the X server, using the kernel's sock_diag
 * table of Unix sockets and the fd links under /proc. The constructor reads the table once. It
 * follows our own connection's peer to the server's end and counts every socket bound to that
 * end's name as a server end. It then records each socket whose peer is one of those ends. holds()
 * needs only a process's status file and its fd links, which it matches against the recorded
 * inodes.
 */
#include "platform/windows/DisplaySocketHolders.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

struct UnixSocket {
    // The bound path; an abstract name without its leading NUL, so that the
    // server's abstract and path sockets, both "/tmp/.X11-unix/X0", match.
    QByteArray name;
    // Inode of the socket at the other end; 0 when the kernel reports none.
    std::uint32_t peer = 0;
};

// Every Unix socket of our network namespace with its name and peer; empty
// when the kernel does not say.
QHash<std::uint32_t, UnixSocket> unixSockets() {
    QHash<std::uint32_t, UnixSocket> sockets;
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return sockets;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_UNIX;
    // A dump of every AF_UNIX socket in every state (~0u), with each one's bound name and peer
    // inode.
    query.request.udiag_states = ~0u;
    query.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;
    if (::send(fd, &query, sizeof query, 0) != ssize_t(sizeof query)) {
        ::close(fd);
        return sockets;
    }
    // A dump may span several reads, so reading goes on until NLMSG_DONE or an error message
    // arrives, or recv fails.
    alignas(nlmsghdr) char buffer[32768];
    bool done = false;
    while (!done) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        int left = int(got);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            const auto* diag = static_cast<const unix_diag_msg*>(NLMSG_DATA(message));
            UnixSocket socket;
            // Attributes follow the fixed unix_diag_msg header; the byte count left bounds RTA_OK,
            // so a short message ends the walk.
            int attributesLeft = int(message->nlmsg_len - NLMSG_LENGTH(sizeof *diag));
            for (auto* attribute = reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(diag + 1));
                 RTA_OK(attribute, attributesLeft);
                 attribute = RTA_NEXT(attribute, attributesLeft)) {
                const auto* data = static_cast<const char*>(RTA_DATA(attribute));
                const int size = int(RTA_PAYLOAD(attribute));
                if (attribute->rta_type == UNIX_DIAG_NAME)
                    socket.name = size > 0 && data[0] == '\0' ? QByteArray(data + 1, size - 1)
                                                              : QByteArray(data, size);
                else if (attribute->rta_type == UNIX_DIAG_PEER &&
                         size >= int(sizeof(std::uint32_t)))
                    std::memcpy(&socket.peer, data, sizeof socket.peer);
            }
            // Keyed by inode, the number that /proc fd links show as socket:[inode].
            sockets.insert(diag->udiag_ino, std::move(socket));
        }
    }
    ::close(fd);
    return sockets;
}

// True when the process's real and effective user are ours.
bool ofOurUser(const QString& procRoot, std::uint32_t pid) {
    QFile status(QStringLiteral("%1/%2/status").arg(procRoot).arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The Uid: line lists the real, effective, saved and filesystem uids, and only the first two
    // are compared. For example, "Uid:\t1000\t1000\t1000\t1000" matches when getuid() is 1000.
    const QByteArray text = status.read(16384);
    const qsizetype at = text.indexOf("\nUid:");
    if (at < 0)
        return false;
    const QList<QByteArray> ids =
        text.mid(at + 5, text.indexOf('\n', at + 1) - at - 5).simplified().split(' ');
    const QByteArray ours = QByteArray::number(::getuid());
    return ids.size() >= 2 && ids[0] == ours && ids[1] == ours;
}

} // namespace

DisplaySocketHolders::DisplaySocketHolders(int connectionFd, const QString& procRoot)
    : procRoot_(procRoot) {
    struct stat own {};
    if (connectionFd < 0 || ::fstat(connectionFd, &own) != 0 || !S_ISSOCK(own.st_mode))
        return;
    const QHash<std::uint32_t, UnixSocket> sockets = unixSockets();
    // An inode missing from the table yields a default socket with peer 0, and the constructor
    // then records no holders.
    const UnixSocket ours = sockets.value(std::uint32_t(own.st_ino));
    // The server's end of our connection carries the name it listens on.
    const QByteArray serverName = sockets.value(ours.peer).name;
    if (ours.peer == 0 || serverName.isEmpty())
        return;
    // The server may listen on several sockets of one name, such as an abstract one and a path
    // one; all of them count as server ends.
    QSet<std::uint32_t> serverEnds;
    for (auto it = sockets.cbegin(); it != sockets.cend(); ++it)
        if (it->name == serverName)
            serverEnds.insert(it.key());
    // Our own connection lands among the client sockets too, since its peer is a server end.
    for (auto it = sockets.cbegin(); it != sockets.cend(); ++it)
        if (it->peer != 0 && serverEnds.contains(it->peer))
            clientSockets_.insert(it.key());
}

bool DisplaySocketHolders::holds(std::uint32_t pid) const {
    // A process of another user is never counted, even if it holds such a socket.
    if (pid == 0 || clientSockets_.isEmpty() || !ofOurUser(procRoot_, pid))
        return false;
    const QByteArray folder = QFile::encodeName(QStringLiteral("%1/%2/fd").arg(procRoot_).arg(pid));
    DIR* descriptors = ::opendir(folder.constData());
    if (!descriptors)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(descriptors);
        if (!entry)
            break;
        // Socket links are short; a longer target is cut at 63 bytes and then fails the prefix and
        // suffix check.
        char target[64];
        const ssize_t size =
            ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof target - 1);
        if (size <= 0)
            continue;
        const QByteArray link(target, size);
        if (!link.startsWith("socket:[") || !link.endsWith(']'))
            continue;
        bool number = false;
        // The digits between "socket:[" (8 bytes) and the closing bracket; for example,
        // socket:[4026] gives 4026.
        const std::uint32_t inode = link.mid(8, link.size() - 9).toUInt(&number);
        found = number && clientSockets_.contains(inode);
    }
    ::closedir(descriptors);
    return found;
}

} // namespace vellaro
