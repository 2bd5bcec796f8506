#include "draw_packer.hpp"

#include <cstring>

namespace tilerise::web {
namespace {

void PushColor(std::vector<float>& n, const glm::vec4& c) {
    n.push_back(c.x);
    n.push_back(c.y);
    n.push_back(c.z);
    n.push_back(c.w);
}

void PushString(PackedFrame& out, const std::string& text) {
    out.numbers.push_back(static_cast<float>(out.bytes.size()));
    out.numbers.push_back(static_cast<float>(text.size()));
    out.bytes += text;
}

}  // namespace

void PackDrawList(const rt::DrawList& list, PackedFrame& out) {
    auto& n = out.numbers;
    n.clear();
    out.bytes.clear();
    n.push_back(static_cast<float>(list.width));
    n.push_back(static_cast<float>(list.height));
    PushColor(n, list.clearColor);
    const size_t countAt = n.size();
    n.push_back(0);
    size_t count = 0;
    for (const rt::DrawCommand& command : list.commands) {
        switch (command.kind) {
            case rt::DrawCommand::Kind::Triangles: {
                const size_t vertices = command.vertices.size() / 3 * 3;
                if (vertices == 0) continue;
                n.push_back(static_cast<float>(PackedKind::Triangles));
                n.push_back(static_cast<float>(vertices));
                for (size_t i = 0; i < vertices; ++i) {
                    const rt::DrawVertex& v = command.vertices[i];
                    n.push_back(v.position.x);
                    n.push_back(v.position.y);
                    PushColor(n, v.color);
                }
                break;
            }
            case rt::DrawCommand::Kind::Image: {
                if (command.vertices.size() < 4) continue;
                n.push_back(static_cast<float>(PackedKind::Image));
                PushString(out, command.texture);
                PushColor(n, command.color);
                for (size_t i = 0; i < 4; ++i) {
                    const rt::DrawVertex& v = command.vertices[i];
                    n.push_back(v.position.x);
                    n.push_back(v.position.y);
                    n.push_back(v.uv.x);
                    n.push_back(v.uv.y);
                    PushColor(n, v.color);
                }
                break;
            }
            case rt::DrawCommand::Kind::Text: {
                if (command.text.empty() || command.size <= 0) continue;
                n.push_back(static_cast<float>(PackedKind::Text));
                PushString(out, command.text);
                n.push_back(command.origin.x);
                n.push_back(command.origin.y);
                n.push_back(command.size);
                PushColor(n, command.color);
                break;
            }
        }
        ++count;
    }
    n[countAt] = static_cast<float>(count);
}

// Bytes, not float equality: cheaper, and a NaN compares equal to itself.
bool SamePicture(const PackedFrame& a, const PackedFrame& b) {
    return a.numbers.size() == b.numbers.size() && a.bytes == b.bytes &&
           std::memcmp(a.numbers.data(), b.numbers.data(), a.numbers.size() * sizeof(float)) == 0;
}

}  // namespace tilerise::web
