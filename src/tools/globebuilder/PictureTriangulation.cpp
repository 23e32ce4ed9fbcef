/*
 * Keeps one process-wide maker in a function-local static, which is created on first use and so
 * does not depend on the initialisation order of other statics.
 */
#include "tools/globebuilder/PictureTriangulation.h"

namespace game {

namespace {

PictureTriangulation::Maker& TheMaker()
{
    static PictureTriangulation::Maker maker;
    return maker;
}

} // namespace

void PictureTriangulation::SetMaker(Maker maker) { TheMaker() = std::move(maker); }

std::unique_ptr<PictureTriangulation> PictureTriangulation::Make(int width, int height)
{
    return TheMaker() ? TheMaker()(width, height) : nullptr;
}

void PictureTriangulation::Reset() { TheMaker() = nullptr; }

} // namespace game
