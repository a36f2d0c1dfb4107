#pragma once
// Keyboard keys the game reacts to. The window backend maps its key codes onto these; Back is
// the phone's back button (the window backend sends Escape for it on desktops).
#include <cstdint>

namespace engine {

enum class Key : std::uint8_t {
    None,
    Escape,
    Back,
    Space,
    Enter,
    Tab,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

}  // namespace engine
