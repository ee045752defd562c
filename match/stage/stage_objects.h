// Builders of the stage objects. BuildStageObjects (declared with MatchStage) makes the
// whole match stage; the preview here is the camera, ground and water alone, for screens
// that show how the stage will look (the zoom setting).
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::match {

void BuildStagePreview(engine::Runtime& runtime);

}  // namespace zt::match
