/*
 * Gives a test its own temporary folder and runs the game binary against the data folder inside
 * it. Launch builds the command line for each run; Vantoola waits for its end, and Prefs and
 * SetPref go through Vantoola. Play and PlayInWindow both end in Run, which writes the script,
 * runs the game and parses the dump it left. State passes between runs only through files, since
 * each call starts a new process.
 */
#include "GameFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt::e2e {
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameFolder::GameFolder() {
    std::string pattern = testing::TempDir() + "vantoola-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path. On failure root_
    // stays empty, and the destructor has nothing to remove.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a folder from " << pattern;
        return;
    }
    root_ = pattern;
    dataDir_ = root_ + "/data";
    scratchDir_ = root_ + "/scratch";
    fs::create_directories(scratchDir_);
    // The game creates the data folder itself, as on a first launch.
}

GameFolder::~GameFolder() {
    if (root_.empty()) return;
    if (testing::Test::HasFailure()) {
        std::cerr << "kept the run's files in " << root_ << "\n";
        return;
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
}

ProcessResult GameFolder::Vantoola(std::vector<std::string> args) const {
    return Launch(std::move(args))->Wait();
}

std::unique_ptr<RunningProcess> GameFolder::Launch(std::vector<std::string> args) const {
    args.insert(args.begin(), VANTOOLA_BINARY);
    args.push_back("--data-dir");
    args.push_back(dataDir_);
    return std::make_unique<RunningProcess>(args, scratchDir_);
}

PlayResult GameFolder::Run(const Script& script, std::vector<std::string> args) const {
    // Numbering keeps earlier runs' files: the first run uses script-1.json and dump-1.json, the
    // second script-2.json and dump-2.json.
    const std::string n = std::to_string(++runs_);
    PlayResult r;
    r.scriptPath = Scratch("script-" + n + ".json");
    const std::string dumpPath = Scratch("dump-" + n + ".json");
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the game starts.
    std::ofstream(r.scriptPath) << script.Text() << "\n";
    std::vector<std::string> all = {"--input", r.scriptPath, "--dump-state", dumpPath};
    all.insert(all.begin(), args.begin(), args.end());
    r.process = Vantoola(all);
    std::ifstream in(dumpPath);
    // With exceptions off, bad JSON gives a discarded value, reported below; a missing dump just
    // leaves r.dump null.
    if (in) r.dump = nlohmann::json::parse(in, nullptr, false);
    if (r.dump.is_discarded()) {
        ADD_FAILURE() << "the dump " << dumpPath << " is not JSON";
        r.dump = nullptr;
    }
    return r;
}

PlayResult GameFolder::Play(const Script& script, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(script, args);
}

PlayResult GameFolder::PlayInWindow(const Script& script,
                                    const std::vector<std::string>& extra) const {
    return Run(script, extra);
}

nlohmann::json GameFolder::Prefs() const {
    ProcessResult r = Vantoola({"prefs"});
    EXPECT_EQ(r.exitCode, 0) << r.Describe();
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        ADD_FAILURE() << "`vantoola prefs` did not print a JSON object:\n" << r.out;
        return nlohmann::json::object();
    }
    return j;
}

void GameFolder::SetPref(const std::string& key, int value) const {
    ProcessResult r = Vantoola({"prefs", "set", key, "--int", std::to_string(value)});
    // ASSERT_EQ returns from this function only: the test is marked failed but its body goes on.
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
}

void GameFolder::SetPref(const std::string& key, const std::string& value) const {
    ProcessResult r = Vantoola({"prefs", "set", key, "--string", value});
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
}

}  // namespace vt::e2e
