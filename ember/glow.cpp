#include "ember/glow.h"

namespace ember::glow {

Path qualifiedPath(const Address& address, const Path& parent) {
    if (const Path* path = std::get_if<Path>(&address)) {
        return *path;
    }
    Path path = parent;
    path.push_back(static_cast<std::uint32_t>(std::get<std::int32_t>(address)));
    return path;
}

}  // namespace ember::glow
