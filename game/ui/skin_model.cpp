/*
 * Builds a skin's tinted body and animates the object that holds it according to two flags. Flag
 * changes and enabling both lead to Follow, which compares the flags with what is already running
 * and starts or stops only the difference. Each animation records the rest pose when it starts and
 * puts it back when it stops, so the pose survives repeated hiding and showing. SetRole replaces
 * only the body below this object, so animations carry on across a change of skin.
 */
#include "game/ui/skin_model.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/state_flags.hpp"
#include "game/ui/ui_bind.hpp"

namespace tilefall {

namespace {

// Heights are in the model's own units (the body is about two units tall);
// the callers' scale decides how large that is on screen.
constexpr float kHopHeight = 0.35f;
// The time of one leg: up and down together take 0.6 s.
constexpr float kHopTime = 0.3f;
constexpr float kPopTime = 0.35f;
constexpr float kSwayDegrees = 20;
// One sweep from -20 to 20 degrees; there and back takes 2.4 s.
constexpr float kSwayTime = 1.2f;

}  // namespace

void SkinModel::load(const eng::FieldReader& f) {
  if (f.has("tintParts")) f.read("tintParts", tintParts);
}

eng::StateFlags* SkinModel::Flags() const { return getComponent<eng::StateFlags>(); }

void SkinModel::onCreate() {
  eng::StateFlags* flags = Flags();
  if (!flags) {
    eng::log::warning("skin model without flags: " + sceneObject().name());
    return;
  }
  flags->onChanged.connect(Bind(this, &SkinModel::OnFlag));
  listening_ = true;
}

void SkinModel::onEnable() { Follow(); }

// Puts the rest pose back while hidden. The flags keep their values, so onEnable starts the same
// animations again from that pose.
void SkinModel::onDisable() { StopAnimation(); }

// The arguments are not needed, since Follow reads both flags itself. Changes on an inactive model
// wait for onEnable.
void SkinModel::OnFlag(std::string_view, bool) {
  if (isActiveAndEnabled()) Follow();
}

// Starts or stops each animation so that it matches its flag.
void SkinModel::Follow() {
  const eng::StateFlags* flags = Flags();
  if (!flags) return;
  eng::SceneObject& o = sceneObject();
  eng::TweenManager& tw = engine().tweens();
  const eng::Ref<eng::SceneObject> self(o);

  // Handled before IsShow, which sets the scale to zero: when both flags come on in one pass, the
  // hop height is still taken from the full scale.
  const bool select = flags->get("IsSelect");
  // Follow also runs when the other flag changes. Without hopping_ it would take a position in
  // mid-hop as the rest position.
  if (select && !hopping_) {
    hopping_ = true;
    restPosition_ = o.localPosition();
    // The position is in the parent's units, so the height grows with the model: a scale of 100
    // lifts it by 35.
    const eng::Vec3 lift{0, kHopHeight * o.localScale().y, 0};
    const eng::Vec3 rest = restPosition_;
    hop_ = tw.value(&o, 0, 1, kHopTime, [self, rest, lift](float v) {
               if (eng::SceneObject* s = self.get()) s->setLocalPosition(rest + lift * v);
             })
               .setEase(eng::Ease::OutQuad)
               .setLoops(-1, eng::LoopType::Yoyo);
  } else if (!select && hopping_) {
    hopping_ = false;
    if (hop_.alive()) hop_.kill();
    // Killing the tween leaves the model wherever the hop had brought it.
    o.setLocalPosition(restPosition_);
  }

  const bool show = flags->get("IsShow");
  if (show && !showing_) {
    showing_ = true;
    // Has to be read before the scale is set to zero below, or the pop-in would grow to nothing.
    restScale_ = o.localScale();
    restRotation_ = o.localRotation();
    const eng::Vec3 scale = restScale_;
    const eng::Quat rot = restRotation_;
    o.setLocalScale({0, 0, 0});
    pop_ = tw.value(&o, 0, 1, kPopTime, [self, scale](float v) {
               if (eng::SceneObject* s = self.get()) s->setLocalScale(scale * v);
             }).setEase(eng::Ease::OutBack);
    sway_ = tw.value(&o, -1, 1, kSwayTime, [self, rot](float v) {
                // Turns about the model's own vertical axis relative to the rest rotation; v = 0.5
                // gives 10 degrees.
                if (eng::SceneObject* s = self.get()) s->setLocalRotation(rot * eng::Quat::euler(0, kSwayDegrees * v, 0));
              })
                .setEase(eng::Ease::InOutSine)
                .setLoops(-1, eng::LoopType::Yoyo);
  } else if (!show && showing_) {
    showing_ = false;
    if (pop_.alive()) pop_.kill();
    if (sway_.alive()) sway_.kill();
    o.setLocalScale(restScale_);
    o.setLocalRotation(restRotation_);
  }
}

void SkinModel::StopAnimation() {
  eng::SceneObject& o = sceneObject();
  if (hopping_) {
    hopping_ = false;
    if (hop_.alive()) hop_.kill();
    o.setLocalPosition(restPosition_);
  }
  if (showing_) {
    showing_ = false;
    if (pop_.alive()) pop_.kill();
    if (sway_.alive()) sway_.kill();
    o.setLocalScale(restScale_);
    o.setLocalRotation(restRotation_);
  }
}

void SkinModel::SetRole(std::shared_ptr<RoleInfo> info) {
  // Compares row pointers, so a row edited in place does not rebuild the body. The same row is
  // tried again if its body could not be made earlier.
  if (info == role && (body || !info)) return;
  role = std::move(info);
  if (eng::SceneObject* old = body.get()) engine().destroy(*old);
  body.reset();
  if (!role) return;
  if (!role->PrefabName || role->PrefabName->empty()) {
    eng::log::warning("skin " + std::to_string(role->ID) + " has no body kind");
    return;
  }
  eng::SceneObject* made = engine().instantiate(BODY_DIR + *role->PrefabName, &sceneObject());
  if (!made) return;  // the engine has logged the missing template
  // Stored before tinting, so a missing or unreadable colour still leaves a body in its own
  // colours.
  body = made;
  // An empty colour keeps the body's own colours (the default skin).
  if (!role->Color || role->Color->empty()) return;
  const auto tint = eng::Color::parseHtml(*role->Color);
  if (!tint) {
    eng::log::warning("skin " + std::to_string(role->ID) + " has an unreadable colour " + *role->Color);
    return;
  }
  std::vector<eng::MeshRenderer*> renderers;
  // Only renderers whose object name is in tintParts take the colour; the other parts keep theirs.
  made->getComponentsInChildren(renderers, true);
  for (eng::MeshRenderer* r : renderers)
    if (std::find(tintParts.begin(), tintParts.end(), r->sceneObject().name()) != tintParts.end())
      r->material().setColor(*tint);
}

eng::SceneObject* SkinModel::Clone() {
  eng::SceneObject& src = sceneObject();
  eng::SceneObject& copy = engine().createObject(src.name());
  // Assembled inactive, so its hooks run once, on the finished copy.
  copy.setActive(false);
  // Added before the SkinModel, whose onCreate looks for the flags on its own object to connect to
  // them.
  eng::StateFlags& flags = copy.addComponent<eng::StateFlags>();
  if (const eng::StateFlags* mine = Flags())
    for (const auto& [name, value] : mine->flags()) flags.declare(name, false);
  SkinModel& model = copy.addComponent<SkinModel>();
  // SetRole tints with this list, so it has to be copied first.
  model.tintParts = tintParts;
  model.SetRole(role);
  // At rest: an animation in progress must not be copied as the pose.
  copy.setLocalRotation(showing_ ? restRotation_ : src.localRotation());
  copy.setLocalScale(showing_ ? restScale_ : src.localScale());
  // activeSelf ignores the parents: a model switched on inside a closed shop gives an active copy,
  // which shows at once because it has no parent.
  copy.setActive(src.activeSelf());
  return &copy;
}

}  // namespace tilefall
