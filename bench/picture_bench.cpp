// Rasterising the game's vector pictures: the consent card's mark at the sizes
// the first frame shows it in a 540 px and a 1080 px wide window (it is drawn
// before the first frame appears), and a building picture at the tile size.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/building_pictures.hpp"
#include "platform/render/vector_picture.hpp"

namespace {

void BM_RasterisePicture(benchmark::State& state, const char* name) {
    rt::VectorPictures::Clear();
    tilerise::RegisterGameMark();
    tilerise::RegisterBuildingPictures();
    const rt::VectorPicture* picture = rt::VectorPictures::Find(name);
    if (picture == nullptr) {
        state.SkipWithError("no such picture");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<uint8_t> pixels = rt::RasterisePicture(*picture, size, 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    rt::VectorPictures::Clear();
}

BENCHMARK_CAPTURE(BM_RasterisePicture, Mark, "logo")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasterisePicture, Castle, "Castle")->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
