// stalled-mount MOUNTPOINT [NAME...]: mounts a file system whose every
// request waits until a line "release" arrives on standard input. Standard
// input closing (the test ended, however) releases everything and unmounts.
// Once released, the NAMEs exist, in any folder: those without a dot as
// empty folders, those with one as empty files; nothing else does.
// Prints "mounted" when the mount is in place.
#define FUSE_USE_VERSION 312

#include <fuse3/fuse.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

std::mutex mutex;
std::condition_variable releasedChanged;
bool released = false;
std::set<std::string> names;

void waitForRelease() {
    std::unique_lock lock(mutex);
    releasedChanged.wait(lock, [] { return released; });
}

void release() {
    const std::lock_guard lock(mutex);
    released = true;
    releasedChanged.notify_all();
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
    if (argc < 2) {
        std::cerr << "usage: stalled-mount MOUNTPOINT [NAME...]\n";
        return 64;
    }
    const std::string mountPoint = argv[1];
    names.insert(argv + 2, argv + argc);
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    char program[] = "stalled-mount";
    char* arguments[] = {program};
    fuse_args args = FUSE_ARGS_INIT(1, arguments);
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
