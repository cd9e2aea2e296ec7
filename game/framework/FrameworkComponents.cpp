/*
 * Tells the engine's ComponentRegistry about the framework's component classes and, for some, the
 * fields it may reach by name.
 */
#include "framework/FrameworkComponents.h"

#include "framework/BasePanel.h"
#include "framework/ButtonScaleEffect.h"
#include "framework/CanvasScalerEx.h"
#include "framework/FirstTimeTips.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

void RegisterFrameworkComponents()
{
    // The name is a plain string tied to a member pointer: renaming the member leaves the
    // registered name as it was.
    engine::ComponentRegistry::Register<BasePanel>().Field("languageLists", &BasePanel::languageLists);
    engine::ComponentRegistry::Register<ButtonScaleEffect>()
        .Field("pressScale", &ButtonScaleEffect::pressScale)
        .Field("animationDuration", &ButtonScaleEffect::animationDuration);
    engine::ComponentRegistry::Register<CanvasScalerEx>().Extends("CanvasScaler");
    // No fields are listed from here on, so the registry knows these classes by type alone.
    engine::ComponentRegistry::Register<FirstTimeTips>();
    engine::ComponentRegistry::Register<ObjectPoolManager>();
    engine::ComponentRegistry::Register<SoundManager>();
    engine::ComponentRegistry::Register<UIManager>();
}
