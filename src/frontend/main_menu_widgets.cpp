#include "frontend/main_menu_widgets.h"

#include "looks/menu_button.h"

namespace menu_style {

engine::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick,
                          float fontSize, engine::Color face) {
  auto& button = parent.AddChild<engine::Button>(name);
  button.Place(anchor, position, size);
  button.Color = face;
  AddText(button, name + "Label", label, Center, {0, 0}, size, fontSize, Cream, true);
  MenuButton::Attach(button);
  if (onClick) button.OnClick.AddListener(std::move(onClick));
  return button;
}

engine::Widget& AddPage(engine::GameObject& parent, const std::string& name, const std::string& title) {
  auto& page = parent.AddChild<engine::Widget>(name);
  page.Place(Center, {0, PageCenterOffset}, PageSize);
  auto& backing = AddPanel(page, name + "Backing", Panel);
  backing.RaycastTarget = false;
  AddText(page, name + "Title", title, TopCenter, {0, 24}, {PageSize.x - 40, 90}, TitleFontSize, Gold, true);
  return page;
}

engine::ImageWidget* PageBacking(const engine::GameObject& page) {
  return dynamic_cast<engine::ImageWidget*>(page.FindDescendant(page.Name() + "Backing"));
}

engine::TextWidget& AddArrowPicker(engine::GameObject& parent, const std::string& name,
                                   const std::string& valueTextName, const std::string& caption, float top,
                                   float centerX, float halfSpan, std::function<void()> onLeft,
                                   std::function<void()> onRight) {
  constexpr float ArrowWidth = 120;
  AddText(parent, name + "Caption", caption, TopCenter, {centerX, top}, {2 * halfSpan + ArrowWidth, 50}, 34, Muted);
  AddButton(parent, name + "LeftArrowButton", LeftArrowLabel, TopCenter, {centerX - halfSpan, top + 56},
            {ArrowWidth, 96}, std::move(onLeft), 40);
  AddButton(parent, name + "RightArrowButton", RightArrowLabel, TopCenter, {centerX + halfSpan, top + 56},
            {ArrowWidth, 96}, std::move(onRight), 40);
  return AddText(parent, valueTextName, "", TopCenter, {centerX, top + 56}, {2 * halfSpan - ArrowWidth - 20, 96}, 40,
                 Cream, true);
}

}  // namespace menu_style
