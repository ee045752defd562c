/*
 * Checks how the match camera follows the growing tower. A check compares the tower top plus a
 * margin of 0.7 with the world height of an interface marker and, once an animal has been placed,
 * raises the camera by the difference. The marker is fixed on the screen, so its world height
 * rises with the camera, and the tests read it before the move to work out what to expect. The
 * fixture feeds the controller a tower height and a placed flag that each test sets, then advances
 * the clock to watch the move. The end-of-match move, the losing colour and the choice of marker
 * by device are covered too.
 */
#include "match/stage/camera_controller.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/tween/tween_manager.h"
#include "stage_fixture.h"

namespace zt::match {
namespace {

using namespace zt::match::testing;

class CameraRise : public ::testing::Test {
 protected:
  StageWorld world{NotchedIPhoneSpec()};
  float tower = 1.1f;
  bool placed = false;

  void SetUp() override {
    world.Load();
    // The two lambdas read the fixture's fields when a check runs, so a test can change the tower
    // or the placed flag at any point without setting the source again.
    world.cameraController().SetTowerSource({[this] { return tower; }, [this] { return placed; }});
  }
  float cameraY() { return world.object(stage_names::kMainCamera).transform().position().y; }
  engine::Camera& camera() { return *world.object(stage_names::kMainCamera).GetComponent<engine::Camera>(); }
  // The world height of the interface marker with the camera where it is now.
  float markerWorldY() {
    // The marker's position is in screen coordinates and has to go through the camera. The result
    // is valid only for the camera's present height.
    const engine::Vec2 marker = world.object(stage_names::kMaxEmergePos).transform().position();
    return camera().ScreenToWorldPoint(marker).y;
  }
  void Check() { world.cameraController().CheckCameraPos(); }
};

TEST_F(CameraRise, StaysBeforeTheFirstPlacement) {
  tower = 40.0f;  // a probe that hit the hanging animal or anything else: no placement yet
  Check();
  world.rt->Advance(1.0f);
  EXPECT_FLOAT_EQ(cameraY(), 0.0f);
}

TEST_F(CameraRise, LowTowerKeepsTheCamera) {
  placed = true;
  // Top plus 0.7 ends 0.01 below the marker, just short of what would move the camera.
  tower = markerWorldY() - 0.7f - 0.01f;
  Check();
  world.rt->Advance(1.0f);
  EXPECT_FLOAT_EQ(cameraY(), 0.0f);
}

TEST_F(CameraRise, RisesSoTheTowerTopMeetsTheMarker) {
  placed = true;
  const float marker = markerWorldY();
  tower = marker + 2.0f;  // top + 0.7 is 2.7 above the marker
  Check();
  // Caught on the way, so the camera glides and does not jump. By 0.45 s in all it has arrived.
  world.rt->Advance(0.2f);
  EXPECT_GT(cameraY(), 0.0f);
  EXPECT_LT(cameraY(), 2.7f);
  world.rt->Advance(0.25f);
  EXPECT_NEAR(cameraY(), 2.7f, 1e-4f);
  EXPECT_NEAR(markerWorldY(), tower + 0.7f, 1e-3f);
}

TEST_F(CameraRise, NeverMovesDown) {
  placed = true;
  tower = markerWorldY() + 3.0f;
  Check();
  world.rt->Advance(0.5f);
  const float raised = cameraY();
  ASSERT_GT(raised, 0.0f);
  // The target is now far below the raised camera, and the check must leave it where it is.
  tower = 1.1f;  // the tower fell apart
  Check();
  world.rt->Advance(0.5f);
  EXPECT_FLOAT_EQ(cameraY(), raised);
}

// The target is 1.0 + 0.7 = 1.7. The second check starts from a camera already part of the way up
// and has to count only the rest; adding a full rise again would overshoot.
TEST_F(CameraRise, TwoChecksDuringOneRiseDoNotAddUp) {
  placed = true;
  const float marker = markerWorldY();
  tower = marker + 1.0f;
  Check();
  world.rt->Advance(0.1f);
  Check();  // the opponent's request arrives while the camera is still moving
  world.rt->Advance(0.6f);
  EXPECT_NEAR(cameraY(), 1.7f, 1e-4f);
}

TEST_F(CameraRise, ALowerCheckDuringARiseDoesNotCutItShort) {
  placed = true;
  const float marker = markerWorldY();
  tower = marker + 2.0f;
  Check();
  world.rt->Advance(0.2f);
  // This asks for 1.8 + 0.7 = 2.5, less than the 2.7 already under way, so the first target must
  // stand.
  tower = marker + 1.8f;  // a lower top arrives while the camera is on its way
  Check();
  world.rt->Advance(0.5f);
  EXPECT_NEAR(cameraY(), 2.7f, 1e-4f);
}

TEST_F(CameraRise, ExplicitArgumentsOverrideTheSource) {
  // An explicit "not placed" blocks the move even for a height of 50.
  world.cameraController().CheckCameraPos(false, [] { return 50.0f; });
  world.rt->Advance(0.5f);
  EXPECT_FLOAT_EQ(cameraY(), 0.0f);
  // With the camera still at 0 the rise is 1.3 + 0.7 = 2.0. The fixture's own values, not placed
  // and 1.1, would have given no move.
  world.cameraController().CheckCameraPos(true, [this] { return markerWorldY() + 1.3f; });
  world.rt->Advance(0.5f);
  EXPECT_NEAR(cameraY(), 2.0f, 1e-4f);
}

// The one move that goes down: from 5.7 to 0.5. After one second it is still on its way, and after
// 2.05 s it has arrived.
TEST_F(CameraRise, EndMoveGoesToHalfAUnitInTwoSeconds) {
  placed = true;
  tower = markerWorldY() + 5.0f;
  Check();
  world.rt->Advance(0.5f);
  world.cameraController().CameraEndMove();
  world.rt->Advance(1.0f);
  const float halfway = cameraY();
  EXPECT_GT(halfway, 0.5f);
  world.rt->Advance(1.05f);
  EXPECT_NEAR(cameraY(), 0.5f, 1e-4f);
}

// A camera that was not raised stays at 0 and is not lifted to the 0.5 of the end move.
TEST_F(CameraRise, EndMoveLeavesAnUnmovedCamera) {
  world.cameraController().CameraEndMove();
  world.rt->Advance(2.5f);
  EXPECT_FLOAT_EQ(cameraY(), 0.0f);
}

TEST_F(CameraRise, LoseColorFadesIn) {
  world.cameraController().ChangeToLoseColor();
  world.rt->Advance(1.6f);
  const engine::Color c = camera().backgroundColor;
  // The target colour is 49, 155, 195 in steps of 1/255.
  EXPECT_NEAR(c.r, 0.19215687f, 1e-5f);
  EXPECT_NEAR(c.g, 0.60784316f, 1e-5f);
  EXPECT_NEAR(c.b, 0.7647059f, 1e-5f);
}

TEST(CameraMarker, TabletsUseTheTabletMarker) {
  StageWorld ipad(IPadSpec());
  ipad.Load();
  // Compares the object itself, not its name, so the controller must hold the very marker that
  // belongs to the device.
  EXPECT_EQ(ipad.cameraController().maxEmergePosObject.lock().get(), &ipad.object(stage_names::kMaxEmergePosTablet));
  StageWorld phone(NotchedIPhoneSpec());
  phone.Load();
  EXPECT_EQ(phone.cameraController().maxEmergePosObject.lock().get(), &phone.object(stage_names::kMaxEmergePos));
  EXPECT_EQ(phone.cameraController().animalGenerator.lock().get(), &phone.object(stage_names::kAnimalGenerator));
}

}  // namespace
}  // namespace zt::match
