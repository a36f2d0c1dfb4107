#pragma once
// One list per enum: its values, their numbers and their names come from the same lines, so a
// name cannot drift from its value. A list is a macro that hands each value to X:
//
//     #define THRONG_GAME_STATES(X) X(None, 0) X(LoadMain, 1) X(Idle, 2)
//     enum class GameState : std::int32_t { THRONG_GAME_STATES(THRONG_ENUM_MEMBER) };
//     THRONG_ENUM_NAMES(GameState, THRONG_GAME_STATES, const char* ToString, "Unknown")  // in the .cpp
//
// A value whose text is not its own name (a file format's spelling, a lower-case log level) gives
// the text after its number: X(Info, 0, "info"). X(Name) alone counts on from the value before.
//
// Content registers the same list with THRONG_ENUM_LIST (engine/content/Registry.h).

// A value of the enum body: "Name = number," (or "Name," to count on from the one before).
#define THRONG_ENUM_MEMBER(name, ...) name __VA_OPT__(= THRONG_ENUM_NUMBER_(__VA_ARGS__)),
#define THRONG_ENUM_NUMBER_(number, ...) number

// The text of a value as a string literal: the one its line gives, or its name.
#define THRONG_ENUM_TEXT(name, ...) THRONG_ENUM_TEXT_(#name, __VA_ARGS__)
#define THRONG_ENUM_TEXT_(own, number, ...) __VA_OPT__(__VA_ARGS__ THRONG_ENUM_DROP_)(own)
#define THRONG_ENUM_DROP_(own)

// "{text, value}," for every value: the table a parser or a registration reads. Expand it where
// the values are in scope (`using enum Type;`).
#define THRONG_ENUM_PAIR(name, ...) {THRONG_ENUM_TEXT(name, __VA_ARGS__), name},

#define THRONG_ENUM_NAME_CASE_(name, ...) \
    case name:                            \
        return THRONG_ENUM_TEXT(name, __VA_ARGS__);

// Defines `signature(Type value)`, which gives the text of a value as the list writes it, or
// `fallback` for a number outside it.
#define THRONG_ENUM_NAMES(Type, LIST, signature, fallback) \
    signature(Type value) {                                \
        using enum Type;                                   \
        switch (value) { LIST(THRONG_ENUM_NAME_CASE_) }    \
        return fallback;                                   \
    }
