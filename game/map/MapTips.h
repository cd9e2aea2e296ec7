#pragma once
// What the map's two unlock tips share (a locked cell's, UnLockTileTips, and the current
// cloud's, UnLockCloudTips): labels written as a text id in the template show that text, a tap
// beside them or any drag hides them, and each is made once and shown again above what it
// belongs to.
#include "map/OpenTips.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Node;
class Text;
}  // namespace engine

class MapTips : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> tmp_languages;

    void Hide();

    // The tips template `path` held in `slot`: made on first use (its canvas takes the main
    // camera), else shown again; its child "tipobj" 100 units above `worldPos` in the tips'
    // space, kept inside the view when asked. Null when the template is missing.
    static engine::Node* ShowAbove(engine::Ref<engine::Node>& slot, const char* path, const glm::vec3& worldPos,
                                   bool keepInsideView);

protected:
    void Awake() override;
    void Update() override;

private:
    PopupDismissTracker dismiss_;
};
