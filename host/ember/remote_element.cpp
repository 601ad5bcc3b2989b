#include "host/ember/remote_element.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace orva::host::emberplus {

namespace glow = ::ember::glow;

namespace {

glow::ElementCollection getDirectory() {
    return glow::ElementCollection{glow::Command{glow::CommandType::GetDirectory, std::nullopt, std::nullopt}};
}

bool isChildOf(const glow::Path& path, const glow::Path& parent) {
    return path.size() == parent.size() + 1 && std::equal(parent.begin(), parent.end(), path.begin());
}

std::optional<int> pointState(const glow::Value& value) {
    if (const auto* state = std::get_if<bool>(&value)) {
        return *state ? 1 : 0;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value); number && (*number == 0 || *number == 1)) {
        return static_cast<int>(*number);
    }
    return std::nullopt;
}

std::optional<std::string> slotText(const glow::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        std::ostringstream text;
        text << *real;
        return text.str();
    }
    if (const auto* state = std::get_if<bool>(&value)) {
        return std::string(*state ? "1" : "0");
    }
    return std::nullopt;
}

}  // namespace

std::string pathText(const glow::Path& path) {
    std::string text;
    for (const std::uint32_t number : path) {
        text += (text.empty() ? "" : ".") + std::to_string(number);
    }
    return text;
}

glow::Root RemoteElement::directoryRequest() const {
    if (kind_ == DeviceKind::Router) {
        return glow::Root{glow::RootElements{
            {glow::Matrix{path_, std::nullopt, getDirectory(), std::nullopt, std::nullopt, std::nullopt}}}};
    }
    return glow::Root{glow::RootElements{{glow::Node{path_, std::nullopt, getDirectory()}}}};
}

glow::Root RemoteElement::routeRequest(int target, int source) const {
    glow::Connection connection;
    connection.target = target;
    connection.sources = {static_cast<std::uint32_t>(source)};
    connection.operation = glow::ConnectionOperation::Absolute;
    return glow::Root{glow::RootElements{{glow::Matrix{path_, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                       std::vector<glow::Connection>{connection}}}}};
}

glow::Root RemoteElement::valueRequest(int index, glow::Value value) const {
    glow::Path path = path_;
    path.push_back(static_cast<std::uint32_t>(index));
    glow::ParameterContents contents;
    contents.value = std::move(value);
    return glow::Root{glow::RootElements{{glow::Parameter{path, std::move(contents), std::nullopt}}}};
}

std::vector<RemoteElement::Update> RemoteElement::absorb(const glow::Root& root, bool& listed) const {
    std::vector<Update> updates;
    if (const auto* elements = std::get_if<glow::RootElements>(&root)) {
        for (const glow::Element& element : elements->elements) {
            absorbElement(element, {}, updates, listed);
        }
    }
    return updates;
}

void RemoteElement::absorbElement(const glow::Element& element, const glow::Path& parent,
                                  std::vector<Update>& updates, bool& listed) const {
    if (std::holds_alternative<glow::Command>(element)) {
        return;
    }
    std::visit(
        [&](const auto& each) {
            using Kind = std::decay_t<decltype(each)>;
            if constexpr (!std::is_same_v<Kind, glow::Command>) {
                const glow::Path path = glow::qualifiedPath(each.address, parent);
                if constexpr (std::is_same_v<Kind, glow::Matrix>) {
                    if (kind_ == DeviceKind::Router && path == path_) {
                        listed = true;
                        for (const glow::Connection& connection : each.connections.value_or(std::vector<glow::Connection>{})) {
                            const int source = connection.sources.empty() ? 0 : static_cast<int>(connection.sources.back());
                            updates.push_back({connection.target, source, ""});
                        }
                    }
                }
                if constexpr (std::is_same_v<Kind, glow::Node>) {
                    if (kind_ != DeviceKind::Router && path == path_) {
                        listed = true;
                    }
                }
                if constexpr (std::is_same_v<Kind, glow::Parameter>) {
                    if (kind_ != DeviceKind::Router && isChildOf(path, path_) &&
                        path.back() <= static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
                        listed = true;
                        const int index = static_cast<int>(path.back());
                        if (each.contents && each.contents->value) {
                            if (kind_ == DeviceKind::Gpi) {
                                if (const auto state = pointState(*each.contents->value)) {
                                    updates.push_back({index, *state, ""});
                                }
                            } else if (const auto text = slotText(*each.contents->value)) {
                                updates.push_back({index, 0, *text});
                            }
                        }
                    }
                }
                for (const glow::Element& inner : each.children.value_or(glow::ElementCollection{})) {
                    absorbElement(inner, path, updates, listed);
                }
            }
        },
        element);
}

}  // namespace orva::host::emberplus
