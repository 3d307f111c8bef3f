#pragma once
// The race director: loads the level for the player's level number, has the
// runners made, waits for the start tap, releases the runners and performs
// the end-of-race transitions (victory, failure, revival, replay, next level).
// It also owns the race audio, the camera placement, the boost energy and the
// forwarding of task progress. Split by concern over battle_manager_flow.cpp,
// _roster.cpp, _audio.cpp, _camera.cpp and _energy.cpp.
//
// States: waiting for the start tap (IsStartLevel false) -> start tasks shown
// (StartLevel) -> racing (StartMove) -> won (Victory) or lost (Failure); a loss
// leads to a replay (Again) or a revival (Revive: IsResurgence, the start tap
// is live again), a win to the next race (PassLevel).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/bridge/callback.hpp"
#include "game/core/mono_singleton.hpp"
#include "game/data/records.hpp"
#include "game/race/sound_type.hpp"

namespace eng {
class AudioSource;
struct AudioClip;
class Material;
}  // namespace eng

namespace tilefall {

class Player;
class Level;
class Cube;
class FollowTranget;
class Huangguan;

class BattleManager : public MonoSingleton<BattleManager> {
 public:
  // Flow.
  eng::Ref<Player> player;  // the human runner of the current race
  eng::Ref<Level> level;
  eng::Ref<FollowTranget> mainCamera;  // the camera rig
  bool IsStartLevel = false;
  bool IsResurgence = false;
  eng::Ref<Huangguan> huangguan;  // may be set in the scene, else made by StartGame
  float playerSpeed = 10;
  float aiSpeed = 15;
  int ranking = 0;  // AI runners that reached the finish in this race
  bool isClickUI = false;
  eng::Color qiuColor{0, 0, 0, 0};
  // The AI runner that led when the player last failed; a destroyed one counts as none.
  eng::Ref<Player> firstPlayer;
  float energy = 0;
  float energyMax = 100;

  // Audio (sources set in the scene).
  eng::Ref<eng::AudioSource> audio;
  eng::Ref<eng::AudioSource> pZAudio;
  eng::Ref<eng::AudioSource> bg;
  eng::Ref<eng::AudioSource> bg2;
  eng::Ref<eng::AudioSource> bg3;
  bool isMusic = true;
  bool isMusicEffect = true;
  std::vector<std::shared_ptr<const eng::AudioClip>> clip;  // by SoundType
  bool isStopMusic = false;
  int bgIndex = 0;
  float shedTime = 0;

  // Roster and colours.
  std::vector<std::string> nameList{"Fresh", "Single", "Screwtape", "Princess", "Flash",
                                    "Expert", "Bliss",  "White",     "Jelly"};
  std::vector<std::shared_ptr<eng::Material>> floorMaterials;
  std::vector<std::shared_ptr<eng::Material>> skyMaterials;
  std::vector<std::shared_ptr<eng::Material>> terminusMaterials;
  std::vector<eng::Color> colors;

  // Engine hooks. Fields: "audio", "pZAudio", "bg", "bg2", "bg3" ({"ref": ...}
  // to objects with an audio source), "huangguan", "playerSpeed", "aiSpeed", "energyMax".
  void load(const eng::FieldReader& f) override;
  void onFrame() override;

  // Flow.
  void StartGame();
  void NextLevel();
  void StartLevel();
  void StartMove();
  void RecycleLevel();
  void PassLevel();
  void Victory();
  void Failure();
  void StopAllAIMove();
  void Again();
  void Revive();
  void ShowGuide();
  void CloseGuide();
  // "Prefabs/Level/Level_" + the three-digit number (more digits above 999).
  static std::string LevelTemplatePath(int n);

  // Roster and colours.
  void MatchColors();
  void CreateRole();
  Cube* GetCubePos(int index) const;
  void CreatePlayer();
  Player* CreatePlayer(const std::string& name, Cube* cube, int index, bool isAI);
  void ChangeName();
  void ChangeRole();
  void AddRanking(Player* runner);

  // Camera.
  void SetCamera();
  void EndCamera();
  void StartCameraFollow();

  // Energy and the boost button.
  void SetSpeedUp(bool isSpeedUp);
  void AddEnergy(float value);

  // Audio.
  void SetMusic(bool isOn);
  void SetMusicEffect(bool isOn);
  void LoadSoundEffect();
  void PlaySoundEffect(SoundType type);
  void PlayBgMusic();
  void StopAllMusic();
  void StopBgMusic() { isStopMusic = true; }

  // Level tasks.
  void SetTask(int levelNumber);
  void SendTaskInfo(TaskType type, float taskValue);

 private:
  void LoadColorTables();
  // The skin rows whose look differs from the selected skin's; none when every row looks alike.
  std::vector<std::shared_ptr<RoleInfo>> RowsUnlikeThePlayer() const;
  void RedressLookalikes();
  void MusicFadeStep();
  // Do-nothing close and failure callbacks of the start-boost advertisement, made once.
  Callback nothingClose_ = [] {};
  Callback nothingFail_ = [] {};
};

}  // namespace tilefall
