/*
 * Plays run after run through a phase machine that BeforeFrame advances once per frame: menu,
 * shopping, starting, running, ended, with a scene load leading back to the menu. During a run,
 * Run refreshes the track view, works out from two rider flags whether it is riding, flying or
 * mounting, and hands over to Ride or Fly. These turn their decisions into queued input, and held_
 * records whether the finger is down. Ride notes the target at the jump so that Fly can tell a
 * planned catch from a chance one. EndRun closes the figures, but the record is stored only when
 * the retry has reloaded the scene.
 */
#include "bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bot/CoinWriteLog.h"
#include "bot/FlightPlanner.h"
#include "bot/RidePlanner.h"
#include "bot/ShopPlanner.h"
#include "platform/app/InputScript.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"

namespace vt::bot {
namespace {

constexpr int kMenuSettleFrames = 30;  // the settings load 0.1 s after the scene starts
constexpr int kRetryDelayFrames = 40;  // let the retry menu be seen

bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }

// Heading in radians, 0 along +z and growing toward +x: a forward of (1, 0, 0) gives pi/2.
float YawOf(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

DumpValue MemoryDump(const MemorySample& m) {
    return DumpValue::Object{{"heapBytes", m.heapBytes}, {"residentBytes", m.residentBytes}};
}

}  // namespace

AutoPlayer::AutoPlayer(const AppOptions& options, const AutopilotOptions& pilot)
    : runsWanted_(pilot.runs), trace_(options.verbose) {
    runs_.reserve(size_t(std::max(runsWanted_, 256)));  // no growth between memory samples
}

std::unique_ptr<FrameDriver> AutoPlayer::Make(const AppOptions& options,
                                              const AutopilotOptions& pilot) {
    if (pilot.logCoinWrites) CoinWriteLog::Install(options.dataDir);
    return std::make_unique<AutoPlayer>(options, pilot);
}

// A run counts once its record is stored, so the last one wanted still needs its retry click and
// reload. Zero runs wanted means no end.
bool AutoPlayer::finished() const { return runsWanted_ > 0 && int(runs_.size()) >= runsWanted_; }

void AutoPlayer::Press() {
    Input::QueuePress(Input::mousePosition());
    held_ = true;
}

void AutoPlayer::Release() {
    Input::QueueRelease(Input::mousePosition());
    held_ = false;
}

// A click spans two frames: the press goes out now and BeforeFrame sends the release in the next.
// Clicked at frame 100 with the default settling, it is released at 101 and Waiting holds until
// 104. When the target is not found nothing is queued and no wait is set, so the caller can try
// again at once.
void AutoPlayer::Click(const std::string& target, int frame, int settleFrames) {
    auto at = ScreenCentreOf(target);
    if (!at) return;
    Input::QueuePress(*at);
    clickAt_ = *at;
    pendingClickRelease_ = frame + 1;
    held_ = false;
    waitUntil_ = frame + 1 + settleFrames;
}

void AutoPlayer::BeforeFrame(World& world, int frame) {
    clock_.Tick(world.sceneLoads() != sceneLoads_ && sceneLoads_ >= 0);
    // The release takes the frame to itself. A scene load seen now is still handled in the next
    // frame, since sceneLoads_ has not been updated yet.
    if (pendingClickRelease_ >= 0 && frame >= pendingClickRelease_) {
        Input::QueueRelease(clickAt_);
        pendingClickRelease_ = -1;
        return;
    }
    // The initial -1 differs from any real count, so the first frame comes through here too and
    // scans the scene.
    if (world.sceneLoads() != sceneLoads_) {
        sceneLoads_ = world.sceneLoads();
        // Only a reload that follows a finished run stores a record; one from another phase just
        // goes back to the menu.
        if (phase_ == Phase::Ended) {
            current_.memory = MemoryProbe::Take();
            runs_.push_back(current_);
            trace_.Run(runs_.size(), runs_.back());
        }
        view_.Rescan(world);
        phase_ = Phase::Menu;
        phaseFrames_ = 0;
        waitUntil_ = frame + kMenuSettleFrames;
        menuPurchases_ = 0;
        shopStalled_ = false;
    }
    if (finished()) return;
    ++phaseFrames_;
    switch (phase_) {
        case Phase::Menu:
            Menu(world, frame);
            break;
        case Phase::Shopping:
            Shop(frame);
            break;
        case Phase::Starting:
            if (const RunState run = TrackView::Run(); run.started) {
                current_ = RunRecord{};
                current_.purchases = menuPurchases_;
                // Taken after the shopping, so that coinsEarned leaves out what the purchases
                // cost.
                startBalance_ = run.coins;
                startTime_ = Time::time;
                wasFlying_ = wasMounting_ = false;
                phase_ = Phase::Running;
                Press();  // hold on
            } else if (phaseFrames_ > 120 && Shown("MainMenu")) {
                phase_ = Phase::Menu;  // the start click went astray
            }
            break;
        case Phase::Running:
            Run(world, frame);
            break;
        case Phase::Ended:
            Ended(world, frame);
            break;
    }
}

void AutoPlayer::Menu(World&, int frame) {
    if (Waiting(frame) || !Shown("MainMenu")) return;
    phase_ = Phase::Shopping;
    phaseFrames_ = 0;
    coinsBeforeClick_ = TrackView::Run().coins;
    Shop(frame);
}

// Makes at most one click per call and lets it settle before judging the result. With one
// affordable item the calls click ShopButton, the item, ShopCloseButton and StartButton in turn.
void AutoPlayer::Shop(int frame) {
    if (Waiting(frame)) return;
    const BigInteger coins = TrackView::Run().coins;
    // A purchase click that left the balance alone means the shop will not sell: stop trying.
    if (menuPurchases_ > 0 && coins == coinsBeforeClick_ && !shopStalled_) {
        // The purchase was counted when it was clicked, so it is taken back. The flag lasts until
        // the next scene load and keeps this correction from being made twice.
        shopStalled_ = true;
        --menuPurchases_;
    }
    auto choice = shopStalled_ ? std::nullopt : ShopPlanner::Choose(coins);
    bool open = Shown("Shop");
    if (choice && menuPurchases_ < 1000) {
        if (!open) {
            Click("ShopButton", frame);
            return;
        }
        // The next call compares the balance with this one to see whether the click bought
        // anything.
        coinsBeforeClick_ = coins;
        ++menuPurchases_;
        Click(std::string(InfoOf(*choice).name) + "Button", frame);
        return;
    }
    if (open) {
        Click("ShopCloseButton", frame);
        return;
    }
    // The phase moves on even if the button was not found; Starting returns to the menu after 120
    // frames if the run has not begun.
    Click("StartButton", frame);
    phase_ = Phase::Starting;
    phaseFrames_ = 0;
}

void AutoPlayer::Run(World& world, int frame) {
    view_.Refresh(world);
    const RiderState* rider = view_.rider();
    const RunState run = TrackView::Run();
    if (!run.started || !rider) {
        // Must come before the was-flags are updated: EndRun names what the rider was doing from
        // the values of the frame before.
        EndRun();
        return;
    }
    // In the air and attached is mounting, in the air alone is flying, attached alone is riding.
    // Catches and drops are read from the change since the last frame: mounting to riding is a
    // catch, mounting to detached is a drop.
    bool attached = rider->attached;
    bool flying = rider->onAir && !attached;
    bool mounting = rider->onAir && attached;
    if (wasMounting_ && !rider->onAir && attached) {
        ++current_.catches;
        trace_.Caught(view_.mount(), aimTarget_ && view_.mount() == aimTarget_.get(),
                      Time::time - mountStart_);
    }
    if (mounting && !wasMounting_) mountStart_ = Time::time;
    if (wasMounting_ && !attached) trace_.Dropped(Time::time - mountStart_);
    trace_.Frame(*rider, view_.mount(), flying, mounting);
    // Stored before the pause test, so a change of state is not counted again when play resumes.
    wasFlying_ = flying;
    wasMounting_ = mounting;
    if (run.paused) return;
    if (mounting) {
        // Keep the finger down: a rider who let go while mounting jumps on by itself.
        if (!held_) Press();
        return;
    }
    if (flying) {
        Fly(frame);
        return;
    }
    if (attached) Ride(frame);
}

void AutoPlayer::Ride(int frame) {
    const RiderState& rider = *view_.rider();
    GameObject* mount = view_.mount();
    const std::optional<MountState>& state = view_.mountState();
    if (!state) return;
    if (!held_) {
        Press();
        return;
    }
    const float now = Time::time;
    const float age = state->clockRunning ? now - state->clockStart : 0;
    const Vector3 riderAt = rider.transform->position();
    const Vector3 mountAt = mount->transform().position();
    const float yaw = YawOf(mount->transform());
    float radius = 0.6f;
    if (auto* capsule = mount->GetComponent<CapsuleCollider>()) radius = capsule->radius;

    // Steering is planned afresh every third frame at most; the frames between go on turning
    // toward the last steerYaw_.
    if (frame - lastPlanFrame_ >= 3) {
        lastPlanFrame_ = frame;
        steerYaw_ =
            RidePlanner::Choose(view_, mountAt, riderAt, yaw, state->speed, radius, state->wild)
                .yaw;
    }
    if (TrackView::Run().steering) {
        // The steering turns 0.1 x 30 degrees per pixel, over the screen width in hundreds.
        const float degreesPerPixel = 3.0f / float(std::max(1, Screen::width / 100));
        // At a width of 1080 the integer division gives 10, so a pixel turns 0.3 degrees and a
        // heading 15 degrees off needs 50 pixels. The clamp then limits one frame to 45 degrees,
        // and moves of half a pixel or less are dropped.
        float dx = (steerYaw_ * math::kRad2Deg - state->swip) / degreesPerPixel;
        dx = std::clamp(dx, -150.0f, 150.0f);
        if (std::abs(dx) > 0.5f) Input::QueueMoveBy(dx, 0);
    }

    // A mount that met a rock too slowly to crash stays pressed against it: a player would
    // jump off rather than wait for ever.
    if (!(stuckMount_ == mount) || glm::length(mountAt - stuckAt_) > 1) {
        // The anchor moves only on a change of mount or after more than one unit, so slow creeping
        // adds up: a mount averaging under about 0.67 units a second counts as stuck after 1.5 s.
        stuckMount_ = mount;
        stuckAt_ = mountAt;
        stuckSince_ = now;
    }
    const bool stuck = now - stuckSince_ > 1.5f;

    if (rider.firstJumped || rider.onAir) return;
    const float clear =
        RidePlanner::ClearTime(view_, mountAt, yaw, state->speed, radius, state->wild);
    // Stays 0 when no free animal is in the window ahead, and then any sure plan passes the value
    // test below.
    BigInteger bestAhead(0);
    for (const AnimalSighting& a : view_.animals()) {
        float dz = a.position.z - riderAt.z;
        if (!a.rival && dz > 5 && dz < 80 && std::abs(a.position.x - riderAt.x) < 40 &&
            bestAhead < a.value)
            bestAhead = a.value;
    }
    // A sure catch of the best kind in sight is taken at once; a sure catch of a lesser kind
    // once the ride is getting old; a likely one only under pressure; a long shot only when
    // trouble is about to end the run anyway.
    const bool pressed = age > 6.2f || clear < 0.6f || state->wild;
    // FlightPlanner tries six moves per animal, so 0.99 asks for a catch in all six, 0.66 for four
    // and 0.3 for two. A chased animal is scaled by 0.6 and so can pass only the last of these.
    auto plan = FlightPlanner::Best(view_, riderAt, yaw, 0.99f);
    bool go = plan && (!(plan->value < bestAhead) || age > 4.0f || pressed);
    if (!go && pressed) {
        plan = FlightPlanner::Best(view_, riderAt, yaw, 0.66f);
        go = plan.has_value();
    }
    if (!go && (clear < 0.15f || age > 7.6f || state->wild)) {
        plan = FlightPlanner::Best(view_, riderAt, yaw, 0.3f);
        go = plan.has_value();
    }
    if (!go && stuck) {
        // With no target, Fly treats whatever glows as a chance catch and looks for something
        // better first.
        aimTarget_ = {};
        glowedThisFlight_ = false;
        ++current_.jumps;
        trace_.Stuck(mountAt);
        Release();
        return;
    }
    if (!go) return;
    aimTarget_ = plan->target;
    glowedThisFlight_ = false;
    ++current_.jumps;
    trace_.Jump(age, clear, riderAt, yaw, *plan, bestAhead.ToString());
    // Letting go is the jump, so the target and the counts are set before it.
    Release();
}

// Catching takes a fresh press, so a finger still down is lifted first and the press can follow in
// a later frame. Nothing is remembered about waiting: the whole choice is made again each frame
// from the current positions.
void AutoPlayer::Fly(int) {
    const RiderState& rider = *view_.rider();
    if (held_) {
        Release();  // a press that caught nothing: be ready to press again
        return;
    }
    bool glowing = rider.glowing && !EventSystem::IsPointerOverGameObject();
    if (!glowing) return;
    glowedThisFlight_ = true;
    GameObject& chosen = *rider.chosen;
    auto kind = KindOfRoot(chosen);
    BigInteger chosenValue = kind ? TrackView::ValueOf(*kind) : BigInteger(0);
    bool wait = false;
    // The planned target is not weighed against others. For a chance one, the press is held back
    // if a more valuable free animal will enter the zone in time.
    if (!(aimTarget_ == &chosen)) {
        Vector3 at = rider.transform->position();
        Vector3 velocity = rider.velocity.value_or(Vector3(0, 0, FlightPlanner::kForwardSpeed));
        float yaw = std::atan2(velocity.x, velocity.z);
        // Seconds left in the air, and until the flight meets a solid.
        float vy = velocity.y, g = FlightPlanner::kGravity;
        // The later root of the fall equation: with no vertical speed at height h above landing it
        // is sqrt(2h/g). The inner maxima keep the square root defined for a rider below landing
        // height.
        float left =
            (vy + std::sqrt(std::max(
                      0.0f, vy * vy + 2 * g * std::max(0.0f, at.y - FlightPlanner::kLandHeight)))) /
            g;
        float hit = FlightPlanner::FirstSolidHit(view_, at, yaw);
        // Leaves time to press before the flight ends: with 0.9 s to landing and a solid 0.7 s
        // away, the limits are 0.78 and 0.62, so 0.62 holds. With no solid in the way hit is
        // infinite and landing decides.
        float deadline = std::min(left - 0.12f, hit - 0.08f);
        for (const AnimalSighting& a : view_.animals()) {
            if (a.rival || !(chosenValue < a.value)) continue;
            auto t = FlightPlanner::MeetsInFlight(view_, a, at, velocity);
            if (t && *t < deadline) {
                wait = true;
                break;
            }
        }
    }
    if (wait) return;
    // Wait for the spot nearest the mount point, if it is still ahead.
    for (const AnimalSighting& a : view_.animals()) {
        if (!(a.object == &chosen)) continue;
        Transform* mountPoint = MountPointOf(chosen);
        Vector3 at = rider.transform->position();
        Vector3 velocity = rider.velocity.value_or(Vector3(0, 0, FlightPlanner::kForwardSpeed));
        float delay =
            mountPoint ? FlightPlanner::PressDelay(view_, a, mountPoint->position(), at, velocity)
                       : 0;
        // PressDelay samples every 1/120 s, about 0.0083, so anything above 0.004 means a later
        // sample is nearer. With no mount point the delay is 0 and the press goes out now.
        if (delay > 0.004f) return;
    }
    Press();
}

void AutoPlayer::EndRun() {
    const RunState run = TrackView::Run();
    current_.distance = run.distance;
    current_.balance = run.coins;
    current_.coinsEarned = run.coins - startBalance_;
    current_.gameSeconds = Time::time - startTime_;
    trace_.Ended(World::Current(), view_.rider(), wasFlying_, glowedThisFlight_, aimTarget_.get());
    current_.endedWhile = wasFlying_ ? "flying" : wasMounting_ ? "mounting" : "riding";
    phase_ = Phase::Ended;
    phaseFrames_ = 0;
    // Lifts the finger so that the retry click starts from a released state.
    if (held_) Release();
}

void AutoPlayer::Ended(World&, int frame) {
    // The first click comes about 40 frames after the end, and each lost one is repeated 31 frames
    // later.
    if (phaseFrames_ < kRetryDelayFrames || Waiting(frame)) return;
    if (!Shown("RetryButton")) return;
    // Clicked again now and then, in case a click was lost; the reload ends this phase.
    Click("RetryButton", frame, 30);
}

// Coin amounts are written as text to keep every digit; only the average goes through a double.
void AutoPlayer::Report(DumpValue& dump) const {
    DumpValue runs = DumpValue::MakeArray();
    double distance = 0;
    BigInteger total(0);
    for (const RunRecord& r : runs_) {
        runs.push_back(DumpValue::Object{{"distance", r.distance},
                                         {"coinsEarned", r.coinsEarned.ToString()},
                                         {"balance", r.balance.ToString()},
                                         {"jumps", r.jumps},
                                         {"catches", r.catches},
                                         {"purchases", r.purchases},
                                         {"gameSeconds", r.gameSeconds},
                                         {"endedWhile", r.endedWhile},
                                         {"memory", MemoryDump(r.memory)}});
        distance += r.distance;
        total += r.coinsEarned;
    }
    // With no finished run the averages are reported as 0 rather than divided by zero.
    size_t n = runs_.size();
    dump["autoplay"] = DumpValue::Object{
        {"runs", runs},
        {"summary", DumpValue::Object{{"runs", n},
                                      {"averageDistance", n ? distance / double(n) : 0.0},
                                      {"averageCoins", n ? total.ToDouble() / double(n) : 0.0},
                                      {"totalCoins", total.ToString()},
                                      {"heapSource", MemoryProbe::heapSource()}}},
        {"frames", clock_.frames().ToDumpValue()},
        {"sceneLoadFrames", clock_.loads().ToDumpValue()},
        {"peakResidentBytes", MemoryProbe::PeakResidentBytes()}};
}

}  // namespace vt::bot
