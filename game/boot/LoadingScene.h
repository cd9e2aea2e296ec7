#pragma once
// The loading screen between scenes: starts the start-up sequence on the first pass, then loads
// the target scene in the background, the bar growing with the load, and lets it in once it is
// ready and at least minLoadTime has passed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace engine {
class RectTransform;
class Routine;
class Text;
}  // namespace engine

class LoadingScene : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LoadingScene";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr int kLoadingTextId = 1230;

    engine::Ref<engine::RectTransform> barrect;
    engine::Ref<engine::Text> progressText;
    float minLoadTime = 0.1f;
    float loadStartTime = 0.0f;
    float totalw = 0.0f;
    // Off: only errors reach the platform log from here on (release builds of the phone).
    bool logEnabled = true;

    void StartLoadingScene();
    // The bar's share of the load, 0..1, for an asynchronous load's reported progress.
    static float BarProgress(float reportedProgress);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine LoadSceneAsync(std::string sceneName);

    bool loadStarted_ = false;
};
