/*
 * Builds the program's two scenes in code instead of loading them from scene files. Registration
 * moves the setup into one shared object that both builders capture, so it outlives the call that
 * supplied it. The start builder creates the initializer, the loading screen and the language
 * manager; the game builder sets up collisions, camera, catcher, reporting and music, then one
 * object that carries the controllers and tutorials. Statement order inside a builder matters,
 * because later steps use pages, components and settings that earlier ones put in place.
 */
#include "startup/scenes/game_scenes.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/heap.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "framework/audio/music_source.h"
#include "framework/events/event_manager.h"
#include "framework/localisation/language_manager.h"
#include "powerups/pu_controller.h"
#include "puzzle/board/planks_catcher_behavior.h"
#include "puzzle/flow/camera_scaler.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/input/input_controller.h"
#include "puzzle/level/board_geometry.h"
#include "puzzle/level/level_loader.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/plank_skins_database.h"
#include "economy/skins/skin_store_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/store/ui_skin_store.h"
#include "reporting/report_services.h"
#include "screens/game_screens.h"
#include "screens/particles/particle_data.h"
#include "screens/particles/particles_controller.h"
#include "startup/init/initializer.h"
#include "startup/init/project_init_settings.h"
#include "startup/loading/loading_graphics.h"
#include "tutorials/first_level_tutorial.h"
#include "tutorials/pu_tutorial.h"
#include "tutorials/tutorial_canvas.h"
#include "tutorials/tutorial_controller.h"

using namespace engine;

