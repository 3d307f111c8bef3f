/*
 * Holds the lookup that needs full engine types, which the header only forward-declares.
 */
#include "game/core/dictionary_extension.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace tilefall::DictionaryExtension {

eng::RectLayout* GetRectTransform(const eng::SceneObject& transform) {
  return transform.getComponent<eng::RectLayout>();
}

}  // namespace tilefall::DictionaryExtension
