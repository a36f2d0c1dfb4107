#pragma once
// The extension point for member types the content loader does not know, light enough for a
// type's own header: only the JSON type's declaration.
//
// Specialise engine::FieldCodec<T> next to T, so every registration that names a T sees it:
//   static bool Read(const Json& j, T& out, ReadContext& ctx);
//   static void Write(const T& v, Json& out, WriteContext& ctx);
//   static std::string Label();
// and define them in a .cpp that includes "engine/content/FieldTypes.h".
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

class ReadContext;
class WriteContext;

template <class T>
struct FieldCodec;

}  // namespace engine