namespace {

// At least this much of the world shows on each side of the board's centre: the board and a margin.
constexpr float kViewHalfWidth = 6.3f;
// Half the view height of a 9:16 window with that width.
constexpr float kCameraSize = kViewHalfWidth * 16.0f / 9.0f;

void BuildStartScene(const GameSetup& setup) {
  GameObject* events = GameObject::Create("EventSystem");
  GameObject* init = GameObject::Create("Initializer");
  auto* initializer = init->AddComponent<Initializer>();
  initializer->initSettings = ProjectInitSettings::LoadFile(setup.moduleList);
  initializer->eventSystem = events;
  BuildLoadingScreen(setup.loadingTime);

  // Awake before the game scene builds its pages, whose texts and fonts follow the language chosen
  // here, and kept across scenes with the initializer. The game's table comes first, so its ids win
  // over the framework's own.
  GameObject* languages = GameObject::Create("Language Manager", init);
  // The object is inactive while the component is added and filled in, so that the component first
  // becomes active at the SetActive(true) below, with its paths and locale source already set.
  languages->SetActive(false);
  auto* language = languages->AddComponent<LanguageManager>();
  language->LanguagePaths = {"languages/game.json", "languages/framework.json"};
  language->IsChangeBySystem = true;
  // The lambda owns a copy of the locale, so it does not depend on setup staying alive. With an
  // empty locale the component's own systemLanguage is left as it was.
  if (!setup.locale.empty()) language->systemLanguage = [locale = setup.locale] { return locale; };
  languages->SetActive(true);
}

// Each run makes new shared copies of the databases and the game data. The exception is a level
// database given in setup: the level controller then shares that object with whoever supplied it.
void BuildGameScene(const GameSetup& setup) {
  ConfigureBoardPhysics();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  // The size is half the view height: 6.3 * 16 / 9 = 11.2 world units. CameraScaler's minWidth
  // below takes the half width, 6.3, so both values have to keep coming from kViewHalfWidth.
  camera->SetOrthographicSize(kCameraSize);
  camera->SetBackgroundColor(Color::Hex(0x1A2350));
  cam->AddComponent<CameraScaler>()->minWidth = kViewHalfWidth;

  GameObject* catcher = GameObject::Create("Planks Catcher");
  // The layer decides what the catcher notices: ConfigureBoardPhysics pairs it with planks and
  // plank holes only, so screws pass it without contact.
  catcher->SetLayer(kLayerCatcher);
  // Its top edge sits just below the board, so a falling plank pops in confetti as it leaves it.
  catcher->transform().SetPosition({0, kBoardMin.y - 2.8f, 0});
  // The box is 4 high around its centre, so its top edge lies at kBoardMin.y - 2.8 + 2 =
  // kBoardMin.y - 0.8. Changing the height moves that edge unless the offset above changes too.
  // The width of 60 reaches 30 to each side, far past the 6.3 of the view, and as a trigger the
  // box detects planks without stopping them.
  auto* box = catcher->AddComponent<BoxCollider2D>();
  box->SetSize({60, 4});
  box->SetIsTrigger(true);
  catcher->AddComponent<PlanksCatcherBehavior>();

  GameObject::Create("Event Manager")->AddComponent<EventManager>();
  BuildReportServices(setup.reportSettings);

  GameObject* music = GameObject::Create("Music");
  auto* source = music->AddComponent<AudioSource>();
  source->SetClip(AudioClip::LoadStreamed("sounds/music_loop.wav"));
  source->SetVolume(0.55f);
  auto* musicSource = music->AddComponent<MusicSource>();

  GameObject* game = GameObject::Create("Game Controller");
  game->AddComponent<InputController>();
  auto* level = game->AddComponent<LevelController>();
  if (setup.database) {
    level->database = setup.database;
  } else {
    auto db = std::make_shared<LevelDatabase>();
    LoadLevelDatabase(setup.levelDatabase, *db);
    level->database = db;
  }
  level->skin = DefaultPlankSkin();
  auto* skins = game->AddComponent<SkinController>();
  skins->handler.skinProviders.push_back(PlanksSkinsDatabase::LoadFile(setup.plankSkins));
  auto* skinStore = game->AddComponent<SkinStoreController>();
  skinStore->database = std::make_shared<SkinStoreDatabase>(SkinStoreDatabase::LoadFile(setup.skinStore));
  auto* particles = game->AddComponent<ParticlesController>();
  particles->particles = LoadParticleListFile(setup.particles);
  game->AddComponent<PUController>()->database =
      std::make_shared<PUDatabase>(PUDatabase::LoadFile(setup.powerUps));
  auto* screens = game->AddComponent<GameScreens>();
  // The pages have to be built before GetPage below can hand the skin store page to its
  // controller.
  screens->Build();
  skinStore->storeUI = UIController::GetPage<UISkinStore>();
  // The tutorial controller and its canvas come first, so both exist when the tutorial components
  // below are added.
  game->AddComponent<TutorialController>()->Init();
  TutorialCanvasController::Create(game);
  game->AddComponent<FirstLevelTutorial>();
  game->AddComponent<PURemovePlankTutorial>();
  game->AddComponent<PUExtraHoleTutorial>();
  game->AddComponent<PURemoveScrewTutorial>();
  game->AddComponent<PUTimerTutorial>();
  // Last, so every component it starts up is already awake.
  auto* controller = game->AddComponent<GameController>();
  // These fields are filled after AddComponent has returned, so nothing that runs inside
  // AddComponent can read them.
  controller->data = std::make_shared<GameData>(GameData::LoadFile(setup.gameData));
  controller->musicSource = musicSource;
  // An aliasing pointer made from an empty shared_ptr: it points at the screens component but owns
  // nothing and never deletes it. The component's lifetime stays with its game object, so the
  // pointer must not be used after that object is gone.
  controller->screens = std::shared_ptr<LevelScreens>(std::shared_ptr<LevelScreens>(), screens);
  // The settings' and databases' parse trees are gone by now; their pages go back to the system.
  ReturnFreeHeapSoon();
}

}  // namespace

// Every layer pair is switched off first and the four wanted pairs are then switched on; the other
// way round the loop would erase them. A new layer therefore collides with nothing until a line is
// added here.
void ConfigureBoardPhysics() {
  for (int a = 0; a < kPhysicsLayerCount; ++a)
    for (int b = 0; b < kPhysicsLayerCount; ++b) Physics2D::SetLayerCollision(a, b, false);
  Physics2D::SetLayerCollision(kLayerPlank, kLayerPlank, true);
  Physics2D::SetLayerCollision(kLayerScrew, kLayerPlank, true);
  Physics2D::SetLayerCollision(kLayerPlank, kLayerCatcher, true);
  Physics2D::SetLayerCollision(kLayerPlankHole, kLayerCatcher, true);
}

// The setup is taken by value, so later changes to the caller's object do not reach the scenes.
// Only the level database behind its shared pointer remains common to both.
void RegisterGameScenes(Runtime& runtime, GameSetup setup) {
  auto shared = std::make_shared<GameSetup>(std::move(setup));
  runtime.AddSceneToBuild({"Start", [shared] { BuildStartScene(*shared); }});
  runtime.AddSceneToBuild({"Game", [shared] { BuildGameScene(*shared); }});
}
