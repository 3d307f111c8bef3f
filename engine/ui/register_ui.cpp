// The UI's component types, by the names templates use.
#include "engine/core/template.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"

namespace eng {

// Templates find a type by the string given here, so renaming a class needs no template change,
// but changing a string breaks the templates that use it. A new component type needs its own line
// before a template can name it.
void registerUiComponents() {
  ComponentRegistry& r = componentRegistry();
  r.add<Canvas>("Canvas");
  r.add<RectLayout>("RectLayout");
  r.add<PanelGroup>("PanelGroup");
  r.add<RectClip>("RectClip");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<Toggle>("Toggle");
  r.add<TextInput>("TextInput");
  r.add<Slider>("Slider");
  r.add<ScrollView>("ScrollView");
  r.add<StateFlags>("StateFlags");
  r.add<PointerSignals>("PointerSignals");
}

}  // namespace eng
