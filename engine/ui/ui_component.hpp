#pragma once
// Base of the UI's components. The UI walks the scene tree every frame and
// needs to tell, per component, which part of an element it is; one virtual
// call instead of a type test per kind keeps that walk cheap.

#include "engine/core/component.hpp"

namespace eng {

enum class UiRole : unsigned char { Other, Layout, Group, Clip, Graphic };

class UiComponent : public Component {
 public:
  virtual UiRole uiRole() const { return UiRole::Other; }
};

}  // namespace eng
