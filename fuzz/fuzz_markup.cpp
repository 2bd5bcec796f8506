// Label markup: any text must parse into runs and links that stay inside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/ui/text_markup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const rt::MarkupResult result =
        rt::ParseMarkup(markup, 48.0f, glm::vec4(1.0f, 0.5f, 0.25f, 0.8f));
    for (const rt::TextLink& link : result.links)
        if (link.firstCharacter < 0 || link.lastCharacter < link.firstCharacter - 1)
            __builtin_trap();
    if (result.plainText.size() > size * 3 + 3) __builtin_trap();
    return 0;
}
