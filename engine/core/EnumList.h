#pragma once
// One list per enum: its values, their numbers and their names come from the same lines, so a
// name cannot drift from its value. A list is a macro that hands each value to X:
//
//     #define THRONG_GAME_STATES(X) X(None, 0) X(LoadMain, 1) X(Idle, 2)
//     enum class GameState : std::int32_t { THRONG_GAME_STATES(THRONG_ENUM_MEMBER) };
//     THRONG_ENUM_NAMES(GameState, THRONG_GAME_STATES, const char* ToString, "Unknown")  // in the .cpp
//
// Content registers the same list with THRONG_ENUM_LIST (engine/content/Registry.h).

// A value of the enum body: "Name = number," (or "Name," to count on from the one before).
#define THRONG_ENUM_MEMBER(name, ...) name __VA_OPT__(= __VA_ARGS__),

#define THRONG_ENUM_NAME_CASE_(name, ...) \
    case name:                            \
        return #name;

// Defines `signature(Type value)`, which gives the name of a value as written in the list, or
// `fallback` for a number outside it.
#define THRONG_ENUM_NAMES(Type, LIST, signature, fallback) \
    signature(Type value) {                                \
        using enum Type;                                   \
        switch (value) { LIST(THRONG_ENUM_NAME_CASE_) }    \
        return fallback;                                   \
    }
