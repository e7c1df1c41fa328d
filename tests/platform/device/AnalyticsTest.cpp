/*
 * Checks how LocalAnalytics carries events from memory to an outbox on disk and what it does when
 * that fails. Events are buffered by Report and written by Flush, by a full batch or by
 * destruction; those that cannot be written wait in a pending file for a later session. Most tests
 * therefore let an instance go out of scope and then read the folder back through Outbox. The last
 * test covers the in-memory RecordingAnalytics.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DeviceTestSupport.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalTime.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using std::chrono::system_clock;

const system_clock::time_point kNoon = system_clock::from_time_t(1798034400);  // a fixed moment

// Reads from disk, not from a live instance. A failed read is reported here but does not end the
// test, so callers check the size before they index.
std::vector<AnalyticsEvent> Outbox(const fs::path& folder) {
    std::vector<AnalyticsEvent> events;
    std::string error;
    EXPECT_TRUE(LocalAnalytics::ReadOutbox(folder, &events, &error)) << error;
    return events;
}

TEST(LocalAnalytics, FlushedEventsSurviveAReopenApartFromThePreferences) {
    test::TempFolder folder;
    test::LogCapture log;
    {
        // The clock is passed in, so the time stored with an event can be compared exactly.
        LocalAnalytics analytics(folder.path(), [] { return kNoon; });
        analytics.Report("level_start");
        analytics.Report("level_end", {{"meter", 152}});
        EXPECT_TRUE(Outbox(folder.path()).empty()) << "buffered until a flush";
        ASSERT_EQ(analytics.Reported().size(), 2u);
        EXPECT_EQ(analytics.Reported()[1].params.at("meter"), 152);
        analytics.Flush();
        EXPECT_EQ(analytics.Buffered(), 0u);
        analytics.Flush();  // nothing left: writes nothing twice
        EXPECT_EQ(analytics.Reported().size(), 2u) << "Reported keeps flushed events";
    }
    const auto events = Outbox(folder.path());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_EQ(events[1].name, "level_end");
    EXPECT_EQ(events[1].params, (std::map<std::string, int32_t>{{"meter", 152}}));
    // Formatted by the same function and not written out as text, so the check holds in any time
    // zone.
    EXPECT_EQ(events[1].time, FormatLocalTime(kNoon));
    EXPECT_FALSE(fs::exists(PreferenceFile(folder.path())));

    // A later process appends after them, and its Reported() holds only its own events.
    LocalAnalytics next(folder.path(), [] { return kNoon; });
    next.Report("level_start");
    EXPECT_EQ(next.Reported().size(), 1u);
    next.Flush();
    EXPECT_EQ(Outbox(folder.path()).size(), 3u);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

TEST(LocalAnalytics, AFullBatchIsWrittenWithoutAskingAndTheRestAtDestruction) {
    test::TempFolder folder;
    {
        LocalAnalytics analytics(folder.path(), [] { return kNoon; });
        // Counts from 1, so it stops one event short of a full batch. With a batch of 32 it
        // reports meters 1 to 31, and the event after the loop is the one that fills it.
        for (size_t i = 1; i < LocalAnalytics::kBatch; ++i)
            analytics.Report("level_end", {{"meter", int(i)}});
        EXPECT_TRUE(Outbox(folder.path()).empty());
        analytics.Report("level_end", {{"meter", 32}});  // goes in on the outbox's own thread
        // Keep this before the read of the outbox: the write happens on another thread, and this
        // call is what waits for it.
        EXPECT_EQ(analytics.Buffered(), 0u);             // once it has landed
        EXPECT_EQ(Outbox(folder.path()).size(), LocalAnalytics::kBatch);
        analytics.Report("level_start");
    }
    const auto events = Outbox(folder.path());
    ASSERT_EQ(events.size(), LocalAnalytics::kBatch + 1);
    EXPECT_EQ(events[31].params.at("meter"), 32) << "in the order reported";
}

TEST(LocalAnalytics, UnwritableFolderKeepsEventsInMemoryWithOneWarning) {
    test::TempFolder folder;
    test::WriteBytes(folder / "file", "x");
    test::LogCapture log;
    // The parent of this path is a regular file, so the folder cannot be made, not even by root,
    // whom a permission bit would not stop.
    LocalAnalytics analytics(folder / "file" / "vantoola", [] { return kNoon; });
    analytics.Report("level_start");
    analytics.Flush();
    analytics.Report("level_end", {{"meter", 3}});
    analytics.Flush();
    // Two failed flushes must neither lose events nor repeat the warning.
    EXPECT_EQ(analytics.Buffered(), 2u);
    EXPECT_EQ(analytics.Reported().size(), 2u);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
}

TEST(LocalAnalytics, DamagedOutboxIsKeptAside) {
    test::TempFolder folder;
    // Not the header of a database, so the file cannot be opened as one and has to be moved away
    // before a fresh outbox is made.
    test::WriteBytes(AnalyticsFile(folder.path()), std::string(3000, '\x7f'));
    test::LogCapture log;
    {
        LocalAnalytics analytics(folder.path(), [] { return kNoon; });
        analytics.Report("level_start");
    }
    EXPECT_EQ(Outbox(folder.path()).size(), 1u);
    EXPECT_EQ(test::FilesStartingWith(folder.path(), "analytics.db.damaged-").size(), 1u);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
}

TEST(LocalAnalytics, EventsTheOutboxCannotTakeWaitForTheNextSessionInOrder) {
    test::TempFolder folder, outside;
    {
        // Runs before the link exists, so this event reaches the outbox itself and must stay first
        // in the list.
        LocalAnalytics first(folder.path(), [] { return kNoon; });
        first.Report("level_start");
    }
    // A link beside the outbox: it is not opened for writing while the link is there.
    const fs::path wal = AnalyticsFile(folder.path()).string() + "-wal";
    // The link's target does not exist, so anything written through it would appear in the outside
    // folder, which is checked to be empty.
    fs::create_symlink(outside / "elsewhere", wal);
    test::LogCapture log;
    // Two separate sessions, so the second has to add its event after the one the first left
    // waiting, not overwrite it.
    for (const char* name : {"level_end", "level_start"}) {
        LocalAnalytics blocked(folder.path(), [] { return kNoon; });
        blocked.Report(name, {{"meter", 7}});
    }
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 2u)
        << "one line for each session that could not write";
    EXPECT_TRUE(fs::is_empty(outside.path()));
    // Reads the folder afresh at each call, as it is used both before and after the link is
    // removed.
    auto names = [&] {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : Outbox(folder.path())) out.push_back(e.name);
        return out;
    };
    const std::vector<std::string> expected = {"level_start", "level_end", "level_start"};
    EXPECT_EQ(names(), expected) << "the command lists the waiting events after the outbox";

    fs::remove(wal);
    {
        // Creating and destroying an instance must be enough to move the waiting events over.
        LocalAnalytics next(folder.path(), [] { return kNoon; });  // reports nothing itself
    }
    EXPECT_EQ(names(), expected);
    EXPECT_FALSE(fs::exists(PendingAnalyticsFile(folder.path())))
        << "all of them are in the outbox now";
    // Index 1 is the first event that had to wait, so its parameters survived the pending file
    // too.
    EXPECT_EQ(Outbox(folder.path())[1].params.at("meter"), 7);
}

TEST(LocalAnalytics, AWaitingEventNestedDeepIsSkippedAndTheOthersGoIn) {
    test::TempFolder folder;
    // 600 KB of one params object inside another: copying or printing that tree recursed
    // through the whole stack.
    std::string deep = R"({"name":"deep","params":)";
    for (int i = 0; i < 100000; ++i) deep += R"({"a":)";
    // The run of braces closes the nested objects and the one after it closes the event. The
    // newline matters: each line holds one event, so the sound one starts on its own.
    deep += "1" + std::string(100000, '}') + "}\n";
    std::ofstream(PendingAnalyticsFile(folder.path()))
        << deep << R"({"name":"level_end","params":{"meter":7},"time":"2027-01-01T12:00:00"})"
        << "\n";
    ASSERT_EQ(Outbox(folder.path()).size(), 1u) << "the analytics command lists the sound one";
    EXPECT_EQ(Outbox(folder.path())[0].params.at("meter"), 7);
    {
        LocalAnalytics next(folder.path(), [] { return kNoon; });
    }  // a launch takes them in
    const std::vector<AnalyticsEvent> events = Outbox(folder.path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_end");
}

TEST(RecordingAnalytics, RecordsNamesParametersAndFlushes) {
    RecordingAnalytics a;
    // Reports go through the interface, as a caller would make them, while the results are read
    // from the concrete object.
    AnalyticsReporter& r = a;
    r.Report("level_start");
    r.Report("level_end", {{"meter", 9}});
    r.Flush();
    ASSERT_EQ(a.Reported().size(), 2u);
    EXPECT_EQ(a.Reported()[0].name, "level_start");
    EXPECT_EQ(a.Reported()[1].params.at("meter"), 9);
    EXPECT_EQ(a.flushes, 1);
}

}  // namespace
}  // namespace vt
