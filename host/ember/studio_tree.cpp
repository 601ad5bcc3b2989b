#include "host/ember/studio_tree.h"

#include <algorithm>
#include <limits>

namespace orva::host::emberplus {

namespace glow = ::ember::glow;

namespace {

constexpr std::uint32_t matrixNumber = 1;
constexpr std::uint32_t labelsNumber = 2;
constexpr std::uint32_t targetLabelsNumber = 1;
constexpr std::uint32_t sourceLabelsNumber = 2;

glow::Path child(glow::Path path, std::uint32_t number) {
    path.push_back(number);
    return path;
}

glow::Node node(glow::Address address, std::string identifier, std::optional<std::string> description = {}) {
    glow::NodeContents contents;
    contents.identifier = std::move(identifier);
    contents.description = std::move(description);
    contents.isOnline = true;
    return glow::Node{std::move(address), std::move(contents), std::nullopt};
}

glow::Root rootOf(glow::Element element) {
    return glow::Root{glow::RootElements{{std::move(element)}}};
}

bool holdsCommand(const std::optional<glow::ElementCollection>& children) {
    return children && std::any_of(children->begin(), children->end(), [](const glow::Element& each) {
               return std::holds_alternative<glow::Command>(each);
           });
}

template <class Named, class Number>
int highest(const std::vector<Named>& named, Number number) {
    int most = 0;
    for (const Named& each : named) {
        most = std::max(most, number(each));
    }
    return most;
}

}  // namespace

bool StudioTree::isParameter(Place place) {
    return place == Place::TargetLabel || place == Place::SourceLabel || place == Place::Slot || place == Place::Point;
}

StudioTree::StudioTree(const std::vector<DeviceConfig>& devices) {
    for (const DeviceConfig& config : devices) {
        Branch branch;
        branch.config = config;
        branch.number = static_cast<std::uint32_t>(branches_.size() + 1);
        for (const RouterDestination& destination : config.destinations) {
            branch.routes[destination.index] = destination.source;
        }
        for (const InfoSlot& slot : config.slots) {
            branch.texts[slot.index] = slot.text;
        }
        for (int point = 1; config.kind == DeviceKind::Gpi && point <= config.gpiPoints; ++point) {
            branch.points[point] = false;
        }
        for (const GpiFollow& follow : config.follows) {
            branch.inputs.insert(follow.input);
        }
        branches_.push_back(std::move(branch));
    }
}

StudioTree::Branch* StudioTree::branchOf(int device) {
    for (Branch& branch : branches_) {
        if (branch.config.number == device) {
            return &branch;
        }
    }
    return nullptr;
}

std::optional<StudioTree::Found> StudioTree::find(const glow::Path& path) {
    if (path.empty()) {
        return Found{};
    }
    if (path[0] < 1 || path[0] > branches_.size()) {
        return std::nullopt;
    }
    Branch& branch = branches_[path[0] - 1];
    if (path.size() == 1) {
        return Found{Place::Device, &branch, 0};
    }
    const int number = static_cast<int>(path[1]);
    if (path[1] > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    switch (branch.config.kind) {
    case DeviceKind::Info:
        return path.size() == 2 && branch.texts.contains(number) ? std::optional(Found{Place::Slot, &branch, number})
                                                                  : std::nullopt;
    case DeviceKind::Gpi:
        return path.size() == 2 && branch.points.contains(number) ? std::optional(Found{Place::Point, &branch, number})
                                                                   : std::nullopt;
    case DeviceKind::Router:
        break;
    }
    if (path.size() == 2) {
        return path[1] == matrixNumber   ? std::optional(Found{Place::Matrix, &branch, 0})
               : path[1] == labelsNumber ? std::optional(Found{Place::Labels, &branch, 0})
                                         : std::nullopt;
    }
    if (path[1] != labelsNumber || path.size() > 4 ||
        (path[2] != targetLabelsNumber && path[2] != sourceLabelsNumber)) {
        return std::nullopt;
    }
    const bool targets = path[2] == targetLabelsNumber;
    if (path.size() == 3) {
        return Found{targets ? Place::TargetLabels : Place::SourceLabels, &branch, 0};
    }
    const auto signal = static_cast<int>(path[3]);
    const bool named = targets ? std::any_of(branch.config.destinations.begin(), branch.config.destinations.end(),
                                             [&](const RouterDestination& each) { return each.index == signal; })
                               : std::any_of(branch.config.sources.begin(), branch.config.sources.end(),
                                             [&](const RouterSource& each) { return each.number == signal; });
    if (!named || path[3] > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return Found{targets ? Place::TargetLabel : Place::SourceLabel, &branch, signal};
}

glow::ParameterContents StudioTree::parameterContents(const Found& found) const {
    const DeviceConfig& config = found.branch->config;
    const std::string index = std::to_string(found.index);
    glow::ParameterContents contents;
    contents.access = glow::ParameterAccess::Read;
    contents.type = glow::ParameterType::String;
    switch (found.place) {
    case Place::TargetLabel:
        contents.identifier = "t" + index;
        for (const RouterDestination& destination : config.destinations) {
            if (destination.index == found.index) {
                contents.value = destination.name;
            }
        }
        break;
    case Place::SourceLabel:
        contents.identifier = "s" + index;
        for (const RouterSource& source : config.sources) {
            if (source.number == found.index) {
                contents.value = source.name;
            }
        }
        break;
    case Place::Slot:
        contents.identifier = (config.recordWrites ? "text" : "slot") + index;
        contents.value = found.branch->texts.at(found.index);
        if (!config.recordWrites) {
            contents.access = glow::ParameterAccess::ReadWrite;
        }
        break;
    default: {  // Place::Point: callers give parameters only (isParameter)
        const bool input = found.branch->inputs.contains(found.index);
        contents.identifier = (input ? "input" : "output") + index;
        contents.value = found.branch->points.at(found.index);
        contents.type = glow::ParameterType::Boolean;
        if (!input) {
            contents.access = glow::ParameterAccess::ReadWrite;
        }
        break;
    }
    }
    return contents;
}

glow::Matrix StudioTree::matrixState(const Branch& branch, const glow::Address& address) const {
    glow::Matrix matrix{address, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    matrix.connections.emplace();
    for (const auto& [destination, source] : branch.routes) {
        glow::Connection connection;
        connection.target = destination;
        if (source > 0) {
            connection.sources.push_back(static_cast<std::uint32_t>(source));
        }
        matrix.connections->push_back(std::move(connection));
    }
    return matrix;
}

glow::Element StudioTree::element(const Found& found, const glow::Address& address) const {
    const Branch* branch = found.branch;
    switch (found.place) {
    case Place::Root:
        return node(address, "studio");
    case Place::Device:
        return node(address, std::string(kindName(branch->config.kind)) + std::to_string(branch->config.number),
                    branch->config.name);
    case Place::Labels:
        return node(address, "labels");
    case Place::TargetLabels:
        return node(address, "targets");
    case Place::SourceLabels:
        return node(address, "sources");
    case Place::Matrix: {
        glow::MatrixContents contents;
        contents.identifier = "matrix";
        contents.description = "routes of " + branch->config.name;
        contents.type = glow::MatrixType::OneToN;
        contents.addressingMode = glow::MatrixAddressingMode::Linear;
        contents.targetCount = highest(branch->config.destinations, [](const auto& each) { return each.index; }) + 1;
        contents.sourceCount = highest(branch->config.sources, [](const auto& each) { return each.number; }) + 1;
        contents.maximumConnectsPerTarget = 1;
        contents.labels = std::vector<glow::Label>{{glow::Path{branch->number, labelsNumber}, "names"}};
        return glow::Matrix{address, std::move(contents), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    }
    default:
        return glow::Parameter{address, parameterContents(found), std::nullopt};
    }
}

glow::ElementCollection StudioTree::children(const Found& found) const {
    glow::ElementCollection listed;
    const auto add = [&](Place place, const Branch* branch, int index, std::uint32_t number) {
        listed.push_back(element(Found{place, const_cast<Branch*>(branch), index}, static_cast<std::int32_t>(number)));
    };
    const Branch* branch = found.branch;
    switch (found.place) {
    case Place::Root:
        for (const Branch& each : branches_) {
            add(Place::Device, &each, 0, each.number);
        }
        break;
    case Place::Device:
        if (branch->config.kind == DeviceKind::Router) {
            add(Place::Matrix, branch, 0, matrixNumber);
            add(Place::Labels, branch, 0, labelsNumber);
        }
        for (const auto& [index, text] : branch->texts) {
            if (index >= 0) {
                add(Place::Slot, branch, index, static_cast<std::uint32_t>(index));
            }
        }
        for (const auto& [point, state] : branch->points) {
            add(Place::Point, branch, point, static_cast<std::uint32_t>(point));
        }
        break;
    case Place::Labels:
        add(Place::TargetLabels, branch, 0, targetLabelsNumber);
        add(Place::SourceLabels, branch, 0, sourceLabelsNumber);
        break;
    case Place::TargetLabels:
        for (const RouterDestination& destination : branch->config.destinations) {
            if (destination.index >= 0) {
                add(Place::TargetLabel, branch, destination.index, static_cast<std::uint32_t>(destination.index));
            }
        }
        break;
    case Place::SourceLabels:
        for (const RouterSource& source : branch->config.sources) {
            if (source.number >= 0) {
                add(Place::SourceLabel, branch, source.number, static_cast<std::uint32_t>(source.number));
            }
        }
        break;
    default:
        break;
    }
    return listed;
}

glow::Element StudioTree::listing(const Found& found, const glow::Path& path) const {
    glow::Element listed = element(found, path);
    if (auto* matrix = std::get_if<glow::Matrix>(&listed)) {
        // An empty children collection: some consumers take a listing as complete only
        // with one.
        matrix->children.emplace();
        const int targets = *matrix->contents->targetCount;
        const int sources = *matrix->contents->sourceCount;
        matrix->targets.emplace();
        matrix->sources.emplace();
        for (int target = 0; target < targets; ++target) {
            matrix->targets->push_back(target);
        }
        for (int source = 0; source < sources; ++source) {
            matrix->sources->push_back(source);
        }
        matrix->connections = matrixState(*found.branch, path).connections;
    } else if (auto* container = std::get_if<glow::Node>(&listed)) {
        container->children = children(found);
    }
    return listed;
}

void StudioTree::request(int connection, const glow::Root& root, StudioOperations& studio,
                         std::vector<Outgoing>& out) {
    if (const auto* elements = std::get_if<glow::RootElements>(&root)) {
        for (const glow::Element& element : elements->elements) {
            walk(connection, element, {}, studio, out);
        }
    }
}

void StudioTree::walk(int connection, const glow::Element& element, const glow::Path& parent,
                      StudioOperations& studio, std::vector<Outgoing>& out) {
    if (const auto* asked = std::get_if<glow::Command>(&element)) {
        command(connection, *asked, parent, out);
        return;
    }
    std::visit(
        [&](const auto& each) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(each)>, glow::Command>) {
                const glow::Path path = glow::qualifiedPath(each.address, parent);
                const bool commanded = holdsCommand(each.children);
                if constexpr (std::is_same_v<std::decay_t<decltype(each)>, glow::Parameter>) {
                    if (!commanded && each.contents && each.contents->value) {
                        setValue(connection, path, *each.contents->value, studio, out);
                    }
                }
                if constexpr (std::is_same_v<std::decay_t<decltype(each)>, glow::Matrix>) {
                    if (!commanded && each.connections) {
                        connect(connection, path, *each.connections, studio, out);
                    }
                }
                for (const glow::Element& inner : each.children.value_or(glow::ElementCollection{})) {
                    walk(connection, inner, path, studio, out);
                }
            }
        },
        element);
}

void StudioTree::command(int connection, const glow::Command& command, const glow::Path& path,
                         std::vector<Outgoing>& out) {
    const std::optional<Found> found = find(path);
    if (!found) {
        return;
    }
    switch (command.type) {
    case glow::CommandType::GetDirectory:
        listening_[connection].insert(path);
        out.push_back({connection, found->place == Place::Root
                                       ? glow::Root{glow::RootElements{children(*found)}}
                                       : rootOf(listing(*found, path))});
        break;
    case glow::CommandType::Subscribe:
        listening_[connection].insert(path);
        break;
    case glow::CommandType::Unsubscribe:
        listening_[connection].erase(path);
        break;
    case glow::CommandType::Invoke:
        break;
    }
}

void StudioTree::setValue(int connection, const glow::Path& path, const glow::Value& value,
                          StudioOperations& studio, std::vector<Outgoing>& out) {
    const std::optional<Found> found = find(path);
    if (!found || !isParameter(found->place)) {
        return;  // a node or matrix has no value to set
    }
    const DeviceConfig& config = found->branch->config;
    Failure refused = std::string("read-only");
    requester_ = connection;
    if (found->place == Place::Point && !found->branch->inputs.contains(found->index)) {
        if (const auto* state = std::get_if<bool>(&value)) {
            refused = studio.gpi(config.number, found->index, *state);
        } else if (const auto* number = std::get_if<std::int64_t>(&value); number && (*number == 0 || *number == 1)) {
            refused = studio.gpi(config.number, found->index, *number == 1);
        }
    } else if (found->place == Place::Slot && !config.recordWrites) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            refused = studio.slot(config.number, found->index, *text);
        }
    }
    requester_ = 0;
    if (refused) {
        out.push_back({connection, rootOf(glow::Parameter{path, parameterContents(*found), std::nullopt})});
    }
}

void StudioTree::connect(int connection, const glow::Path& path, const std::vector<glow::Connection>& wanted,
                         StudioOperations& studio, std::vector<Outgoing>& out) {
    const std::optional<Found> found = find(path);
    if (!found || found->place != Place::Matrix) {
        return;
    }
    for (const glow::Connection& each : wanted) {
        requester_ = connection;
        const bool disconnect = each.operation == glow::ConnectionOperation::Disconnect || each.sources.empty();
        const Failure refused =
            disconnect ? Failure("a one-to-N target always has a source")
                       : studio.route(found->branch->config.number, each.target, static_cast<int>(each.sources.back()));
        requester_ = 0;
        if (refused) {
            glow::Connection current;
            current.target = each.target;
            if (const auto route = found->branch->routes.find(each.target);
                route != found->branch->routes.end() && route->second > 0) {
                current.sources.push_back(static_cast<std::uint32_t>(route->second));
            }
            current.disposition = glow::ConnectionDisposition::Locked;
            glow::Matrix answer{path, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::vector<glow::Connection>{current}};
            out.push_back({connection, rootOf(std::move(answer))});
        }
    }
}

void StudioTree::changed(const Revertive& state, std::vector<Outgoing>& out) {
    Branch* branch = branchOf(state.device);
    if (branch == nullptr || state.index < 0) {
        return;
    }
    const glow::Path device{branch->number};
    switch (branch->config.kind) {
    case DeviceKind::Router: {
        branch->routes[state.index] = state.state;
        glow::Matrix matrix = matrixState(*branch, child(device, matrixNumber));
        std::erase_if(*matrix.connections, [&](const glow::Connection& each) { return each.target != state.index; });
        publish(child(device, matrixNumber), std::move(matrix), out);
        break;
    }
    case DeviceKind::Info: {
        const bool appeared = branch->texts.emplace(state.index, state.text).second;
        branch->texts[state.index] = state.text;
        const glow::Path path = child(device, static_cast<std::uint32_t>(state.index));
        glow::ParameterContents contents;
        if (appeared) {
            contents = parameterContents(Found{Place::Slot, branch, state.index});
        } else {
            contents.value = state.text;
        }
        publish(path, glow::Parameter{path, std::move(contents), std::nullopt}, out);
        break;
    }
    case DeviceKind::Gpi: {
        if (!branch->points.contains(state.index)) {
            return;
        }
        branch->points[state.index] = state.state != 0;
        const glow::Path path = child(device, static_cast<std::uint32_t>(state.index));
        glow::ParameterContents contents;
        contents.value = state.state != 0;
        publish(path, glow::Parameter{path, std::move(contents), std::nullopt}, out);
        break;
    }
    }
}

void StudioTree::publish(const glow::Path& path, glow::Element element, std::vector<Outgoing>& out) {
    const glow::Path parent(path.begin(), path.end() - 1);
    bool requesterHasIt = requester_ == 0;
    for (const auto& [connection, paths] : listening_) {
        if (paths.contains(path) || paths.contains(parent)) {
            out.push_back({connection, rootOf(element)});
            requesterHasIt = requesterHasIt || connection == requester_;
        }
    }
    if (!requesterHasIt) {
        out.push_back({requester_, rootOf(std::move(element))});
    }
}

}  // namespace orva::host::emberplus
