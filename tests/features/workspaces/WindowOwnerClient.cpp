// A client whose process is not what it was: window_owner_client MODE TITLE
// maps a window titled TITLE that names this host and claims this process's
// pid, then
//   hand-over: forks, prints the child's pid and exits, as daemonising
//              programs do; the child keeps the connection and the window;
//   blank:     blanks its command line to NULs, as programs that hide their
//              arguments do, prints "blank" and keeps the window.
// Either runs until stopped.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void setText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const char* text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        std::uint32_t(std::strlen(text)), text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 64;
    const bool handOver = std::strcmp(argv[1], "hand-over") == 0;
    const char* title = argv[2];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    setText(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    setText(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), title);
    setText(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, "handed\0HandedOver");
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    setText(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    const std::uint32_t pid = std::uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_map_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::fflush(stdout);
    if (!handOver) {
        // The arguments lie one after another; the kernel reads them from there.
        char* end = argv[argc - 1] + std::strlen(argv[argc - 1]);
        std::memset(argv[0], 0, std::size_t(end - argv[0]));
        std::puts("blank");
        std::fflush(stdout);
        while (xcb_generic_event_t* event = xcb_wait_for_event(c))
            std::free(event);
        return 0;
    }
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child > 0) {
        std::printf("%d\n", int(child));
        std::fflush(stdout);
        _exit(0);
    }
    // The child holds the connection until the server closes it or it is stopped.
    std::fclose(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c))
        std::free(event);
    return 0;
}
