/*
 * Polls the preferences each frame for save trouble and switches the banner when the answer
 * differs from what was last shown.
 */
#include "presentation/SaveWarning.h"

#include "platform/Preferences.h"
#include "platform/Scene.h"

namespace netful {

void SaveWarning::Reflect(Fields& f) { f("banner", banner); }

std::string SaveWarning::CheckDesign() const {
    if (!banner) return "field banner: no banner to show while the save cannot be written; point it at one";
    return {};
}

void SaveWarning::FrameStep() {
    const bool trouble = !GetScene().Service<Preferences>().SaveTrouble().empty();
    // Without a banner, shown_ stays as it was.
    if (trouble == shown_ || !banner) return;
    shown_ = trouble;
    banner->SetActive(trouble);
}

}  // namespace netful
