// A short session of the store's writes as the game makes them, run under WriteRecorder:
//   powercut_session play DIR   first launch (87 keys, one commit each), 120 frames with a
//                               jump's coins every 4th and a purchase (one batch) every 15th,
//                               a scene load's checkpoint every 50th, then the quit
//   powercut_session open DIR   opens the store once (a damaged one is rescued) and quits
//   powercut_session leave DIR  sends the sixteen reminders of a focus loss in one batch,
//                               between the marks "leave" and "left"
// After each set or batch returns it marks "state <digest>" (" purchase" for a purchase); each
// frame ends with "frame" once the store's thread has caught up, as it does long before the
// next frame on a working disk.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "StoreDigest.h"
#include "platform/core/Log.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace {

void Mark(const std::string& text) {
    using MarkFn = void (*)(const char*);
    static const auto mark = reinterpret_cast<MarkFn>(dlsym(RTLD_DEFAULT, "vt_record_mark"));
    if (mark) mark(text.c_str());
}

const char* const kKinds[] = {"buffalo",   "zebra",       "giraffe",    "elephant",   "bubalus",
                              "gratiszeb", "ganasraffe",  "amableleph", "bison",      "zinata",
                              "gipuffy",   "elendia",     "bupouli",    "zepouli",    "gipouli",
                              "elepouli",  "buzetraites", "zepriscus",  "gispiculus", "eflamma"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: powercut_session play|open DIR\n");
        return 2;
    }
    if (std::strcmp(argv[1], "leave") == 0) {
        vt::LocalNotificationScheduler reminders(argv[2]);
        const auto now = std::chrono::system_clock::now();
        Mark("leave");
        {
            vt::NotificationBatch batch(reminders);
            for (int h = 0; h < 16; ++h)
                reminders.Send("Vantoola_channel_24", "Play time!", "Come back",
                               now + std::chrono::hours(24 * (h + 1)));
        }
        Mark("left");
        return reminders.Pending().size() == 16 ? 0 : 4;
    }
    auto opened = vt::OpenPreferenceStore(argv[2]);
    auto* store = dynamic_cast<vt::SqlitePreferenceStore*>(opened.get());
    if (!store) return 3;
    if (std::strcmp(argv[1], "open") == 0) return 0;

    auto ack = [&](bool purchase) {
        Mark("state " + vt::test::StoreDigest(store->All()) + (purchase ? " purchase" : ""));
    };
    auto frameEnd = [&] {
        store->WaitForCheckpoint();
        Mark("frame");
    };
    // The first launch: every key written on its own.
    for (const auto& [key, value] : {std::pair<const char*, int>{"gameRunCounter", 0},
                                     {"GamePlayedCounter", 1},
                                     {"bestDistanse", 0},
                                     {"Sound", 1},
                                     {"SoundRun", 1},
                                     {"Vibrate", 1}}) {
        store->SetInt(key, value);
        ack(false);
    }
    store->SetString("coin", "0");
    ack(false);
    for (const char* kind : kKinds) {
        const std::string k = kind;
        store->SetInt(k + "Bought", k == "buffalo");
        ack(false);
        for (const char* ending : {"Value", "UpgradeCost", "LVL"}) {
            store->SetString(k + ending, "1");
            ack(false);
        }
    }
    frameEnd();

    long long coin = 0;
    int purchases = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        if (frame % 4 == 0) {
            coin += 7 * frame;
            store->SetString("coin", std::to_string(coin));
            ack(false);
        }
        if (frame % 15 == 0) {
            const std::string k = kKinds[purchases % 20];
            ++purchases;
            coin -= 10;
            vt::PreferenceBatch batch(*store);
            store->SetString("coin", std::to_string(coin));
            store->SetInt(k + "Bought", 1);
            store->SetString(k + "Value", std::to_string(purchases * 3));
            store->SetString(k + "UpgradeCost", std::to_string(purchases * 11));
            store->SetString(k + "LVL", std::to_string(purchases + 1));
        }
        if (frame % 15 == 0) ack(true);
        if (frame % 50 == 0) store->CheckpointInBackground();
        frameEnd();
    }
    store->Checkpoint();
    opened.reset();
    Mark("quit");
    return 0;
}
