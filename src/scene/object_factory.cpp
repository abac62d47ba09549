/*
 * Makes scene objects from a kind byte with bit 7 dropped. A registered maker for the code is used
 * first. Failing that, a switch builds the class defined for the code, and any other code gives a
 * plain TPickAbleObject that carries it. Cloning builds an object of the source's kind, copies the
 * state through Assign, then copies the name without the change protocol.
 */
#include "scene/object_factory.h"

#include <array>

#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/nodes.h"
#include "scene/solids.h"
#include "scene/sweeps.h"

namespace tessane {

namespace {

std::array<TObjectMaker, 128>& Makers() {
  static std::array<TObjectMaker, 128> makers;
  return makers;
}

}  // namespace

void RegisterObjectKind(std::uint8_t kind, TObjectMaker maker) {
  Makers()[KindCode(kind)] = std::move(maker);
}

std::unique_ptr<TPickAbleObject> MakeObjectOfKind(std::uint8_t kind) {
  const TObjectKind code = KindCode(kind);
  // A registered maker wins over the switch, so registering a code such as okNode replaces
  // TVertexGL for it.
  if (const TObjectMaker& maker = Makers()[code]) return maker();
  switch (code) {
    case okNode: return std::make_unique<TVertexGL>();
    case okOpenLine:
    case okClosedLine: return std::make_unique<TLineGL>();
    case okRect: return std::make_unique<TRectGL>();
    case okCircle: return std::make_unique<TCircleGL>();
    case okRegion: return std::make_unique<TContourGL>();
    case okSweep: return std::make_unique<TLoftGL>();
    case okModel: return std::make_unique<TGhostGL>();
    case okGroup: return std::make_unique<TGroupGL>();
    case okCopy: return std::make_unique<TProxyGL>();
    case okBoard: return std::make_unique<TBoardGL>();
    default: {
      auto object = std::make_unique<TPickAbleObject>();
      // Kind is written directly, not through SetKind, so a new object marks and notifies nothing.
      object->Kind = code;
      return object;
    }
  }
}

std::unique_ptr<TPickAbleObject> CloneObject(const TPickAbleObject& source) {
  std::unique_ptr<TPickAbleObject> clone = MakeObjectOfKind(source.Kind);
  clone->Assign(source);
  clone->SetNameSilently(source.Name());
  return clone;
}

}  // namespace tessane
