#pragma once
// An on-screen joystick from two UI components: ScrollCircle, a scroll view
// whose content (the knob) is dragged only within a circle and springs back,
// reporting the knob's offset; and ScrollPos, a touch area that forwards its
// drags to a ScrollCircle and releases the knob when the finger lifts.
// Nothing in the game places them; scenes wire scrollCircle, DownAction and
// the offset handlers.

#include <functional>

#include "engine/core/ref.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/signal.hpp"

namespace eng {
class Image;
class PanelGroup;
}  // namespace eng

namespace tilefall {

using OnContentPostionCanageEvent = std::function<void(eng::Vec2)>;

class ScrollCircle : public eng::ScrollView {
 public:
  float mRadius = 0;           // the knob's largest distance from the centre, content units
  eng::Vec2 contentPostion;    // the knob's last offset
  eng::Signal<eng::Vec2> ContentPostionCanage;
  eng::Vec3 pos;               // the joystick's home: the parent's world position before the first frame

  eng::Vec2 ContentPostion() const { return contentPostion; }
  void SetContentPostion(eng::Vec2 p) { contentPostion = p; }

  // Returns the joystick home and reports (0, 0).
  void OnPointerExit();
  // Reports (0, 0), returns home, clamps the knob at the centre until the next drag.
  void Stop();
  void ResetType();

  void onStart() override;
  void onBeginDrag(const eng::PointerEvent& e) override;
  void onDrag(const eng::PointerEvent& e) override;
  void onEndDrag(const eng::PointerEvent& e) override;

 private:
  eng::SceneObject* parentObject() const;
};

// Fields: "scrollCircle" and "move" ({"ref": path}), "count".
class ScrollPos : public eng::UiComponent, public eng::PointerHandler {
 public:
  eng::Ref<eng::Image> move;
  eng::Ref<ScrollCircle> scrollCircle;
  int count = 1;  // index of the touch watched for the release
  bool isPointer = false;
  bool isTrace = false;
  eng::Ref<eng::PanelGroup> group;
  std::function<void()> DownAction;

  void Open();
  void Close();
  void SetIsTrace(bool value) { isTrace = value; }

  std::uint8_t pointerEvents() const override { return kDown | kDragEvents; }
  void onPointerDown(const eng::PointerEvent& e) override;
  void onBeginDrag(const eng::PointerEvent& e) override;
  void onDrag(const eng::PointerEvent& e) override;
  void onEndDrag(const eng::PointerEvent& e) override;

  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onFrame() override;
};

}  // namespace tilefall
