// Copies of widgets for SceneManager::Instantiate (list items built from a template).
#include "platform/raw_image.h"
#include "platform/ui.h"

namespace platform {

namespace {

// Every field; the owner copied with them is replaced when Instantiate attaches the copy.
template <class T>
std::unique_ptr<Component> CopyFields(const T& source) {
  return std::make_unique<T>(source);
}

}  // namespace

std::unique_ptr<Component> UiRect::Clone() const { return CopyFields(*this); }
std::unique_ptr<Component> Image::Clone() const { return CopyFields(*this); }
std::unique_ptr<Component> Text::Clone() const { return CopyFields(*this); }
std::unique_ptr<Component> RawImage::Clone() const { return CopyFields(*this); }

std::unique_ptr<Component> Button::Clone() const {
  auto copy = std::make_unique<Button>();
  copy->interactable = interactable;
  copy->normalTint = normalTint;
  copy->pressedTint = pressedTint;
  copy->disabledTint = disabledTint;
  copy->onClick = onClick;
  return copy;  // targetGraphic null: the copy's own graphic; not pressed
}

}  // namespace platform
