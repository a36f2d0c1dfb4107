#pragma once
// The JSON value type of all content. Ordered, so files we write keep the order fields were
// registered in and messages name the first bad key as it appears in the file.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
