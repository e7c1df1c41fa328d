/*
 * Turns the game's live objects into snapshots the planners can read. Rescan gathers the solid and
 * ground boxes of a scene; SolidsBetween and HalfWidthAt then place them through their transforms
 * at every query, so blocks may move without another scan. Refresh rebuilds the rider, mount and
 * herd, finding the mount first so that it can be left out of the herd. The static readers depend
 * on neither call.
 */
#include "bot/TrackView.h"

#include <cmath>

#include "actors/herd/AnimalController.h"
#include "actors/herd/BuffaloController.h"
#include "actors/riders/PlayerController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/UIManager.h"

namespace vt::bot {
namespace {

// Zero yaw faces +z and a quarter turn faces +x, hence x before z; the planners' headings use the
// same convention.
float YawOf(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

bool IsSolidTag(const GameObject& g) { return g.CompareTag("obstacle") || g.CompareTag("wall"); }

}  // namespace

bool Solid::ContainsXZ(float x, float z, float margin) const {
    float dx = x - centre.x, dz = z - centre.z;
    float c = std::cos(yaw), s = std::sin(yaw);
    // Into the box's own frame: its local x is (cos, -sin) in world x/z for a turn about y.
    float lx = dx * c - dz * s, lz = dx * s + dz * c;
    // With half (3, 1, 1), a yaw of 90 degrees and a point 2.5 further along z, lx is -2.5 and lz
    // is 0, so the point is inside; unturned it would be outside.
    return std::abs(lx) <= half.x + margin && std::abs(lz) <= half.z + margin;
}

bool Solid::Contains(Vector3 p, float margin, float riderHeight) const {
    // p is the feet, so the rider spans p.y to p.y + riderHeight. The margin widens only x and z:
    // over a solid whose top is at 2, feet at 2.1 clear it.
    if (p.y > centre.y + half.y || p.y + riderHeight < centre.y - half.y) return false;
    return ContainsXZ(p.x, p.z, margin);
}

void TrackView::Rescan(World& world) {
    solids_.clear();
    grounds_.clear();
    for (GameObject* g : world.Objects()) {
        if (g->destroyed()) continue;
        auto* box = g->GetComponent<BoxCollider>();
        if (!box || box->isTrigger) continue;
        if (IsSolidTag(*g))
            solids_.push_back({g, box});
        else if (g->CompareTag("ground"))
            grounds_.push_back({g, box});
    }
}

std::vector<Solid> TrackView::SolidsBetween(float z0, float z1) const {
    std::vector<Solid> out;
    for (const Piece& p : solids_) {
        // Rescan does not test for activity, so a piece switched on or off later is judged here
        // without a new scan.
        if (!p.object || !p.object->activeInHierarchy()) continue;
        const Transform& t = p.object->transform();
        Vector3 scale = t.lossyScale();
        Solid s;
        s.centre = t.TransformPoint(p.box->center);
        s.half = p.box->size * 0.5f * scale;
        s.yaw = YawOf(t);
        // A box turned by any yaw reaches at most its half diagonal along z, which is no more than
        // 1.4143 times the longer half side. For halves of 3 and 4 that is 5 against a reach of
        // 5.68, so no overlapping solid is dropped.
        float reach = std::max(s.half.x, s.half.z) * 1.42f;
        if (s.centre.z + reach < z0 || s.centre.z - reach > z1) continue;
        out.push_back(s);
    }
    return out;
}

float TrackView::HalfWidthAt(float z) const {
    float best = 0;
    for (const Piece& p : grounds_) {
        if (!p.object || !p.object->activeInHierarchy()) continue;
        Vector3 c = p.object->transform().TransformPoint(p.box->center);
        float halfLength = p.box->size.z * 0.5f;
        if (z < c.z - halfLength || z > c.z + halfLength) continue;
        // Segments overlap by a hair at their joins: the narrower one is the safe answer there.
        float half = p.box->size.x * 0.5f;
        // Zero stands for no ground found yet, so the first segment is taken as it is; a plain
        // minimum would stay at 0, which ClearTime reads as trouble at once.
        best = best == 0 ? half : std::min(best, half);
    }
    return best;
}

RunState TrackView::Run() {
    RunState r;
    r.started = GameManager::IsStart;
    r.paused = GameManager::IsPause;
    r.steering = GameManager::TutorialPlayedAndEnd;
    r.coins = GameManager::Coin;
    r.distance = UIManager::Distance;
    return r;
}

BigInteger TrackView::ValueOf(AnimalKind kind) { return KindValue(kind); }

CardState TrackView::Card(AnimalKind kind) {
    return CardState{KindBought(kind), KindValue(kind), KindUpgradeCost(kind),
                     BigInteger(kRecordDefaults[static_cast<int>(kind)].value)};
}

std::vector<LostAnimal> TrackView::Lost(World& world) {
    std::vector<LostAnimal> out;
    for (Behaviour* b : world.behaviours())
        if (auto* a = dynamic_cast<AnimalController*>(b); a && (a->smash || a->fall))
            out.push_back({a->gameObject().name, a->smash, a->transform().position(), a->Active,
                           a->RivalRide});
    return out;
}

namespace {

template <class Mount>
MountState StateOf(const Mount& m) {
    // The fields are filled by position, so this order must follow MountState's. The two
    // controllers need only share these member names.
    return MountState{m.Swip, m.firstTochFlag, m.wildModeTimer, m.wildMode,
                      m.wildMode ? m.wildSpeed : m.activeSpeed};
}

std::optional<MountState> ReadMount(GameObject* mount) {
    if (!mount) return std::nullopt;
    if (auto* a = mount->GetComponent<AnimalController>()) return StateOf(*a);
    if (auto* b = mount->GetComponent<BuffaloController>()) return StateOf(*b);
    return std::nullopt;
}

}  // namespace

void TrackView::Refresh(World& world) {
    player_ = world.FindObjectOfType<PlayerController>();
    // Cleared before the early return, so a scene without a rider keeps no mount or herd from an
    // earlier call.
    mount_ = nullptr;
    mountState_.reset();
    animals_.clear();
    if (!player_) return;
    Transform& rider = player_->transform();
    if (rider.parent()) mount_ = &rider.root().gameObject();
    mountState_ = ReadMount(mount_);
    auto* box = player_->gameObject().GetComponent<BoxCollider>();
    rider_ = RiderState{};
    rider_.transform = &rider;
    if (player_->rb) rider_.velocity = player_->rb->velocity();
    rider_.attached = rider.parent() != nullptr;
    rider_.onAir = player_->PlayerOnAir;
    rider_.firstJumped = player_->isFirstJumped;
    rider_.chosen = player_->animalChoosed.get();
    // The zone flag alone is not enough: there must be a chosen animal, read just above, and time
    // must already be slowed.
    rider_.glowing = player_->animalInCatchZonebool && rider_.chosen && Time::timeScale < 0.5f;
    rider_.kinematic = player_->rb && player_->rb->isKinematic();
    rider_.boxTrigger = box && box->isTrigger;
    rider_.zoneActive = player_->CatchZonePos && player_->CatchZonePos->activeSelf();
    // Without a zone object the last offset and radius stay in use, at first the defaults.
    if (player_->CatchZonePos) {
        catchOffset_ = player_->CatchZonePos->transform().localPosition();
        if (auto* zone = player_->CatchZonePos->GetComponent<CapsuleCollider>())
            catchRadius_ = zone->radius;
    }
    for (Behaviour* b : world.behaviours()) {
        if (!b) continue;
        auto* herd = dynamic_cast<AnimalController*>(b);
        auto* tutorial = herd ? nullptr : dynamic_cast<BuffaloController*>(b);
        if (!herd && !tutorial) continue;
        GameObject& g = b->gameObject();
        // The ridden animal must not be offered as its own next catch.
        if (g.destroyed() || !g.activeInHierarchy() || &g == mount_) continue;
        bool rival = herd && herd->RivalRide;
        if (!g.CompareTag("animal") && !rival) continue;
        if (herd && (herd->fall || herd->smash)) continue;
        auto kind = KindOfRoot(g);
        if (!kind) continue;
        AnimalSighting s;
        s.object = &g;
        s.kind = *kind;
        s.value = KindValue(*kind);
        s.position = g.transform().position();
        s.forward = g.transform().forward();
        s.rival = rival || !g.CompareTag("animal");
        if (auto* rb = g.GetComponent<Rigidbody>()) {
            Vector3 v = rb->velocity();
            s.velocity = {v.x, 0, v.z};
        }
        if (auto* capsule = g.GetComponent<CapsuleCollider>()) {
            s.radius = capsule->radius;
            // A capsule's height includes its round ends: height 3 and radius 0.5 leave 1 on
            // either side of the centre. One shorter than twice its radius gives 0.
            s.halfLength = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
        }
        animals_.push_back(std::move(s));
    }
    // An animal a living rival mount is running after may be taken from under the rider.
    for (Behaviour* b : world.behaviours()) {
        auto* herd = b ? dynamic_cast<AnimalController*>(b) : nullptr;
        if (!herd || !herd->RivalRide || !herd->target || herd->gameObject().destroyed()) continue;
        // The herd list must be complete first, since a chased animal may come after its chaser
        // among the behaviours.
        for (AnimalSighting& s : animals_)
            if (s.object == herd->target.get()) s.chased = true;
    }
}

}  // namespace vt::bot
