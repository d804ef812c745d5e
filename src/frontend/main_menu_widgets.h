// The look of the main menu and of the screens drawn over it: colours and the few kinds of widget
// every page is made of (titles, labels, buttons, panels, arrow pickers), so all pages match.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/color.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"

namespace menu_style {

inline constexpr engine::Vec2 TopCenter{0.5f, 0};
inline constexpr engine::Vec2 TopLeft{0, 0};
inline constexpr engine::Vec2 TopRight{1, 0};
inline constexpr engine::Vec2 Center{0.5f, 0.5f};
inline constexpr engine::Vec2 BottomCenter{0.5f, 1};
inline constexpr engine::Vec2 BottomLeft{0, 1};
inline constexpr engine::Vec2 BottomRight{1, 1};

inline constexpr engine::Color Cream{1.0f, 0.97f, 0.9f};
inline constexpr engine::Color Gold{1.0f, 0.83f, 0.25f};
inline constexpr engine::Color Sky{0.55f, 0.82f, 1.0f};
inline constexpr engine::Color Muted{0.72f, 0.74f, 0.8f};
inline constexpr engine::Color Panel{0.05f, 0.06f, 0.1f, 0.78f};
// The backing of a page with a 3-D preview: the previews are drawn behind the canvas, so a
// backing as dark as the others would dim the ball or pin to a murky grey.
inline constexpr engine::Color PreviewPagePanel{0.05f, 0.06f, 0.1f, 0.3f};
inline constexpr engine::Color ButtonFace{0.16f, 0.19f, 0.3f, 0.94f};
inline constexpr engine::Color AccentFace{0.62f, 0.18f, 0.16f, 0.96f};

// A page: a box of PageSize in the middle of the canvas. The canvas is 1080 × 1920 units in
// portrait and about 1920 × 1080 in landscape, so a page this size fits either way.
inline constexpr engine::Vec2 PageSize{1000, 900};
inline constexpr float PageCenterOffset = -30;  // leaves room for the bar of small buttons below
inline constexpr float TitleFontSize = 64;
inline constexpr float LabelFontSize = 38;
inline constexpr float ButtonFontSize = 44;
inline constexpr float ButtonHeight = 104;
// The interface's font atlas holds ASCII, Latin-1 and a few typographic marks, so the arrows are
// drawn with plain angle brackets.
inline constexpr const char* LeftArrowLabel = "<";
inline constexpr const char* RightArrowLabel = ">";

// Texts and panels are the engine's own (engine/ui), as in the in-play interface.
using engine::AddPanel;
using engine::AddText;

// A button with a bold label whose tint follows the button (MenuButton).
engine::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick,
                          float fontSize = ButtonFontSize, engine::Color face = ButtonFace);

// A page: hidden or shown as a whole, with a translucent backing and its title at the top.
engine::Widget& AddPage(engine::GameObject& parent, const std::string& name, const std::string& title);

// The translucent backing AddPage gave this page, or null for another kind of object.
engine::ImageWidget* PageBacking(const engine::GameObject& page);

// "◀  value  ▶": two arrow buttons either side of a value text, under a caption, centred at
// centerX with the arrows halfSpan away. Returns the value text, named valueTextName.
engine::TextWidget& AddArrowPicker(engine::GameObject& parent, const std::string& name,
                                   const std::string& valueTextName, const std::string& caption, float top,
                                   float centerX, float halfSpan, std::function<void()> onLeft,
                                   std::function<void()> onRight);

}  // namespace menu_style
