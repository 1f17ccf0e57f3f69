// stalled-mount MOUNTPOINT [NAME...]: mounts a file system whose every
// request waits until a line "release" arrives on standard input. Standard
// input closing (the test ended, however) releases everything and unmounts.
// Once released, the NAMEs exist, in any folder: those without a dot as
// empty folders, those with one as empty files; nothing else does.
// stalled-mount --mirror SOURCE MOUNTPOINT: the mount shows SOURCE, read
// only, and answers at once until a line "stall" arrives; then every
// request waits until "release".
// Prints "mounted" when the mount is in place.
#define FUSE_USE_VERSION 312

#include <fuse3/fuse.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::mutex mutex;
std::condition_variable releasedChanged;
bool released = false;
std::set<std::string> names;
std::string mirrored; // the folder shown, in the mirroring mode

void waitForRelease() {
    std::unique_lock lock(mutex);
    releasedChanged.wait(lock, [] { return released; });
}

void release() {
    const std::lock_guard lock(mutex);
    released = true;
    releasedChanged.notify_all();
}

void stall() {
    const std::lock_guard lock(mutex);
    released = false;
}

std::string source(const char* path) {
    return mirrored + path;
}

int mirrorGetattr(const char* path, struct stat* info, fuse_file_info*) {
    waitForRelease();
    return ::lstat(source(path).c_str(), info) == 0 ? 0 : -errno;
}

int mirrorReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
    waitForRelease();
    DIR* folder = ::opendir(source(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent* entry = ::readdir(folder))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(folder);
    return 0;
}

int mirrorOpen(const char* path, fuse_file_info* file) {
    waitForRelease();
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(source(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    file->fh = std::uint64_t(fd);
    return 0;
}

int mirrorRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    waitForRelease();
    const ssize_t read = ::pread(int(file->fh), buffer, size, offset);
    return read < 0 ? -errno : int(read);
}

int mirrorRelease(const char*, fuse_file_info* file) {
    ::close(int(file->fh));
    return 0;
}

int mirrorReadlink(const char* path, char* buffer, size_t size) {
    waitForRelease();
    const ssize_t length = ::readlink(source(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

const char* nameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool isFolder(const char* path) {
    return std::strcmp(path, "/") == 0 || !std::strchr(nameOf(path), '.');
}

int getattr(const char* path, struct stat* info, fuse_file_info*) {
    waitForRelease();
    if (std::strcmp(path, "/") != 0 && names.count(nameOf(path)) == 0)
        return -ENOENT;
    std::memset(info, 0, sizeof *info);
    info->st_mode = isFolder(path) ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    info->st_nlink = isFolder(path) ? 2 : 1;
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    waitForRelease();
    if (!isFolder(path))
        return -ENOTDIR;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int open(const char*, fuse_file_info*) {
    waitForRelease();
    return 0;
}

int read(const char*, char*, size_t, off_t, fuse_file_info*) {
    waitForRelease();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool mirroring = argc >= 4 && std::strcmp(argv[1], "--mirror") == 0;
    if (argc < 2 || (!mirroring && std::strcmp(argv[1], "--mirror") == 0)) {
        std::cerr << "usage: stalled-mount MOUNTPOINT [NAME...]\n"
                     "       stalled-mount --mirror SOURCE MOUNTPOINT\n";
        return 64;
    }
    fuse_operations operations{};
    std::string mountPoint;
    if (mirroring) {
        mirrored = argv[2];
        mountPoint = argv[3];
        released = true;
        operations.getattr = mirrorGetattr;
        operations.readdir = mirrorReaddir;
        operations.open = mirrorOpen;
        operations.read = mirrorRead;
        operations.release = mirrorRelease;
        operations.readlink = mirrorReadlink;
    } else {
        mountPoint = argv[1];
        names.insert(argv + 2, argv + argc);
        operations.getattr = getattr;
        operations.readdir = readdir;
        operations.open = open;
        operations.read = read;
    }
    char program[] = "stalled-mount";
    // Nothing the kernel keeps answers for the mount once it stalls.
    char noCache[] = "-oentry_timeout=0,attr_timeout=0,negative_timeout=0";
    char* arguments[] = {program, noCache};
    fuse_args args = FUSE_ARGS_INIT(mirroring ? 2 : 1, arguments);
    fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
    fuse_opt_free_args(&args);
    if (!fs || fuse_mount(fs, mountPoint.c_str()) != 0) {
        std::cerr << "stalled-mount: cannot mount on " << mountPoint << "\n";
        if (fs)
            fuse_destroy(fs);
        return 1;
    }
    std::thread([fs, mountPoint] {
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "release")
                release();
            else if (line == "stall") {
                stall();
                std::cout << "stalled" << std::endl;
            }
        }
        release();
        fuse_exit(fs);
        // The loop notices the exit only with its next request.
        struct stat info {};
        ::stat(mountPoint.c_str(), &info);
    }).detach();
    std::cout << "mounted" << std::endl;
    fuse_loop_config* config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(config, 64);
    const int status = fuse_loop_mt(fs, config);
    fuse_loop_cfg_destroy(config);
    fuse_unmount(fs);
    fuse_destroy(fs);
    return status == 0 ? 0 : 1;
}
