#pragma once
// The demo scene's own components, for content (content/scenes/Demo.json).
namespace engine::demo {

void RegisterDemoContentTypes();

}  // namespace engine::demo
