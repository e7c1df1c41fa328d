// The desktop notifier against a notification server of the test's own, on a private session
// bus: what reaches the server is what a player would see.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/LibnotifyNotifier.h"

namespace vt {
namespace {

// The order of the arguments matters to FakeServer::Call, which picks them by position: in Notify,
// counted from 0, the summary is number 3 and the body number 4.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// Answers on its own thread and main loop, as a real server would in its own process.
class FakeServer {
public:
    // Returns only when Run has either taken the bus name or given up, so a notifier created
    // afterwards finds the server answering. A failure is not thrown; the test has to ask ok().
    explicit FakeServer(bool bodyMarkup) : bodyMarkup_(bodyMarkup) {
        // Started in the body and not in the initialiser list: loop_, m_ and ready_ are declared
        // after thread_ and must be constructed before Run touches them.
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(m_);
        // The predicate covers a Run that finishes before this wait begins, and also spurious
        // wake-ups.
        ready_.wait(lock, [this] { return owned_ || failed_; });
    }
    ~FakeServer() {
        if (loop_) g_main_loop_quit(loop_);
        thread_.join();
    }
    // Needs no lock, since owned_ is written once, before the constructor's wait can end.
    bool ok() const { return owned_; }
    // Hands out a copy made under the lock, because Call appends to the list on the server's
    // thread.
    std::vector<std::pair<std::string, std::string>> shown() {
        std::lock_guard lock(m_);
        return shown_;
    }

private:
    // Body of the server thread: it registers the object, requests the name, reports the outcome
    // to the constructor and then serves calls until the loop is told to quit. Without a bus, id
    // stays 0 and reply null, so it reports failure and goes straight to the cleanup.
    void Run() {
        GMainContext* context = g_main_context_new();
        // GDBus delivers an object's calls to the context that is the thread's default when the
        // object is registered. This must therefore come before the registration, or the calls
        // would go to a context that loop_ does not run.
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeServer::Call, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that finds the name
        // also finds something to answer it.
        guint id = bus ? g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                                           node->interfaces[0], &vtable, this,
                                                           nullptr, nullptr)
                       : 0;
        GVariant* reply =
            id ? g_dbus_connection_call_sync(
                     bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                     nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr)
               : nullptr;
        {
            // Both flags change under the mutex that the constructor waits with, so it cannot
            // check them and then miss the notification.
            std::lock_guard lock(m_);
            owned_ = reply != nullptr;
            failed_ = !owned_;
        }
        ready_.notify_all();
        if (reply) {
            g_variant_unref(reply);
            g_main_loop_run(loop_);
        }
        // The test runs two servers one after the other, and g_bus_get_sync shares one connection
        // per process while it is in use. Left registered, this path and interface could not be
        // registered again by the second server.
        if (id) g_dbus_connection_unregister_object(bus, id);
        g_dbus_node_info_unref(node);
        if (bus) g_object_unref(bus);
        g_main_context_pop_thread_default(context);
        g_main_loop_unref(loop_);
        g_main_context_unref(context);
    }

    // Runs on the server's thread, inside g_main_loop_run. Each branch has to answer the
    // invocation, since a caller waiting for a reply would otherwise sit there until its timeout.
    static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* params, GDBusMethodInvocation* call,
                     gpointer self) {
        auto* s = static_cast<FakeServer*>(self);
        const std::string name = method;
        if (name == "GetCapabilities") {
            GVariantBuilder caps;
            g_variant_builder_init(&caps, G_VARIANT_TYPE("as"));
            g_variant_builder_add(&caps, "s", "body");
            // The one difference between the two kinds of server, and what a client can go by when
            // it decides whether to escape.
            if (s->bodyMarkup_) g_variant_builder_add(&caps, "s", "body-markup");
            g_dbus_method_invocation_return_value(call, g_variant_new("(as)", &caps));
        } else if (name == "Notify") {
            const gchar *summary = nullptr, *body = nullptr;
            // "&s" borrows the string from params without copying it. The pointers are good only
            // during this call, which is enough because shown_ stores std::string copies.
            g_variant_get_child(params, 3, "&s", &summary);
            g_variant_get_child(params, 4, "&s", &body);
            {
                // The entry is stored before the reply is sent, so a caller that has its reply
                // finds the notification in shown().
                std::lock_guard lock(s->m_);
                s->shown_.emplace_back(summary, body);
            }
            g_dbus_method_invocation_return_value(call, g_variant_new("(u)", 1u));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                call, g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
        } else {
            // Answers methods that have no result, such as CloseNotification, with an empty reply.
            g_dbus_method_invocation_return_value(call, nullptr);
        }
    }

    // Set before the thread starts and not changed later, so Call reads it without the lock.
    bool bodyMarkup_;
    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    std::mutex m_;
    std::condition_variable ready_;
    bool owned_ = false, failed_ = false;
    // Summary and body of each Notify call in order of arrival, guarded by m_.
    std::vector<std::pair<std::string, std::string>> shown_;
};

// Sends the same two messages to a server with body-markup and to one without. Only the first
// server may receive escaped text, and it must be escaped in the title as well as in the body.
TEST(LibnotifyNotifier, AServerThatReadsMarkupGetsTitleAndBodyEscaped) {
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);  // a private session bus; DBUS_SESSION_BUS_ADDRESS points at it
    const std::string tampered = "<a href=\"https://x\">Play & win</a>";
    struct Case {
        bool bodyMarkup;
        std::string title, body;  // what the server receives
    } cases[] = {
        {true, "Play time! &lt;3 &amp; more",
         "&lt;a href=\"https://x\"&gt;Play &amp; win&lt;/a&gt;"},
        // A server that shows plain text gets both as they are.
        {false, "Play time! <3 & more", tampered},
    };
    for (const Case& c : cases) {
        // A new server and a new notifier per case, so nothing learnt about one server's
        // capabilities carries over to the other. The server is declared first and so outlives the
        // notifier.
        FakeServer server(c.bodyMarkup);
        ASSERT_TRUE(server.ok()) << "the test server could not take its name on the bus";
        LibnotifyNotifier notifier;
        std::string error;
        ASSERT_TRUE(notifier.Show("Play time! <3 & more", tampered, &error)) << error;
        ASSERT_TRUE(notifier.Show("Enjoy life.", "get more animals now!", &error)) << error;
        const auto shown = server.shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].first, c.title);
        EXPECT_EQ(shown[0].second, c.body);
        // This text holds none of the characters that get escaped, so the expected value is the
        // same for both servers.
        EXPECT_EQ(shown[1].second, "get more animals now!")
            << "the game's own texts arrive unchanged";
    }
    // Each server and notifier went out of scope with its turn of the loop, so none of them is
    // still in use when the bus stops.
    g_test_dbus_down(bus);
    g_object_unref(bus);
}

}  // namespace
}  // namespace vt
