#pragma once
// Small transform operations the gameplay code uses instead of repeating the arithmetic:
// one component of a position, scale or rotation, children, and layers down a hierarchy.
// Angles are euler degrees as the engine reports them (0..360).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace game::TransformExtend {

using engine::Transform;

float GetPosX(const Transform& t);
float GetPosY(const Transform& t);
float GetPosZ(const Transform& t);
float GetLocalPosX(const Transform& t);
float GetLocalPosY(const Transform& t);
float GetLocalPosZ(const Transform& t);

void SetPosition(Transform& t, const glm::vec3& p);
void SetPosition(Transform& t, float x, float y, float z);
void SetX(Transform& t, float v);
void SetY(Transform& t, float v);
void SetZ(Transform& t, float v);
void SetLocalPosition(Transform& t, const glm::vec3& p);
void SetLocalPosition(Transform& t, float x, float y, float z);
void SetLocalX(Transform& t, float v);
void SetLocalY(Transform& t, float v);
void SetLocalZ(Transform& t, float v);
void AddLocalX(Transform& t, float v);
void AddLocalY(Transform& t, float v);
void AddLocalZ(Transform& t, float v);

float GetScaleX(const Transform& t);
float GetScaleY(const Transform& t);
float GetScaleZ(const Transform& t);
void SetScale(Transform& t, float s);
void SetScale(Transform& t, const glm::vec3& s);
void SetScale(Transform& t, float x, float y, float z);
void SetScaleX(Transform& t, float v);
void SetScaleY(Transform& t, float v);
void SetScaleZ(Transform& t, float v);

glm::vec3 GetRotation(const Transform& t);
// Local euler angles with z mapped into (-180, 180]; x and y as reported.
glm::vec3 GetLocalRotation(const Transform& t);
float GetRotation2D(const Transform& t);
float GetLocalRotation2D(const Transform& t);
void SetRotation(Transform& t, const glm::vec3& euler);
void SetLocalRotation(Transform& t, const glm::vec3& euler);
void SetRotation2D(Transform& t, float angle);
void SetLocalRotation2D(Transform& t, float angle);

// A new list of the direct children, in child order.
std::vector<Transform*> GetChilds(const Transform& t);
// Sends every direct child back to the object pool, last first (indices shift as they leave).
Transform& ClearChild(Transform& t);
Transform& RecycleChild(Transform& t);
// The layer of the object and of every descendant, depth first in child order.
void SetLayer(Transform& t, int layer);

}  // namespace game::TransformExtend
