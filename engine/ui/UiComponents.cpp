// Registers the UI components with the template loader.
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/platform/NodeScreenRect.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kRectTransform = ComponentRegistry::Register<RectTransform>("RectTransform")
                                                  .Field("anchorMin", &RectTransform::anchorMin)
                                                  .Field("anchorMax", &RectTransform::anchorMax)
                                                  .Field("pivot", &RectTransform::pivot)
                                                  .Field("anchoredPosition", &RectTransform::anchoredPosition)
                                                  .Field("sizeDelta", &RectTransform::sizeDelta)
                                                  .AfterLoad([](RectTransform& r) { r.ApplyFields(); });

[[maybe_unused]] const bool kCanvas = ComponentRegistry::Register<Canvas>("Canvas")
                                           .Field("renderMode", &Canvas::renderMode)
                                           .Field("sortingOrder", &Canvas::sortingOrder)
                                           .Field("planeDistance", &Canvas::planeDistance)
                                           .Field("worldCamera", &Canvas::worldCamera);

[[maybe_unused]] const bool kCanvasScaler = ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
                                                 .Field("referenceResolution", &CanvasScaler::referenceResolution)
                                                 .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);

[[maybe_unused]] const bool kCanvasGroup = ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
                                                .Field("alpha", &CanvasGroup::alpha)
                                                .Field("interactable", &CanvasGroup::interactable)
                                                .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

[[maybe_unused]] const bool kImage = ComponentRegistry::Register<Image>("Image")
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

[[maybe_unused]] const bool kText = ComponentRegistry::Register<Text>("Text")
                                         .Field("color", &Text::color)
                                         .Field("raycastTarget", &Text::raycastTarget)
                                         .Field("text", &Text::text)
                                         .Field("fontSize", &Text::fontSize)
                                         .Field("alignment", &Text::alignment)
                                         .Field("lineSpacing", &Text::lineSpacing)
                                         .Field("wrap", &Text::wrap)
                                         .Field("bold", &Text::bold)
                                         .Field("bestFit", &Text::bestFit);

[[maybe_unused]] const bool kButton = ComponentRegistry::Register<Button>("Button")
                                           .Field("interactable", &Button::interactable)
                                           .Field("targetGraphic", &Button::targetGraphic)
                                           .Field("onClick", &Button::onClick);

[[maybe_unused]] const bool kToggle = ComponentRegistry::Register<Toggle>("Toggle")
                                           .Field("interactable", &Toggle::interactable)
                                           .Field("targetGraphic", &Toggle::targetGraphic)
                                           .Field("isOn", &Toggle::isOn)
                                           .Field("graphic", &Toggle::graphic)
                                           .Field("group", &Toggle::group)
                                           .Field("onValueChanged", &Toggle::onValueChanged);

[[maybe_unused]] const bool kToggleGroup = ComponentRegistry::Register<ToggleGroup>("ToggleGroup")
                                                .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

[[maybe_unused]] const bool kSlider = ComponentRegistry::Register<Slider>("Slider")
                                           .Field("interactable", &Slider::interactable)
                                           .Field("value", &Slider::value)
                                           .Field("minValue", &Slider::minValue)
                                           .Field("maxValue", &Slider::maxValue)
                                           .Field("wholeNumbers", &Slider::wholeNumbers)
                                           .Field("fillRect", &Slider::fillRect)
                                           .Field("handleRect", &Slider::handleRect)
                                           .Field("onValueChanged", &Slider::onValueChanged);

[[maybe_unused]] const bool kInputField = ComponentRegistry::Register<InputField>("InputField")
                                               .Field("interactable", &InputField::interactable)
                                               .Field("text", &InputField::text)
                                               .Field("characterLimit", &InputField::characterLimit)
                                               .Field("textComponent", &InputField::textComponent)
                                               .Field("placeholder", &InputField::placeholder)
                                               .Field("onEndEdit", &InputField::onEndEdit);

[[maybe_unused]] const bool kRectMask = ComponentRegistry::Register<RectMask2D>("RectMask2D");
[[maybe_unused]] const bool kScrollRect = ComponentRegistry::Register<ScrollRect>("ScrollRect")
                                              .Field("content", &ScrollRect::content);

}  // namespace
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
    return quad.Bounds();
});

}  // namespace
}  // namespace engine
