/*
 * Registers the UI component types and the fields that can be reached on them by name, and tells
 * the node screen-rectangle lookup where a UI node lies. RegisterUiComponents has to be called;
 * the resolver at the end adds itself while the program's static objects are set up.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSizeGroup.h"
#include "engine/ui/UiGeometry.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/world/Camera.h"

namespace engine {

// Each Field call ties a text key to a member pointer. The key stands apart from the C++ name, so
// renaming a member leaves it alone, while changing a key changes what the registry knows the
// field by. A new member needs its own line here to be registered.
void RegisterUiComponents()
{
    // The only type here with an AfterLoad step, which calls ApplyFields on the component.
    ComponentRegistry::Register<RectTransform>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .AfterLoad([](RectTransform& r) { r.ApplyFields(); });
    ComponentRegistry::Register<Canvas>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("worldCamera", &Canvas::worldCamera);
    ComponentRegistry::Register<CanvasScaler>()
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    ComponentRegistry::Register<CanvasGroup>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    // The member `type` goes by the key "imageType", the one key of this type that differs from
    // its member.
    ComponentRegistry::Register<Image>()
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("material", &Image::material)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("border", &Image::border)
        .Field("borderScale", &Image::borderScale);
    // color and raycastTarget are inherited, yet listed here, as each graphic type names them in
    // its own chain. alignment is a plain int, 0 to 8, that Text::Layout splits into column and
    // row.
    ComponentRegistry::Register<Text>()
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("bold", &Text::bold)
        .Field("bestFit", &Text::bestFit);
    // Left empty, the name switches the search off and the group's scale stays 1.
    ComponentRegistry::Register<TextSizeGroup>().Field("member", &TextSizeGroup::member);
    ComponentRegistry::Register<Button>()
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("onClick", &Button::onClick);
    ComponentRegistry::Register<Toggle>()
        .Field("interactable", &Toggle::interactable)
        .Field("targetGraphic", &Toggle::targetGraphic)
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged);
    ComponentRegistry::Register<ToggleGroup>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    ComponentRegistry::Register<Slider>()
        .Field("interactable", &Slider::interactable)
        .Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
    ComponentRegistry::Register<InputField>()
        .Field("interactable", &InputField::interactable)
        .Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onEndEdit", &InputField::onEndEdit);
    // No fields: the clip area comes from the node's own rectangle, and UiRenderPass looks only
    // for the component and whether it is enabled.
    ComponentRegistry::Register<RectMask2D>();
    ComponentRegistry::Register<ScrollRect>().Field("content", &ScrollRect::content).Field("wheelStep", &ScrollRect::wheelStep);
    // SkeletonGraphic reads the asset, skin, animation and loop settings only in Initialize;
    // timeScale and unscaledTime are read at each Update and the color at each Draw, so changes to
    // these need no new start.
    ComponentRegistry::Register<SkeletonGraphic>()
        .Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonGraphic::initialSkinName)
        .Field("animationName", &SkeletonGraphic::animationName)
        .Field("loop", &SkeletonGraphic::loop)
        .Field("timeScale", &SkeletonGraphic::timeScale)
        .Field("unscaledTime", &SkeletonGraphic::unscaledTime)
        .Field("color", &SkeletonGraphic::color)
        .Field("raycastTarget", &SkeletonGraphic::raycastTarget);
}

}  // namespace engine

namespace engine {
namespace {

// Scripts tap UI nodes at the centre of their rectangle on screen.
[[maybe_unused]] const int kUiScreenRect = NodeScreenRect::AddResolver([](Node& node) -> std::optional<RectF> {
    const RectTransform* rect = RectTransform::Of(&node);
    const Canvas* canvas = Canvas::Of(&node);
    if (!rect || !canvas) return std::nullopt;
    UiQuad quad;
    if (!ComputeUiQuad(node, *canvas, rect->Rect(), quad)) return std::nullopt;
    // An upright box around the quad. For a rectangle turned in the screen plane the box's centre
    // is still the rectangle's centre, so the tap lands on the node.
    return quad.Bounds();
});

}  // namespace
}  // namespace engine
