/*
 * Checks the camera's conversion between screen pixels and world units at several window sizes,
 * and which camera Main returns as cameras are added and disabled.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

TEST(Camera, ScreenAndWorldRoundTripForSeveralWindowSizes) {
  Runtime rt{testing_support::VirtualOptions()};
  Camera* cam = testing_support::MakeCamera(5, Color::Black());
  // An off-centre position makes a conversion that ignores the camera's own offset fail.
  cam->transform()->SetPosition({1.5f, -2, -10});
  struct Size {
    int w, h;
  };
  for (Size s : {Size{720, 1280}, Size{1080, 1920}, Size{1280, 720}, Size{801, 599}}) {
    Screen::SetResolution(s.w, s.h);
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    EXPECT_FLOAT_EQ(cam->Aspect(), static_cast<float>(s.w) / s.h);
    // The screen centre is the camera position; the top-left corner is up and to the left.
    Vec3 centre = cam->ScreenToWorldPoint({s.w * 0.5f, s.h * 0.5f});
    EXPECT_NEAR(centre.x, 1.5f, 1e-4f);
    EXPECT_NEAR(centre.y, -2, 1e-4f);
    Vec3 topLeft = cam->ScreenToWorldPoint({0, 0});
    // The camera's size of 5 is half the visible height: the top edge is at -2 + 5 = 3, and the
    // half width is 5 times the aspect.
    EXPECT_NEAR(topLeft.x, 1.5f - 5 * cam->Aspect(), 1e-4f);
    EXPECT_NEAR(topLeft.y, 3, 1e-4f);
    for (Vec2 p : {Vec2{0, 0}, Vec2{13.5f, 700}, Vec2{static_cast<float>(s.w), static_cast<float>(s.h)}}) {
      Vec3 world = cam->ScreenToWorldPoint(p);
      Vec3 back = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(back.x, p.x, 1e-2f);
      EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    Vec3 depth = cam->WorldToScreenPoint({0, 0, 3});
    // From the camera at z -10 to the point at z 3.
    EXPECT_FLOAT_EQ(depth.z, 13);  // distance in front of the camera
  }
}

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
  Runtime rt{testing_support::VirtualOptions()};
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* plain = GameObject::Create("plain")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), plain);
  Camera* tagged = testing_support::MakeCamera(5, Color::Black());
  EXPECT_EQ(Camera::Main(), tagged);
  // Disabling the tagged camera must make Main fall back to the untagged one.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), plain);
}
