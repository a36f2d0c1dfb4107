#pragma once
// Makes the animator, its controller asset and clip assets known to content. The app calls it
// once before loading content.
namespace engine {
void RegisterAnimTypes();
}
