#pragma once
// The UI's place in the frame loop.
//
// frameBegin (right after input): the overlay list is emptied, canvases take
// the screen size, every element's layout is brought up to date, and the
// pointers of this frame are routed: each pointer (the mouse, or each touch
// when there are touches) is raycast against the canvases, topmost first,
// and its press, release, click and drag events go to the handlers above the
// object hit. The focused text input takes the typed text.
// afterLateFrame (after the game's late steps): layouts again (the game and
// tweens moved things), the overlay passes run, and the draw list is rebuilt
// for the renderer's draw step.
//
// Added to the engine by the first canvas (or by `of`); it answers the input
// layer's "is the pointer over the UI" question from this frame's raycasts.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/pointer_events.hpp"

namespace eng {

class Canvas;
class RectLayout;
class Selectable;

class UiSystem final : public System {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The engine's UI system, added on first use.
  static UiSystem& of(Engine& engine);

  void frameBegin() override;
  void afterLateFrame() override;

  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);

  // The topmost graphic that takes pointers at a screen point, or null. Panel
  // groups that do not block raycasts and clip rectangles are honoured.
  Graphic* raycast(Vec2 screenPoint);
  // Whether, in this frame, the pointer (-1) or the touch with this finger id is over a raycast target.
  bool isPointerOverUi(int pointerId) const;

  // Keyboard focus (a text input); null: none. Focus moves on every press.
  Selectable* focused() const;
  void setFocus(Selectable* s);
  // A platform shows the on-screen keyboard while this holds.
  bool wantsTextInput() const { return focused() != nullptr; }

  const UiDrawList& drawList() const { return drawList_; }
  UiOverlay& overlay() { return overlay_; }

  // Pointer travel (screen pixels) that turns a press into a drag.
  float dragThreshold = 10;

  // The steps of the frame, callable on their own (tests, benchmarks).
  void updateLayout();
  void processInput();
  void buildDrawList();

 private:
  struct Pointer {
    int id = -1;
    bool inUse = false, pressed = false, ended = false;
    bool dragging = false, clickEligible = false;
    Vec2 position, pressPosition;
    Ref<SceneObject> hover, pressObject;
    Ref<Component> press, click, drag;
  };
  // What an object takes from the objects above it: groups and clips.
  struct Inherit {
    GroupState group;
    bool clipped = false;
    Rect clip;
  };
  // An active object of a canvas's tree and the parts of it the UI uses.
  struct Node {
    SceneObject* object;
    RectLayout* layout;
    PanelGroup* group;
    RectClip* clip;
    Graphic* graphic;
    Component* model;  // a 3D renderer drawn in the UI's order, or null
    int parent;  // index of the parent's node; -1 for the canvas
    // Groups and clips are few: the nearest node at or above this one that
    // carries one (its state is what this node inherits), and the one above
    // the parent (what an owner itself starts from); -1: none.
    int owner, up;
  };
  // The active objects below a top canvas, depth first (parents before
  // children, siblings in order), kept until the tree changes shape: every
  // walk of a frame (layout, raycasts, drawing) goes down this list instead
  // of searching each object's components.
  struct Walk {
    Ref<SceneObject> root;
    std::uint64_t version = 0;
    std::vector<Node> nodes;
    std::vector<int> owners;  // nodes carrying a group or a clip, in walk order
  };

  void sortCanvases();
  const Walk& walkOf(Canvas& c);
  void collect(Walk& w, SceneObject& o, int parent);
  // The state of every owner of the walk (groups and clips), into states_.
  void inheritAll(const Walk& w);
  // What node i inherits, after inheritAll (or the draw walk) has reached its owner.
  const Inherit& inheritedAt(const Node& n) const {
    static const Inherit kNone{};
    return n.owner < 0 ? kNone : states_[static_cast<std::size_t>(n.owner)];
  }
  void enterOwner(const Node& n, std::size_t index);
  void emit(Graphic& g, const Inherit& in, int canvasOrder);
  void emitModel(Component& renderer, const Inherit& in);
  void track(Pointer& ptr, Vec2 pos, bool down, bool up);
  void pressAt(Pointer& ptr, Vec2 pos, SceneObject* hit);
  void release(Pointer& ptr, Vec2 pos, SceneObject* hit, bool allowClick);
  PointerEvent eventOf(const Pointer& ptr, Vec2 pos, Vec2 delta, SceneObject* hit) const;

  Engine& engine_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Walk> walks_;
  std::vector<Inherit> states_;  // by node index; meaningful at owners only
  std::array<Pointer, 11> pointers_{};  // [0] the mouse, then touches
  bool mouseOver_ = false;
  Ref<Selectable> focus_;
  UiDrawList drawList_;
  UiOverlay overlay_;
};

}  // namespace eng
