// Registers the engine's own component types with the template registry.
// Each engine module adds its registration call here.
namespace eng {

void registerEngineComponents() {}

}  // namespace eng
