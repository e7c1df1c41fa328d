/*
 * Cycles four ground blocks along z by switching them on and off and moving them ahead one lap at
 * a time. Run in number order, P1 to P8 bring each next block on before the previous one goes off,
 * so one or two are active after every step. Each step also marks the navigation mesh dirty.
 */
#include "level/BaseController.h"

#include "platform/navigation/NavigationWorld.h"

namespace vt {
namespace {

void SetActive(const Ref<GameObject>& block, bool on) {
    if (block) block->SetActive(on);
}

// A block's x and y never change.
void MoveToZ(const Ref<GameObject>& block, int32_t z) {
    if (!block) return;
    Vector3 p = block->transform().position();
    block->transform().SetPosition({p.x, p.y, float(z)});
}

// The ground under the herd changed: the navigation mesh follows.
void GroundChanged() {
    if (NavigationWorld* nav = NavigationWorld::Current()) nav->MarkDirty();
}

}  // namespace

void BaseController::Start() {
    i = 0;
    SetActive(B1, true);
    SetActive(B2, false);
    SetActive(B3, false);
    SetActive(B4, false);
    GroundChanged();
}

void BaseController::P1() {
    SetActive(B4, false);
    MoveToZ(B4, i);
    GroundChanged();
}
void BaseController::P2() {
    SetActive(B2, true);
    GroundChanged();
}
void BaseController::P3() {
    SetActive(B1, false);
    GroundChanged();
}
void BaseController::P4() {
    SetActive(B3, true);
    GroundChanged();
}
void BaseController::P5() {
    SetActive(B2, false);
    GroundChanged();
}
void BaseController::P6() {
    SetActive(B4, true);
    GroundChanged();
}
void BaseController::P7() {
    SetActive(B3, false);
    GroundChanged();
}
void BaseController::P8() {
    SetActive(B1, true);
    // The offset grows before the moves that use it. B4 is still active here, so it stays behind
    // until P1 hides it.
    i += kLapLength;
    MoveToZ(B1, i);
    MoveToZ(B2, i);
    MoveToZ(B3, i);
    GroundChanged();
}

}  // namespace vt
