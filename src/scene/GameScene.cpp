#include "scene/GameScene.h"

#include "actors/herd/AnimalController.h"
#include "actors/herd/AnimalGenerator.h"
#include "actors/riders/PlayerController.h"
#include "kinds/AnimalKind.h"
#include "level/BaseController.h"
#include "notifications/NotificationController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/render/Camera.h"
#include "progression/ModelRecords.h"
#include "scene/AnimalPrefabs.h"
#include "scene/DesktopControls.h"
#include "scene/Level.h"
#include "scene/Riders.h"
#include "scene/SoundTable.h"
#include "scene/UiLayout.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/CameraFollow.h"
#include "session/presentation/UIManager.h"

namespace vt::scene {
void BuildGameScene(World& world) {
    // The records first: behaviours start in creation order, and GameManager's start step
    // redraws the shop cards from them, so they must have read the store by then.
    GameObject& records = GameObject::Create("Progression");
#define VT_RECORD(Name, lower, Family, Voice, Own) records.AddComponent<Model##Name>();
    VANTOOLA_KINDS(VT_RECORD)
#undef VT_RECORD

    GameObject& managers = GameObject::Create("GameManager");
    auto& game = managers.AddComponent<GameManager>();
    managers.AddComponent<DesktopControls>();

    GameObject& audioObject = GameObject::Create("AudioManager");
    audioObject.AddComponent<AudioManager>().sounds = SoundTable();
    GameObject::Create("NotificationController").AddComponent<NotificationController>();

    LevelBlocks level = BuildLevel();
    GameObject& baseObject = GameObject::Create("BaseController");
    auto& base = baseObject.AddComponent<BaseController>();
    base.B1 = level.blocks[0];
    base.B2 = level.blocks[1];
    base.B3 = level.blocks[2];
    base.B4 = level.blocks[3];

    // The rider starts on a buffalo of its own, facing down the track.
    GameObject& first = AnimalPrefab("Buffalo").build();
    first.transform().SetPosition({0, 0, 0});
    first.tag = "Untagged";
    first.GetComponent<AnimalController>()->Active = true;
    PlayerController& player = BuildPlayerRider(*MountPointOf(first));
    // Far enough ahead that it comes into the catch zone during a first jump, not before it.
    game.TutorialBuffalo = &BuildTutorialBuffalo({2, 0, 24});

    // A few animals already on the track, so a first jump has somewhere to land.
    const float starters[][2] = {{-8, 24}, {7, 34}, {-3, 46}, {10, 58}, {-12, 70}};
    for (auto& s : starters)
        AnimalPrefab("Buffalo").build().transform().SetPosition({s[0], 0, s[1]});

    GameObject& spawnerObject = GameObject::Create("AnimalGenerator");
    auto& spawner = spawnerObject.AddComponent<AnimalGenerator>();
    spawner.player = &player.gameObject();
#define VT_TEMPLATE(Name, lower, Family, Voice, Own) spawner.Name = AnimalPrefab(#Name);
    VANTOOLA_KINDS(VT_TEMPLATE)
#undef VT_TEMPLATE
    // Cheap kinds: a rival's old mount can be caught, and pays its kind's value.
    spawner.Rivals = {RivalMountPrefab("Zebra", {0.2f, 0.45f, 0.95f}),
                      RivalMountPrefab("Buffalo", {0.6f, 0.25f, 0.85f}),
                      RivalMountPrefab("Giraffe", {0.15f, 0.75f, 0.7f}),
                      RivalMountPrefab("Buffalo", {0.95f, 0.55f, 0.1f}),
                      RivalMountPrefab("Buffalo", {0.3f, 0.3f, 0.3f})};

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<Camera>();
    cameraObject.AddComponent<AudioListener>();
    cameraObject.AddComponent<AudioLowPassFilter>().enabled = false;
    auto& follow = cameraObject.AddComponent<CameraFollow>();
    follow.Target = &player.gameObject();
    // Along the running angle, far enough to see the herd ahead; the easing lags the rider by
    // about 6 units at full speed, so the camera sits that much forward.
    follow.offset = {5, 17, -7};
    cameraObject.transform().SetPosition(player.transform().position() + follow.offset);
    cameraObject.transform().SetRotation(math::LookRotation(-follow.offset));

    GameObject& uiObject = GameObject::Create("UIManager");
    auto& ui = uiObject.AddComponent<UIManager>();
    ui.Player = &player.gameObject();
    BuildUi(ui, game);

    if (auto* nav = world.GetSubsystem<NavigationWorld>()) {
        nav->SetFocus(&player.transform());
        // The ground under the first animals, so that they run from the first frame; the
        // rest follows a tile a frame.
        nav->BuildNearestNow(40);
    }
}

void RegisterGameScene(World& world) {
    world.RegisterScene(0, [](World& w) { BuildGameScene(w); });
}

}  // namespace vt::scene
