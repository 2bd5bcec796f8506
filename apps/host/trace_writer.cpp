#include "host/trace_writer.hpp"

#include <cstdlib>

#include "platform/text/format.hpp"

namespace tilerise::host {

void TraceWriter::Emit(const TraceLine& line) {
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void TraceWriter::Error(std::string_view text) {
    TraceLine line;
    line["error"] = text;
    Emit(line);
}

double TraceNumber(float value) {
    return std::strtod(rt::Format("{}", value).c_str(), nullptr);
}

}  // namespace tilerise::host
