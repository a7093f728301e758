// Draws a skeleton: for each slot, back to front, its region or mesh as
// textured triangles tinted by the skeleton, slot and attachment colours.
// Slots that share a page and a blend mode go out in one call.
#include "engine/resources.h"
#include "engine/skeleton.h"

namespace engine {

void SkeletonView::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  const Skeleton& sk = skeleton_;
  const Atlas* atlas = sk.data().atlas.get();
  if (!atlas) return;
  vertices_.clear();
  indices_.clear();
  Texture* batchTex = nullptr;
  BlendMode batchBlend = BlendMode::Normal;
  int cachedPage = -1;
  Texture* pageTex = nullptr;
  auto flush = [&] {
    if (!indices_.empty())
      canvas.drawTriangles(batchTex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()), batchBlend);
    vertices_.clear();
    indices_.clear();
  };
  for (const Slot* slot : sk.drawOrder) {
    const Attachment* att = slot->attachment;
    if (!att) continue;
    const Color& sc = slot->color;
    const Color c{sk.color.r * sc.r * att->color.r, sk.color.g * sc.g * att->color.g,
                  sk.color.b * sc.b * att->color.b, sk.color.a * sc.a * att->color.a * alpha};
    if (c.a <= 0) continue;
    if (att->region->page != cachedPage) {
      cachedPage = att->region->page;
      const AtlasPage& page = atlas->pages[cachedPage];
      pageTex = page.image && page.image->valid() ? canvas.texture(*page.image) : nullptr;
    }
    if (!pageTex) continue;  // a page that did not load: nothing rather than flat boxes
    const BlendMode blend = slot->data->blend == BlendMode::Normal ? blendMode : slot->data->blend;
    if (!indices_.empty() && (pageTex != batchTex || blend != batchBlend)) flush();
    batchTex = pageTex;
    batchBlend = blend;

    const int n = Skeleton::vertexCount(*att);
    if (world_.size() < static_cast<size_t>(2 * n)) world_.resize(2 * n);
    sk.worldVertices(*slot, world_.data());
    const int first = static_cast<int>(vertices_.size());
    const float* uvs;
    if (att->type == AttachmentType::Region) {
      uvs = static_cast<const RegionAttachment*>(att)->uvs;
      for (int i : {0, 1, 2, 2, 3, 0}) indices_.push_back(first + i);
    } else {
      const auto* mesh = static_cast<const MeshAttachment*>(att);
      uvs = mesh->uvs.data();
      for (int i : mesh->triangles) indices_.push_back(first + i);
    }
    for (int i = 0; i < n; ++i) {
      const Point p = world.apply(world_[2 * i], world_[2 * i + 1]);
      vertices_.push_back(Vertex{p.x, p.y, c, uvs[2 * i], uvs[2 * i + 1]});
    }
  }
  flush();
}

}  // namespace engine
