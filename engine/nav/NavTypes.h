#pragma once
// Makes the navigation components known to content (scenes and prefabs). The app calls it
// once before loading content.
namespace engine {
void RegisterNavTypes();
}
