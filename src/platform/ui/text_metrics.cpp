#include "platform/ui/text_metrics.hpp"

#include <utility>

namespace rt {
namespace {

std::shared_ptr<const ITextMetrics>& Installed() {
    static std::shared_ptr<const ITextMetrics> installed;
    return installed;
}

uint64_t& InstalledGeneration() {
    static uint64_t generation = 1;
    return generation;
}

}  // namespace

int CountCodePoints(std::string_view utf8) {
    int n = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

float HeadlessTextMetrics::Width(std::string_view utf8, float size) const {
    return kAdvance * size * static_cast<float>(CountCodePoints(utf8));
}

const ITextMetrics& TextMetrics::Current() {
    static const HeadlessTextMetrics headless;
    const auto& installed = Installed();
    return installed ? *installed : headless;
}

void TextMetrics::Install(std::shared_ptr<const ITextMetrics> metrics) {
    Installed() = std::move(metrics);
    ++InstalledGeneration();
}

uint64_t TextMetrics::Generation() {
    return InstalledGeneration();
}

}  // namespace rt
