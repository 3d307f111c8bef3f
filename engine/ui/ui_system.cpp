/*
 * Runs the UI in two halves of a frame: frameBegin() updates the layout and routes input,
 * afterLateFrame() updates the layout again and builds the draw list. Both rely on sorted_, the
 * canvases from bottom to top that updateLayout() fills, and on a flat list of each canvas's
 * nodes, cached until the subtree version changes. Drawing reads that list forwards and raycasts
 * read it backwards, so what is drawn last is hit first. Group and clip state goes into the shared
 * states_, which belongs to one canvas at a time.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/ui/canvas.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/render/renderers.hpp"

namespace eng {

namespace {

// What one scene object brings to the walk: at most one component per role, the first that
// qualifies. A model is a mesh renderer, not a UI component, but is listed so that it can be
// placed among the graphics.
struct Parts {
  RectLayout* layout = nullptr;
  PanelGroup* group = nullptr;
  RectClip* clip = nullptr;
  Graphic* graphic = nullptr;
  Component* model = nullptr;
};

Parts partsOf(SceneObject& o) {
  Parts p;
  for (const auto& c : o.components()) {
    auto* u = dynamic_cast<UiComponent*>(c.get());
    if (!u) {
      if (!p.model && (dynamic_cast<MeshRenderer*>(c.get()) || dynamic_cast<SkinnedMesh*>(c.get()))) p.model = c.get();
      continue;
    }
    if (u->isBeingDestroyed()) continue;
    // The casts below are unchecked: a class may return a role only if it derives from the
    // matching type.
    switch (u->uiRole()) {
      case UiRole::Layout:
        // A layout counts even when disabled, unlike the other roles.
        if (!p.layout) p.layout = static_cast<RectLayout*>(u);
        break;
      case UiRole::Group:
        if (!p.group && u->enabled()) p.group = static_cast<PanelGroup*>(u);
        break;
      case UiRole::Clip:
        if (!p.clip && u->enabled()) p.clip = static_cast<RectClip*>(u);
        break;
      case UiRole::Graphic:
        if (!p.graphic && u->enabled()) p.graphic = static_cast<Graphic*>(u);
        break;
      case UiRole::Other:
        break;
    }
  }
  return p;
}

// Adds a node's own group and clip to the inherited state. The first clip is taken as it is, later
// ones intersect: 0 to 100 with a nested 50 to 150 leaves 50 to 100. A clip without a layout has
// no rectangle and is ignored.
template <class In>
void enter(const Parts& p, In& in) {
  if (p.group) in.group.apply(*p.group);
  if (p.clip && p.layout) {
    const Rect r = p.layout->worldRect();
    in.clip = in.clipped ? in.clip.intersect(r) : r;
    in.clipped = true;
  }
}

// Asked again right before events are sent, because an earlier callback may have disabled or
// destroyed the component.
PointerHandler* handlerOf(Component* c) {
  if (!c || c->isBeingDestroyed() || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<PointerHandler*>(c);
}

// The first component at or above `from` that takes any of `events`.
Component* findHandler(SceneObject* from, std::uint8_t events) {
  // A null start finds nothing, so callers can pass an empty raycast result. Inactive handlers are
  // passed over, which lets a parent take the event instead.
  for (SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (PointerHandler* h = handlerOf(c.get()); h && (h->pointerEvents() & events)) return c.get();
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.input().setPointerOverUiHook([this](int id) { return isPointerOverUi(id); });
  canvases_.reserve(4);
  sorted_.reserve(4);
}

// The hook captured `this` and must not outlive it.
UiSystem::~UiSystem() { engine_.input().setPointerOverUiHook({}); }

UiSystem& UiSystem::of(Engine& engine) {
  if (auto* s = engine.system<UiSystem>()) return *s;
  return engine.addSystem<UiSystem>(engine);
}

void UiSystem::addCanvas(Canvas& c) {
  for (const auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.emplace_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r.get() || r.get() == &c; });
}

void UiSystem::sortCanvases() {
  // Insertion sort: stable, allocation-free, and there are few canvases.
  sorted_.clear();
  for (const auto& r : canvases_) {
    Canvas* c = r.get();
    // A nested canvas is already reached by collect() through the tree above it; listing it too
    // would draw it twice.
    if (!c || c->isBeingDestroyed() || !c->isActiveAndEnabled() || c->nested()) continue;
    sorted_.push_back(c);
    // The strict comparison keeps canvases of equal order as they were added, so the later one is
    // on top.
    for (std::size_t i = sorted_.size() - 1; i > 0 && sorted_[i - 1]->sortOrder > c->sortOrder; --i)
      std::swap(sorted_[i - 1], sorted_[i]);
  }
}

// ---------------------------------------------------------------- the walk

void UiSystem::collect(Walk& w, SceneObject& o, int parent) {
  if (!o.activeInHierarchy()) return;
  const Parts p = partsOf(o);
  // Parents are stored before their children, so an index always points back to a node already
  // handled. Indices are used because the list may move in memory as it grows.
  const int self = static_cast<int>(w.nodes.size());
  const int up = parent < 0 ? -1 : w.nodes[static_cast<std::size_t>(parent)].owner;
  const bool owns = p.group || (p.clip && p.layout);  // what enter() takes up
  // The last two values are the node whose state applies here and the nearest such node above. For
  // a plain root (0), a panel with a group (1) and a label in it (2), the pairs are -1 and -1, 1
  // and -1, 1 and 1.
  w.nodes.push_back({&o, p.layout, p.group, p.clip, p.graphic, p.model, parent, owns ? self : up, up});
  if (owns) w.owners.push_back(self);
  for (std::size_t i = 0; i < o.childCount(); ++i) collect(w, o.child(i), self);
}

// Returns the cached node list of a canvas, collecting it again only when the subtree version has
// moved. Whatever partsOf() checked, such as enabled(), stays as recorded until then.
const UiSystem::Walk& UiSystem::walkOf(Canvas& c) {
  SceneObject& root = c.sceneObject();
  Walk* w = nullptr;
  Walk* free = nullptr;
  for (Walk& x : walks_) {
    SceneObject* r = x.root.get();
    if (r == &root) {
      w = &x;
      break;
    }
    // An entry whose root is gone is used again, so the cache does not grow with every canvas
    // created.
    if (!r && !free) free = &x;
  }
  if (w && w->version == root.subtreeVersion()) return *w;
  if (!w) {
    if (!free) free = &walks_.emplace_back();
    w = free;
    w->root.reset(&root);
  }
  w->version = root.subtreeVersion();
  w->nodes.clear();
  w->owners.clear();
  collect(*w, root, -1);
  return *w;
}

// Starts from the state of the nearest owner above, or a default one at the top. That owner's
// entry must be filled first, which going through the nodes in ascending order ensures.
void UiSystem::enterOwner(const Node& n, std::size_t index) {
  Inherit in = n.up < 0 ? Inherit{} : states_[static_cast<std::size_t>(n.up)];
  enter(Parts{n.layout, n.group, n.clip, n.graphic, nullptr}, in);
  states_[index] = in;
}

void UiSystem::inheritAll(const Walk& w) {
  // Entries of nodes that own nothing keep values from earlier use; they must be read through the
  // owner index, not directly.
  states_.resize(w.nodes.size());
  for (const int k : w.owners) enterOwner(w.nodes[static_cast<std::size_t>(k)], static_cast<std::size_t>(k));
}

// ---------------------------------------------------------------- layout

void UiSystem::updateLayout() {
  // Must run before raycast() and buildDrawList(), which go through sorted_ without checking the
  // canvases again.
  sortCanvases();
  for (Canvas* c : sorted_) {
    c->refresh();
    // Parents come first, so a child's layout is synced after the one it sits in.
    for (const Node& n : walkOf(*c).nodes)
      if (n.layout) n.layout->sync();
  }
}

// ---------------------------------------------------------------- raycasts

Graphic* UiSystem::raycast(Vec2 p) {
  // From the top canvas down; the first hit ends the search.
  for (std::size_t ci = sorted_.size(); ci-- > 0;) {
    const Walk& w = walkOf(*sorted_[ci]);
    inheritAll(w);
    // Later siblings and children draw on top, so they are asked first: the
    // walk backwards. A clip that misses the point hides its whole subtree,
    // and every node below it inherits that clip.
    for (std::size_t i = w.nodes.size(); i-- > 0;) {
      const Node& n = w.nodes[i];
      Graphic* g = n.graphic;
      if (!g) continue;
      const Inherit& in = inheritedAt(n);
      if (in.clipped && !in.clip.contains(p)) continue;
      // A group that does not block still lets a group below it that ignores its parents take pointers.
      if (g->raycastTarget && in.group.blocksRaycasts && n.layout && n.layout->containsScreenPoint(p) && g->hitTest(p))
        return g;
    }
  }
  return nullptr;
}

bool UiSystem::isPointerOverUi(int id) const {
  // The mouse has a negative id and is answered from the value stored at the start of
  // processInput(); touches are answered from their slot's last hover.
  if (id < 0) return mouseOver_;
  for (const Pointer& p : pointers_)
    if (p.inUse && p.id == id && &p != &pointers_[0]) return p.hover.get() != nullptr;
  return false;
}

// ---------------------------------------------------------------- pointers

PointerEvent UiSystem::eventOf(const Pointer& ptr, Vec2 pos, Vec2 delta, SceneObject* hit) const {
  PointerEvent e;
  e.pointerId = ptr.id;
  e.position = pos;
  e.delta = delta;
  e.pressPosition = ptr.pressPosition;
  e.target = hit;
  e.pressed = ptr.pressObject.get();
  return e;
}

// Starts a press: records it, moves the focus, then settles which components will get the later
// events. These stay fixed until release, wherever the pointer goes.
void UiSystem::pressAt(Pointer& ptr, Vec2 pos, SceneObject* hit) {
  ptr.pressed = true;
  ptr.dragging = false;
  ptr.clickEligible = true;
  ptr.position = ptr.pressPosition = pos;
  ptr.pressObject.reset(hit);

  // Focus follows every press: to the text input pressed, or away.
  Selectable* focus = nullptr;
  for (SceneObject* o = hit; o && !focus; o = o->parent())
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->takesFocus() && s->isInteractable()) {
        focus = s;
        break;
      }
  setFocus(focus);

  Component* down = findHandler(hit, PointerHandler::kDown);
  Component* click = findHandler(hit, PointerHandler::kClick);
  // When nothing takes the down event, the click target counts as pressed, so it can still get the
  // up event.
  ptr.press.reset(down ? down : click);
  ptr.click.reset(click);
  ptr.drag.reset(findHandler(hit, PointerHandler::kDragEvents));
  if (PointerHandler* h = handlerOf(down)) h->onPointerDown(eventOf(ptr, pos, {}, hit));
}

// Ends a press with up, click and end of drag, in that order, then clears it. Callers pass
// allowClick = false when the press was lost or canceled: up and end of drag are still sent, so no
// control stays held.
void UiSystem::release(Pointer& ptr, Vec2 pos, SceneObject* hit, bool allowClick) {
  const PointerEvent e = eventOf(ptr, pos, pos - ptr.position, hit);
  ptr.position = pos;
  if (PointerHandler* h = handlerOf(ptr.press.get()); h && (h->pointerEvents() & PointerHandler::kUp)) h->onPointerUp(e);
  // The release must resolve to the same click target as the press. Sliding from a button's label
  // to its icon still clicks; sliding off the button does not.
  if (allowClick && ptr.clickEligible && ptr.click.get() && findHandler(hit, PointerHandler::kClick) == ptr.click.get())
    if (PointerHandler* h = handlerOf(ptr.click.get())) h->onPointerClick(e);
  if (ptr.dragging)
    if (PointerHandler* h = handlerOf(ptr.drag.get()); h && (h->pointerEvents() & PointerHandler::kEndDrag))
      h->onEndDrag(e);
  ptr.pressed = ptr.dragging = ptr.clickEligible = false;
  ptr.press.reset();
  ptr.click.reset();
  ptr.drag.reset();
  ptr.pressObject.reset();
}

// Advances one pointer by a frame: hover, then press, or drag and release. A press returns early,
// so drag and release wait for a later call.
void UiSystem::track(Pointer& ptr, Vec2 pos, bool down, bool up) {
  Graphic* g = raycast(pos);
  SceneObject* hit = g ? &g->sceneObject() : nullptr;
  ptr.hover.reset(hit);
  if (down) {
    if (ptr.pressed) release(ptr, ptr.position, nullptr, false);  // a lost release
    pressAt(ptr, pos, hit);
    return;
  }
  if (!ptr.pressed) {
    ptr.position = pos;
    return;
  }
  const Vec2 delta = pos - ptr.position;
  // Measured from the press point, so slow moves add up: at 3 pixels a frame, a threshold of 10 is
  // crossed in the fourth frame, at 12. Without a drag target the press stays a click however far
  // it wanders.
  if (!ptr.dragging && ptr.drag.get() && (pos - ptr.pressPosition).length() >= dragThreshold) {
    ptr.dragging = true;
    ptr.clickEligible = false;
    // A control pressed inside something that drags (a button in a scroll
    // view) lets go when the drag takes over, so it does not stay held.
    if (ptr.press.get() && ptr.press.get() != ptr.drag.get()) {
      if (PointerHandler* h = handlerOf(ptr.press.get()); h && (h->pointerEvents() & PointerHandler::kUp))
        h->onPointerUp(eventOf(ptr, pos, delta, hit));
      // Cleared so that release() does not send a second up event.
      ptr.press.reset();
    }
    if (PointerHandler* h = handlerOf(ptr.drag.get()); h && (h->pointerEvents() & PointerHandler::kBeginDrag))
      h->onBeginDrag(eventOf(ptr, pos, delta, hit));
  }
  // The delta covers this frame only: in the example above the first onDrag gets 3 pixels, not 12.
  // The frame that begins the drag sends it too.
  if (ptr.dragging && (delta.x != 0 || delta.y != 0))
    if (PointerHandler* h = handlerOf(ptr.drag.get()); h && (h->pointerEvents() & PointerHandler::kDrag))
      h->onDrag(eventOf(ptr, pos, delta, hit));
  ptr.position = pos;
  if (up) release(ptr, pos, hit, true);
}

void UiSystem::processInput() {
  const Input& in = engine_.input();
  // Stored before any event goes out, so handlers asking about the mouse get this frame's answer.
  mouseOver_ = raycast(in.pointerPosition()) != nullptr;

  // Touch slots whose touch ended last frame are free now.
  for (std::size_t i = 1; i < pointers_.size(); ++i)
    if (pointers_[i].ended) pointers_[i] = Pointer{};

  bool anyTouch = in.touchCount() > 0;
  // A slot still in use keeps touch handling on for this frame, so a finger that vanished is
  // released below before the mouse takes over.
  for (std::size_t i = 1; i < pointers_.size() && !anyTouch; ++i) anyTouch = pointers_[i].inUse;
  if (anyTouch) {
    // A phone reports the first finger as the mouse too: with touches, only touches count.
    Pointer& mouse = pointers_[0];
    if (mouse.pressed) release(mouse, mouse.position, nullptr, false);
    bool seen[std::tuple_size_v<decltype(pointers_)>] = {};
    for (const Touch& t : in.touches()) {
      // Slot 0 belongs to the mouse, so 0 can stand for "none found".
      std::size_t slot = 0;
      for (std::size_t i = 1; i < pointers_.size() && !slot; ++i)
        if (pointers_[i].inUse && pointers_[i].id == t.fingerId) slot = i;
      for (std::size_t i = 1; i < pointers_.size() && !slot; ++i)
        if (!pointers_[i].inUse) slot = i;
      if (!slot) continue;  // more fingers than slots
      Pointer& p = pointers_[slot];
      seen[slot] = true;
      const bool fresh = !p.inUse;
      p.inUse = true;
      p.id = t.fingerId;
      const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A finger first seen in the middle of its touch counts as pressed now; one first seen as it
      // ends does not.
      const bool down = t.phase == TouchPhase::Began || (fresh && !ended);
      if (t.phase == TouchPhase::Canceled) {
        p.hover.reset();
        if (p.pressed) release(p, t.position, nullptr, false);
      } else {
        track(p, t.position, down, ended);
      }
      // The slot is kept until the next frame, so isPointerOverUi() can still answer for a finger
      // in the frame it lifts.
      p.ended = ended;
    }
    // Fingers that disappeared without an end phase are let go without a click.
    for (std::size_t i = 1; i < pointers_.size(); ++i)
      if (pointers_[i].inUse && !seen[i]) {
        if (pointers_[i].pressed) release(pointers_[i], pointers_[i].position, nullptr, false);
        pointers_[i] = Pointer{};
      }
  } else {
    Pointer& mouse = pointers_[0];
    mouse.inUse = true;
    mouse.id = -1;
    // A press and release within one frame reach track() together, and it handles only the press;
    // the "not held" test then releases it in the next frame.
    track(mouse, in.pointerPosition(), in.pointerDown(), in.pointerUp() || (mouse.pressed && !in.pointerHeld()));
  }

  if (in.scrollDelta().x != 0 || in.scrollDelta().y != 0) {
    // Cast again, because the events above may have changed what lies under the pointer.
    Graphic* g = raycast(in.pointerPosition());
    if (PointerHandler* h = handlerOf(findHandler(g ? &g->sceneObject() : nullptr, PointerHandler::kScroll))) {
      PointerEvent e = eventOf(pointers_[0], in.pointerPosition(), {}, g ? &g->sceneObject() : nullptr);
      e.scrollDelta = in.scrollDelta();
      h->onScroll(e);
    }
  }

  // Keys come after pointers, so text typed in the frame of a press goes to the newly focused
  // field.
  if (auto* field = dynamic_cast<TextInput*>(focus_.get())) {
    if (!field->isActiveAndEnabled()) setFocus(nullptr);
    else field->receiveInput(in.typedText(), in.keyDown(Key::Backspace), in.keyDown(Key::Enter));
  }
}

Selectable* UiSystem::focused() const {
  Selectable* s = focus_.get();
  return s && !s->isBeingDestroyed() ? s : nullptr;
}

// Moves the focus, doing nothing when the holder stays the same. The reference changes before the
// callbacks, so a handler asking focused() sees the new holder; the old one is told first.
void UiSystem::setFocus(Selectable* s) {
  Selectable* old = focused();
  if (old == s) return;
  focus_.reset(s);
  if (old) old->onBlur();
  if (s) s->onFocus();
}

// ---------------------------------------------------------------- drawing

void UiSystem::emit(Graphic& g, const Inherit& in, int canvasOrder) {
  const RectLayout* l = g.layoutIfAny();
  if (!l || in.group.alpha <= 0) return;
  if (in.clipped) {
    const Rect r = l->worldRect();
    if (in.clip.width <= 0 || in.clip.height <= 0 || r.intersect(in.clip).width <= 0 || r.intersect(in.clip).height <= 0)
      return;
  }
  const UiMesh& mesh = g.mesh();
  if (mesh.indices().empty()) return;
  const Mat4& m = g.sceneObject().localToWorld();
  // Mesh indices count from the graphic's own first vertex and are shifted by this base below:
  // with 8 vertices already listed, index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(drawList_.vertices.size());
  const std::vector<UiVertex>& from = mesh.vertices();
  drawList_.vertices.resize(base + from.size());
  // Taken after the resize, which may move the buffer.
  UiVertex* to = drawList_.vertices.data() + base;
  const bool fade = in.group.alpha < 1;
  const float alpha = in.group.alpha;
  // The matrix in locals: the stores below could alias it, and it would be reloaded per vertex.
  // The sums are Mat4::transformPoint's, in its order.
  const float m0 = m.m[0], m1 = m.m[1], m2 = m.m[2], m4 = m.m[4], m5 = m.m[5], m6 = m.m[6];
  const float m8 = m.m[8], m9 = m.m[9], m10 = m.m[10], m12 = m.m[12], m13 = m.m[13], m14 = m.m[14];
  for (std::size_t k = 0; k < from.size(); ++k) {
    const UiVertex& v = from[k];
    UiVertex& w = to[k];
    const Vec3 p = v.position;
    w.position = {m0 * p.x + m4 * p.y + m8 * p.z + m12, m1 * p.x + m5 * p.y + m9 * p.z + m13,
                  m2 * p.x + m6 * p.y + m10 * p.z + m14};
    w.color = v.color;
    w.uv = v.uv;
    // The added half rounds to nearest: 255 at alpha 0.5 gives 127.5, stored as 128.
    if (fade) w.color.a = static_cast<std::uint8_t>(static_cast<float>(v.color.a) * alpha + 0.5f);
  }
  UiDrawCommand cmd;
  cmd.graphic = &g;
  cmd.kind = g.drawKind();
  cmd.texture = g.textureName();
  cmd.color = g.color();
  cmd.color.a *= in.group.alpha;
  cmd.groupAlpha = in.group.alpha;
  cmd.clipped = in.clipped;
  cmd.clip = in.clip;
  cmd.canvasOrder = canvasOrder;
  cmd.firstIndex = static_cast<std::uint32_t>(drawList_.indices.size());
  for (std::uint32_t i : mesh.indices()) drawList_.indices.push_back(base + i);
  cmd.indexCount = static_cast<std::uint32_t>(mesh.indices().size());
  drawList_.commands.push_back(cmd);
}

void UiSystem::buildDrawList() {
  drawList_.clear();
  for (Canvas* c : sorted_) {
    const Walk& w = walkOf(*c);
    // Fills the states during the drawing pass instead of calling inheritAll() first, since each
    // clip needs its layout synced beforehand. An owner comes before its subtree, so its state is
    // ready when descendants read it.
    states_.resize(w.nodes.size());
    for (std::size_t i = 0; i < w.nodes.size(); ++i) {
      const Node& n = w.nodes[i];
      if (n.layout) n.layout->sync();
      if (n.owner == static_cast<int>(i)) enterOwner(n, i);  // after its own layout: a clip takes its rectangle
      if (n.graphic) emit(*n.graphic, inheritedAt(n), c->sortOrder);
      if (n.model) emitModel(*n.model, inheritedAt(n));
    }
  }
}

// Models of hidden panels and fully clipped ones stay out; one partly in the
// clip is cut by the renderer, which knows its bounds.
void UiSystem::emitModel(Component& renderer, const Inherit& in) {
  // Enabled is tested here because partsOf() records a model without checking it.
  if (!renderer.enabled() || renderer.isBeingDestroyed() || in.group.alpha <= 0) return;
  if (in.clipped && (in.clip.width <= 0 || in.clip.height <= 0)) return;
  // The command count marks the model's place among the graphics: 5 means after commands 0 to 4
  // and before command 5.
  drawList_.models.push_back(
      {&renderer, in.clipped, in.clip, static_cast<std::uint32_t>(drawList_.commands.size())});
}

// ---------------------------------------------------------------- frame

void UiSystem::frameBegin() {
  overlay_.beginFrame();
  // Input needs the canvas order and rectangles of this call for its raycasts.
  updateLayout();
  processInput();
}

void UiSystem::afterLateFrame() {
  // Repeated because input handlers and the frame's updates may have moved, added or removed
  // elements since frameBegin().
  updateLayout();
  overlay_.runPasses();
  buildDrawList();
}

}  // namespace eng
