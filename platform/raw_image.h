// A widget showing a whole texture as it is, for pictures that arrive as textures rather
// than as sprites cut from an atlas (downloaded icons). It draws and hits like an Image
// whose sprite is the whole texture, pivot at the centre.
#pragma once

#include "platform/ui.h"

namespace platform {

class RawImage : public Image {
 public:
  // Shows `tex` whole; nullptr shows the plain rectangle of `color` again.
  void SetTexture(TexturePtr tex) { sprite = tex ? Sprite::Whole(std::move(tex)) : nullptr; }
  TexturePtr texture() const { return sprite ? sprite->texture : nullptr; }
  std::unique_ptr<Component> Clone() const override;
};

}  // namespace platform
