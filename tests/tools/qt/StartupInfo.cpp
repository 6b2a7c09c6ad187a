// Listens on an X display for the startup notification messages that programs and launchers send
// (_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO client messages to the root window, 20 bytes of
// text each, a message ending at its first NUL) and prints each whole message on a line.
//
//   startup_info SECONDS     prints "listening" once it listens, then the messages, and ends
//                            after the first "remove:" message or after SECONDS
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_info: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    // The messages go to the clients that listen for property changes on the root window.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has taken the mask before the caller is told.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("listening\n");
    std::fflush(stdout);

    // A message's text so far, by the window that sends it.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection)) return 2;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&descriptor, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->format == 8 && (message->type == begin || message->type == more)) {
                if (message->type == begin) text.clear();
                const char* bytes = reinterpret_cast<const char*>(message->data.data8);
                const size_t length = strnlen(bytes, 20);
                text.append(bytes, length);
                if (length < 20) {  // the message ends here
                    std::printf("%s\n", text.c_str());
                    std::fflush(stdout);
                    const bool removed = text.rfind("remove:", 0) == 0;
                    text.clear();
                    if (removed) {
                        std::free(event);
                        return 0;
                    }
                }
            }
        }
        std::free(event);
    }
    return 1;
}
