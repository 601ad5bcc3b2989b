/*
 * Presents the studio's devices as an Ember+ tree and serves consumers from it. request() walks a
 * consumer's message down to command(), setValue() or connect(), and each resolves its path with
 * find() before it acts. Accepted writes go to StudioOperations and don't touch the branches
 * directly; changed() and setOnline() update the branches and publish the new state to the
 * connections recorded in listening_. requester_ names the connection whose write is in progress,
 * so that publish() can include it. Nothing is sent here: answers and trace lines are appended to
 * the caller's TreeOutput.
 */
#include "host/ember/studio_tree.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "ember/glow_stream.h"
#include "ember/glow_text.h"
#include "host/ember/remote_element.h"

namespace orva::host::emberplus {

namespace glow = ::ember::glow;

namespace {

constexpr std::uint32_t targetLabelsNumber = 1;
constexpr std::uint32_t sourceLabelsNumber = 2;
// A one-to-N target has one source.
constexpr std::int32_t connectsPerTarget = 1;

// The identity node's parameters, numbered from 1.
struct IdentityField {
    const char* identifier;
    const char* description;
    std::string TreeIdentity::*value;
};
// The position gives the parameter's number: the first entry is number 1. Inserting an entry
// anywhere but at the end moves the later fields to other paths.
constexpr IdentityField identityFields[] = {
    {"product", "the program that provides this tree", &TreeIdentity::product},
    {"version", "the version of that program", &TreeIdentity::version},
    {"workstation", "the workstation it runs as (CC_WORKSTATION); empty when none is set", &TreeIdentity::workstation},
    {"workstationName", "that workstation's name in workstations.xml", &TreeIdentity::workstationName},
};
constexpr int identityFieldCount = static_cast<int>(std::size(identityFields));

glow::Path child(glow::Path path, std::uint32_t number) {
    path.push_back(number);
    return path;
}

glow::Node node(glow::Address address, std::string identifier, std::string description, bool online = true) {
    glow::NodeContents contents;
    contents.identifier = std::move(identifier);
    contents.description = std::move(description);
    contents.isOnline = online;
    return glow::Node{std::move(address), std::move(contents), std::nullopt};
}

glow::Root rootOf(glow::Element element) { return glow::Root{glow::RootElements{{std::move(element)}}}; }

bool holdsCommand(const std::optional<glow::ElementCollection>& children) {
    return children && std::any_of(children->begin(), children->end(), [](const glow::Element& each) {
               return std::holds_alternative<glow::Command>(each);
           });
}

std::string quoted(const std::string& text) { return glow::toText(glow::Value{text}); }

std::string where(const glow::Path& path) { return path.empty() ? "the root" : pathText(path); }

// The whole text has to be a number: "12" and "-1" pass, while "", " 12", "+1", "12x" and a number
// beyond 64 bits give none.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// A consumer keeps the properties it already has when an update omits them, so a change needs to
// carry no more than the value.
glow::ParameterContents valueOnly(glow::Value value) {
    glow::ParameterContents contents;
    contents.value = std::move(value);
    return contents;
}

// Linear search by whatever the number callable returns, since destinations and slots call it
// index and sources call it number. The pointer refers into the vector; null means no match.
template <class Named, class Number>
const Named* named(const std::vector<Named>& all, int wanted, Number number) {
    const auto found = std::find_if(all.begin(), all.end(), [&](const Named& each) { return number(each) == wanted; });
    return found == all.end() ? nullptr : &*found;
}

}  // namespace

bool StudioTree::isParameter(Place place) {
    return place == Place::TargetLabel || place == Place::SourceLabel || place == Place::Slot ||
           place == Place::SlotText || place == Place::Point || place == Place::IdentityField;
}

// Device numbers in the tree follow the order of the configuration, from 1, and the identity node
// takes the next one. With three devices they are 1 to 3 and identity is 4, so adding a device
// moves identity.
StudioTree::StudioTree(const StudioConfig& studio, TreeIdentity identity)
    : instances_(studio.instances), identity_(std::move(identity)) {
    for (const DeviceConfig& config : studio.devices) {
        Branch branch;
        branch.config = config;
        branch.number = static_cast<std::uint32_t>(branches_.size() + 1);
        for (const RouterDestination& destination : config.destinations) {
            branch.routes[destination.index] = destination.source;
        }
        for (const InfoSlot& slot : config.slots) {
            branch.texts[slot.index] = slot.text;
            // A driver that records writes gets no enumerations, so its entries are plain strings
            // and it has no node of texts.
            if (!slot.values.empty() && !config.recordWrites) {
                branch.values[slot.index] = slot.values;
            }
            if (config.recordWrites) {
                branch.entries.push_back(slot.index);
            }
        }
        // The kind is tested in the loop condition, so other kinds get no points. Each point
        // starts as off, until changed() reports its state.
        for (int point = 1; config.kind == DeviceKind::Gpi && point <= config.gpiPoints; ++point) {
            branch.points[point] = false;
        }
        // A point that follows an output is an input, which makes it read-only for consumers; the
        // others are outputs.
        for (const GpiFollow& follow : config.follows) {
            branch.inputs.insert(follow.input);
        }
        branches_.push_back(std::move(branch));
    }
    identityNumber_ = static_cast<std::uint32_t>(branches_.size() + 1);
}

// Takes the studio's device number, not the branch's number in the tree; the two differ when
// devices aren't configured as 1, 2, 3. Null for an unknown device.
StudioTree::Branch* StudioTree::branchOf(int device) {
    for (Branch& branch : branches_) {
        if (branch.config.number == device) {
            return &branch;
        }
    }
    return nullptr;
}

// Index and number coincide unless the driver records writes. Then the number is the position
// among the entries: with entries 40 and 7, slot 7 is number 2. The index must already be in
// entries, as a missing one would give the number after the last.
std::uint32_t StudioTree::slotNumber(const Branch& branch, int index) const {
    if (!branch.config.recordWrites) {
        return static_cast<std::uint32_t>(index);
    }
    const auto at = std::find(branch.entries.begin(), branch.entries.end(), index);
    return static_cast<std::uint32_t>(at - branch.entries.begin() + 1);
}

// Resolves a path from the root to a place, or to nothing when no such element exists. What it
// accepts has to match what children() lists. The Branch pointer in the result refers into
// branches_. For a slot, label or point, index is the studio's own number, which for recorded
// entries can differ from the number in the path.
std::optional<StudioTree::Found> StudioTree::find(const glow::Path& path) {
    if (path.empty()) {
        return Found{};
    }
    if (path[0] == identityNumber_) {
        if (path.size() == 1) {
            return Found{Place::Identity, nullptr, 0};
        }
        if (path.size() == 2 && path[1] >= 1 && path[1] <= static_cast<std::uint32_t>(identityFieldCount)) {
            return Found{Place::IdentityField, nullptr, static_cast<int>(path[1])};
        }
        return std::nullopt;
    }
    if (path[0] < 1 || path[0] > branches_.size()) {
        return std::nullopt;
    }
    Branch& branch = branches_[path[0] - 1];
    if (path.size() == 1) {
        return Found{Place::Device, &branch, 0};
    }
    // Checked before the casts to int below, so that a large unsigned number can't turn negative
    // and match something. Paths longer than four numbers are turned away by the length tests of
    // each kind.
    if (path[1] > textsNumber || (path.size() > 2 && path[2] > textsNumber) ||
        (path.size() > 3 && path[3] > textsNumber)) {
        return std::nullopt;  // no number here is that large
    }
    const int number = static_cast<int>(path[1]);
    switch (branch.config.kind) {
    case DeviceKind::Info:
        // Only a driver with enumerated slots has the node of texts. The slots beneath it are the
        // enumerated ones, so a plain slot is found at its own path but not here.
        if (path[1] == textsNumber && !branch.values.empty()) {
            if (path.size() == 2) {
                return Found{Place::SlotTexts, &branch, 0};
            }
            const int index = static_cast<int>(path[2]);
            return path.size() == 3 && branch.values.contains(index)
                       ? std::optional(Found{Place::SlotText, &branch, index})
                       : std::nullopt;
        }
        if (path.size() != 2) {
            return std::nullopt;
        }
        if (branch.config.recordWrites) {
            return number >= 1 && number <= static_cast<int>(branch.entries.size())
                       ? std::optional(
                             Found{Place::Slot, &branch, branch.entries[static_cast<std::size_t>(number) - 1]})
                       : std::nullopt;
        }
        return branch.texts.contains(number) ? std::optional(Found{Place::Slot, &branch, number}) : std::nullopt;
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
    const bool exists =
        targets ? named(branch.config.destinations, signal, [](const auto& each) { return each.index; }) != nullptr
                : named(branch.config.sources, signal, [](const auto& each) { return each.number; }) != nullptr;
    if (!exists) {
        return std::nullopt;
    }
    return Found{targets ? Place::TargetLabel : Place::SourceLabel, &branch, signal};
}

// A slot without a configured name loses the name prefix. Each instance bound to the slot is
// appended, so one description may list several.
std::string StudioTree::slotDescription(const Branch& branch, int index) const {
    const DeviceConfig& config = branch.config;
    std::string text;
    if (const InfoSlot* slot = named(config.slots, index, [](const InfoSlot& each) { return each.index; });
        slot != nullptr && !slot->name.empty()) {
        text = slot->name + ": ";
    }
    text += "slot " + std::to_string(index) + " of info driver " + std::to_string(config.number) + " " +
            quoted(config.name);
    for (const InstanceEntry& instance : instances_) {
        if (instance.device == config.number && instance.index == index) {
            text += ", instance " + quoted(instance.name);
        }
    }
    if (config.recordWrites) {
        text += " (the latest text written)";
    }
    return text;
}

// Relations are gathered first because the colon is only written when there are some. With input 2
// following output 1 after 500 ms, point 2 reads "input 2: follows output 1 after 500 ms" and
// point 1 reads "output 1: input 2 follows it after 500 ms".
std::string StudioTree::pointDescription(const Branch& branch, int point) const {
    const bool input = branch.inputs.contains(point);
    std::string text = (input ? "input " : "output ") + std::to_string(point);
    std::string relations;
    for (const GpiFollow& follow : branch.config.follows) {
        const std::string delay = " after " + std::to_string(follow.delayMs) + " ms";
        if (follow.input == point) {
            relations += (relations.empty() ? "" : "; ") + std::string("follows output ") +
                         std::to_string(follow.output) + delay;
        } else if (follow.output == point) {
            relations += (relations.empty() ? "" : "; ") + std::string("input ") + std::to_string(follow.input) +
                         " follows it" + delay;
        }
    }
    if (!relations.empty()) {
        text += ": " + relations;
    }
    for (const InstanceEntry& instance : instances_) {
        if (instance.device == branch.config.number && instance.index == point) {
            text += ", instance " + quoted(instance.name);
        }
    }
    return text;
}

// Gives the full contents of a parameter. found must name an element that exists, because the
// lookups below don't allow for a missing one. Access and type start as those of a read-only
// string, and each case changes what differs.
glow::ParameterContents StudioTree::parameterContents(const Found& found) const {
    const std::string index = std::to_string(found.index);
    glow::ParameterContents contents;
    contents.access = glow::ParameterAccess::Read;
    contents.type = glow::ParameterType::String;
    // Handled first because identity fields have no branch.
    if (found.place == Place::IdentityField) {
        const IdentityField& field = identityFields[found.index - 1];
        contents.identifier = field.identifier;
        contents.description = field.description;
        contents.value = identity_.*field.value;
        return contents;
    }
    const Branch& branch = *found.branch;
    const DeviceConfig& config = branch.config;
    switch (found.place) {
    case Place::TargetLabel:
        contents.identifier = "t" + index;
        contents.description = "name of destination " + index;
        contents.value = named(config.destinations, found.index, [](const auto& each) { return each.index; })->name;
        break;
    case Place::SourceLabel:
        contents.identifier = "s" + index;
        contents.description = "name of source " + index;
        contents.value = named(config.sources, found.index, [](const auto& each) { return each.number; })->name;
        break;
    case Place::Slot:
    case Place::SlotText: {
        const std::string& text = branch.texts.at(found.index);
        const auto values = branch.values.find(found.index);
        contents.description = slotDescription(branch, found.index);
        contents.value = text;
        if (config.recordWrites) {
            contents.identifier = "entry" + std::to_string(slotNumber(branch, found.index));
            break;
        }
        contents.access = glow::ParameterAccess::ReadWrite;
        contents.identifier = "slot" + index;
        if (found.place == Place::SlotText) {
            contents.description = "the text of " + *contents.description;
        } else if (values != branch.values.end()) {
            // An enumeration's value is the position of a name, counted from 0, and the names are
            // joined by line breaks. With the names off and on, slot text "1" means on.
            contents.type = glow::ParameterType::Enum;
            std::string names;
            for (const std::string& name : values->second) {
                names += (names.empty() ? "" : "\n") + name;
            }
            contents.enumeration = std::move(names);
            // A slot's text may be something other than a position, such as "on" or an empty text;
            // -1 then shows that none of the names applies.
            const std::int64_t number = wholeNumber(text).value_or(-1);
            contents.value = number;
        }
        break;
    }
    default: {  // Place::Point: callers give parameters only (isParameter)
        const bool input = branch.inputs.contains(found.index);
        contents.identifier = (input ? "input" : "output") + index;
        contents.description = pointDescription(branch, found.index);
        contents.value = branch.points.at(found.index);
        contents.type = glow::ParameterType::Boolean;
        if (!input) {
            contents.access = glow::ParameterAccess::ReadWrite;
        }
        break;
    }
    }
    return contents;
}

// Gives the matrix with its connections and nothing else. A route of 0 means no source, so that
// target appears with an empty list instead of source 0.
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

glow::NodeContents StudioTree::deviceContents(const Branch& branch) const {
    return *node(0, std::string(kindName(branch.config.kind)) + std::to_string(branch.config.number),
                 branch.config.name, branch.online)
                .contents;
}

// Builds the element without children or connections. The address may be a full path, for an
// element sent on its own, or a number, for one nested under its parent. Nodes below a device show
// the device's online flag, as they have none of their own.
glow::Element StudioTree::element(const Found& found, const glow::Address& address) const {
    const Branch* branch = found.branch;
    switch (found.place) {
    case Place::Root:
        return node(address, "studio", "the studio's devices");
    case Place::Identity:
        return node(address, "identity", "what provides this tree");
    case Place::Device:
        return glow::Node{address, deviceContents(*branch), std::nullopt};
    case Place::Labels:
        return node(address, "labels", "names of the signals of " + branch->config.name, branch->online);
    case Place::TargetLabels:
        return node(address, "targets", "names of the destinations", branch->online);
    case Place::SourceLabels:
        return node(address, "sources", "names of the sources", branch->online);
    case Place::SlotTexts:
        return node(address, "texts", "the enumerated slots as their texts", branch->online);
    case Place::Matrix: {
        glow::MatrixContents contents;
        contents.identifier = "matrix";
        contents.description = "routes of " + branch->config.name;
        contents.type = glow::MatrixType::OneToN;
        // NonLinear lets signals keep the studio's own numbers, which may have gaps. listing()
        // therefore names them one by one, and the counts below give their quantity, not the
        // highest number.
        contents.addressingMode = glow::MatrixAddressingMode::NonLinear;
        contents.targetCount = static_cast<std::int32_t>(branch->config.destinations.size());
        contents.sourceCount = static_cast<std::int32_t>(branch->config.sources.size());
        contents.maximumConnectsPerTarget = connectsPerTarget;
        contents.labels = std::vector<glow::Label>{{glow::Path{branch->number, labelsNumber}, "names"}};
        return glow::Matrix{address, std::move(contents), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    }
    default:
        return glow::Parameter{address, parameterContents(found), std::nullopt};
    }
}

// Goes one level deep: containers among the children come without children of their own, so a
// consumer asks again for each. Elements are numbered relative to their parent, which fits both
// the root collection and a listed node.
glow::ElementCollection StudioTree::children(const Found& found) const {
    glow::ElementCollection listed;
    const auto add = [&](Place place, const Branch* branch, int index, std::uint32_t number) {
        // Found holds a mutable Branch for the callers that update it; element() only reads it, so
        // casting away const changes nothing here.
        listed.push_back(element(Found{place, const_cast<Branch*>(branch), index}, static_cast<std::int32_t>(number)));
    };
    const Branch* branch = found.branch;
    switch (found.place) {
    case Place::Root:
        for (const Branch& each : branches_) {
            add(Place::Device, &each, 0, each.number);
        }
        add(Place::Identity, nullptr, 0, identityNumber_);
        break;
    case Place::Identity:
        for (int field = 1; field <= identityFieldCount; ++field) {
            add(Place::IdentityField, nullptr, field, static_cast<std::uint32_t>(field));
        }
        break;
    case Place::Device:
        if (branch->config.kind == DeviceKind::Router) {
            add(Place::Matrix, branch, 0, matrixNumber);
            add(Place::Labels, branch, 0, labelsNumber);
        }
        if (branch->config.recordWrites) {
            for (const int index : branch->entries) {
                add(Place::Slot, branch, index, slotNumber(*branch, index));
            }
        } else {
            for (const auto& [index, text] : branch->texts) {
                add(Place::Slot, branch, index, static_cast<std::uint32_t>(index));
            }
        }
        if (!branch->values.empty()) {
            add(Place::SlotTexts, branch, 0, textsNumber);
        }
        for (const auto& [point, state] : branch->points) {
            add(Place::Point, branch, point, static_cast<std::uint32_t>(point));
        }
        break;
    case Place::SlotTexts:
        for (const auto& [index, names] : branch->values) {
            add(Place::SlotText, branch, index, static_cast<std::uint32_t>(index));
        }
        break;
    case Place::Labels:
        add(Place::TargetLabels, branch, 0, targetLabelsNumber);
        add(Place::SourceLabels, branch, 0, sourceLabelsNumber);
        break;
    case Place::TargetLabels:
        for (const RouterDestination& destination : branch->config.destinations) {
            add(Place::TargetLabel, branch, destination.index, static_cast<std::uint32_t>(destination.index));
        }
        break;
    case Place::SourceLabels:
        for (const RouterSource& source : branch->config.sources) {
            add(Place::SourceLabel, branch, source.number, static_cast<std::uint32_t>(source.number));
        }
        break;
    default:
        break;
    }
    return listed;
}

// Adds to element() what a GetDirectory answer needs beneath it. A parameter passes through
// unchanged, since it is complete already.
glow::Element StudioTree::listing(const Found& found, const glow::Path& path) const {
    glow::Element listed = element(found, path);
    if (auto* matrix = std::get_if<glow::Matrix>(&listed)) {
        // An empty children collection: some consumers take a listing as complete only
        // with one.
        matrix->children.emplace();
        // A non-linear matrix has to name its signals, as a count of 3 doesn't tell that they are
        // 1, 5 and 9.
        matrix->targets.emplace();
        matrix->sources.emplace();
        for (const RouterDestination& destination : found.branch->config.destinations) {
            matrix->targets->push_back(destination.index);
        }
        for (const RouterSource& source : found.branch->config.sources) {
            matrix->sources->push_back(source.number);
        }
        matrix->connections = matrixState(*found.branch, path).connections;
    } else if (auto* container = std::get_if<glow::Node>(&listed)) {
        container->children = children(found);
    }
    return listed;
}

// Messages whose root isn't a set of elements are ignored without an answer.
void StudioTree::request(int connection, const glow::Root& root, StudioOperations& studio, TreeOutput& out) {
    if (const auto* elements = std::get_if<glow::RootElements>(&root)) {
        for (const glow::Element& element : elements->elements) {
            walk(connection, element, {}, studio, out);
        }
    }
}

// A command acts on the parent, the element it sits in; other elements get their own path and may
// carry a write as well as children. One message can thus hold several requests, handled in order.
void StudioTree::walk(int connection, const glow::Element& element, const glow::Path& parent, StudioOperations& studio,
                      TreeOutput& out) {
    if (const auto* asked = std::get_if<glow::Command>(&element)) {
        command(connection, *asked, parent, out);
        return;
    }
    std::visit(
        [&](const auto& each) {
            using Kind = std::decay_t<decltype(each)>;
            if constexpr (!std::is_same_v<Kind, glow::Command>) {
                const glow::Path path = glow::qualifiedPath(each.address, parent);
                const bool commanded = holdsCommand(each.children);
                if constexpr (std::is_same_v<Kind, glow::Parameter>) {
                    // A consumer may send an element's contents along with a command; the command
                    // then decides, and the value isn't taken as a write.
                    if (!commanded && each.contents && each.contents->value) {
                        setValue(connection, path, *each.contents->value, studio, out);
                    }
                }
                if constexpr (std::is_same_v<Kind, glow::Matrix>) {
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

void StudioTree::answer(int connection, const glow::Root& root, TreeOutput& out) {
    out.messages.push_back({connection, std::make_shared<const ::ember::Bytes>(::ember::frame(root))});
}

void StudioTree::unknown(int connection, const glow::Path& path, const std::string& asked, TreeOutput& out) {
    answer(connection, glow::Root{glow::RootElements{}}, out);
    out.traced.push_back("consumer " + std::to_string(connection) + ": " + asked + " at " + where(path) +
                         ": no such element; answered with an empty root");
}

void StudioTree::command(int connection, const glow::Command& command, const glow::Path& path, TreeOutput& out) {
    const std::optional<Found> found = find(path);
    // Tested before the path, so that invoking an unknown element gets an invocation result, too.
    // The consumer matches the result by its id, and 0 stands in when it gave none.
    if (command.type == glow::CommandType::Invoke) {
        // The tree has no functions: whatever is invoked fails.
        glow::InvocationResult result;
        result.invocationId = command.invocation ? command.invocation->invocationId.value_or(0) : 0;
        result.success = false;
        answer(connection, glow::Root{result}, out);
        out.traced.push_back("consumer " + std::to_string(connection) + ": invoke at " + where(path) +
                             " refused: the tree has no functions");
        return;
    }
    if (!found) {
        unknown(connection, path, command.type == glow::CommandType::GetDirectory ? "getDirectory" : "subscription",
                out);
        return;
    }
    switch (command.type) {
    case glow::CommandType::GetDirectory:
        // Listing an element also makes the connection a listener, for this path and, through
        // publish(), for its direct children. Subscribe records the same without an answer.
        listening_[connection].insert(path);
        answer(connection,
               found->place == Place::Root ? glow::Root{glow::RootElements{children(*found)}}
                                           : rootOf(listing(*found, path)),
               out);
        break;
    case glow::CommandType::Subscribe:
        listening_[connection].insert(path);
        break;
    case glow::CommandType::Unsubscribe:
        // Removes this path alone; a listener on the parent keeps receiving the element's changes.
        listening_[connection].erase(path);
        break;
    case glow::CommandType::Invoke:
        break;
    }
}

// Checks the value against the place and passes it to the studio; an empty result means it was
// accepted. taken gets the value in the form the parameter shows, for the trace; for plain strings
// it stays as the caller set it. found must have a branch, so identity fields can't come here.
Failure StudioTree::write(const Found& found, const glow::Value& value, glow::Value& taken, StudioOperations& studio) {
    const DeviceConfig& config = found.branch->config;
    const std::string wrongType = "wrong type: " + glow::toText(value);
    // Outputs take a boolean or the integers 0 and 1; inputs fail this test and end as read-only
    // below.
    if (found.place == Place::Point && !found.branch->inputs.contains(found.index)) {
        const auto* state = std::get_if<bool>(&value);
        const auto* number = std::get_if<std::int64_t>(&value);
        if (state == nullptr && (number == nullptr || (*number != 0 && *number != 1))) {
            return wrongType + " for a boolean";
        }
        taken = state != nullptr ? *state : *number == 1;
        return studio.gpi(config.number, found.index, std::get<bool>(taken));
    }
    if ((found.place != Place::Slot && found.place != Place::SlotText) || config.recordWrites) {
        return std::string("read-only");
    }
    const auto values = found.branch->values.find(found.index);
    // A slot without names, or the twin of a named one under the node of texts, takes any string
    // as it is, even one that matches no name.
    if (found.place == Place::SlotText || values == found.branch->values.end()) {
        const auto* text = std::get_if<std::string>(&value);
        return text == nullptr ? Failure(wrongType + " for a string") : studio.slot(config.number, found.index, *text);
    }
    // An enumeration: a number of one of its names, or the name itself.
    const std::vector<std::string>& names = values->second;
    std::optional<std::int64_t> number;
    if (const auto* given = std::get_if<std::int64_t>(&value)) {
        number = *given;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        const auto at = std::find(names.begin(), names.end(), *text);
        // Names win over numbers: with the names 10 and 20, the text "10" picks position 0,
        // whereas "1" matches no name and is read as position 1.
        number = at != names.end() ? std::optional<std::int64_t>(at - names.begin()) : wholeNumber(*text);
    } else {
        return wrongType + " for an enumeration";
    }
    if (!number || *number < 0 || *number >= static_cast<std::int64_t>(names.size())) {
        return glow::toText(value) + " is none of the " + std::to_string(names.size()) + " values";
    }
    taken = *number;
    // The slot holds the position as text, which parameterContents() turns back into a number.
    // With the names off and on, a consumer writing "on" makes the studio receive "1".
    return studio.slot(config.number, found.index, std::to_string(*number));
}

// A refused write is answered at once with the old contents, so that the consumer's display can
// fall back. An accepted one gets no direct answer; the change goes out through publish() once it
// is reported.
void StudioTree::setValue(int connection, const glow::Path& path, const glow::Value& value, StudioOperations& studio,
                          TreeOutput& out) {
    const std::optional<Found> found = find(path);
    if (!found) {
        unknown(connection, path, "setValue", out);
        return;
    }
    const std::string consumer = "consumer " + std::to_string(connection);
    if (!isParameter(found->place)) {
        const bool root = found->place == Place::Root;
        answer(connection, root ? glow::Root{glow::RootElements{}} : rootOf(element(*found, path)), out);
        out.traced.push_back(consumer + ": set " + where(path) + " to " + glow::toText(value) +
                             " refused: it has no value; answered with " + (root ? "an empty root" : "the element"));
        return;
    }
    // Read before the write, because the studio may report the change during the call and the
    // branch would already hold the new value.
    const glow::ParameterContents before = parameterContents(*found);
    const std::string what = pathText(path) + " " + quoted(*before.identifier);
    glow::Value taken = value;
    // While this is set, publish() also sends to this connection even if it isn't listening.
    // Clearing it right after the call keeps later changes from going there. 0 means no requester,
    // so connections need numbers other than 0.
    requester_ = connection;
    // Identity fields must not reach write(), which uses the branch.
    const Failure refused =
        found->place == Place::IdentityField ? Failure("read-only") : write(*found, value, taken, studio);
    requester_ = 0;
    if (refused) {
        answer(connection, rootOf(glow::Parameter{path, before, std::nullopt}), out);
        out.traced.push_back(consumer + ": set " + what + " to " + glow::toText(value) + " refused (" + *refused +
                             "); stays " + glow::toText(*before.value));
        return;
    }
    out.traced.push_back(consumer + " set " + what + ": " + glow::toText(*before.value) + " -> " + glow::toText(taken));
}

// Each connection in the message is decided on its own, so a refused target doesn't stop the
// others. A refusal is answered with the present route marked as locked; accepted takes are left
// to publish().
void StudioTree::connect(int connection, const glow::Path& path, const std::vector<glow::Connection>& wanted,
                         StudioOperations& studio, TreeOutput& out) {
    const std::optional<Found> found = find(path);
    if (!found) {
        unknown(connection, path, "connection", out);
        return;
    }
    const std::string consumer = "consumer " + std::to_string(connection);
    if (found->place != Place::Matrix) {
        answer(connection, rootOf(element(*found, path)), out);
        out.traced.push_back(consumer + ": connection at " + pathText(path) +
                             " refused: it is no matrix; answered with the element");
        return;
    }
    const Branch& branch = *found->branch;
    const auto sourceText = [&](int source) {
        const RouterSource* known =
            named(branch.config.sources, source, [](const RouterSource& each) { return each.number; });
        return "source " + std::to_string(source) + (known != nullptr ? " " + quoted(known->name) : "");
    };
    for (const glow::Connection& each : wanted) {
        const RouterDestination* destination =
            named(branch.config.destinations, each.target, [](const RouterDestination& one) { return one.index; });
        const std::string target = pathText(path) + " target " + std::to_string(each.target) +
                                   (destination != nullptr ? " " + quoted(destination->name) : "");
        const auto route = branch.routes.find(each.target);
        const int before = route == branch.routes.end() ? 0 : route->second;
        std::string asked;
        for (const std::uint32_t source : each.sources) {
            asked += (asked.empty() ? "" : ",") + std::to_string(source);
        }
        requester_ = connection;
        Failure refused;
        // The first rule that fails gives the reason: sources 4 and 7 for one target are refused
        // with "at most 1 source per target". Operations other than Disconnect are handled alike,
        // as the target's one source is replaced either way.
        if (each.operation == glow::ConnectionOperation::Disconnect || each.sources.empty()) {
            refused = "a one-to-N target always has a source";
        } else if (each.sources.size() > static_cast<std::size_t>(connectsPerTarget)) {
            refused = "at most " + std::to_string(connectsPerTarget) + " source per target";
        } else if (each.sources[0] > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
            refused = "no source " + std::to_string(each.sources[0]);
        } else {
            refused = studio.route(branch.config.number, each.target, static_cast<int>(each.sources[0]));
        }
        requester_ = 0;
        if (!refused) {
            out.traced.push_back(consumer + " took " + target + ": " + sourceText(before) + " -> " +
                                 sourceText(static_cast<int>(each.sources[0])));
            continue;
        }
        glow::Connection current;
        current.target = each.target;
        if (before > 0) {
            current.sources.push_back(static_cast<std::uint32_t>(before));
        }
        current.disposition = glow::ConnectionDisposition::Locked;
        answer(connection,
               rootOf(glow::Matrix{path, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::vector<glow::Connection>{current}}),
               out);
        out.traced.push_back(consumer + ": take " + target + " <- " + (asked.empty() ? "none" : asked) + " refused (" +
                             *refused + "); stays " + sourceText(before));
    }
}

// Stores the state the studio reports and then publishes it. Unknown devices are ignored, and so
// are negative indexes, which would become huge path numbers.
void StudioTree::changed(const Revertive& state, TreeOutput& out) {
    Branch* branch = branchOf(state.device);
    if (branch == nullptr || state.index < 0) {
        return;
    }
    const glow::Path device{branch->number};
    switch (branch->config.kind) {
    case DeviceKind::Router: {
        branch->routes[state.index] = state.state;
        glow::Connection connection;
        connection.target = state.index;
        if (state.state > 0) {
            connection.sources.push_back(static_cast<std::uint32_t>(state.state));
        }
        const glow::Path matrix = child(device, matrixNumber);
        publish(matrix,
                glow::Matrix{matrix, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::vector<glow::Connection>{std::move(connection)}},
                out);
        break;
    }
    case DeviceKind::Info: {
        const bool appeared = branch->texts.emplace(state.index, state.text).second;
        branch->texts[state.index] = state.text;
        if (appeared && branch->config.recordWrites) {
            // Must come before slotNumber() below, which looks the index up in entries. A first
            // write to slot 7 after one existing entry makes it number 2.
            branch->entries.push_back(state.index);
        }
        const Found found{Place::Slot, branch, state.index};
        const glow::Path path = child(device, slotNumber(*branch, state.index));
        glow::ParameterContents contents = parameterContents(found);
        // A new slot is published in full because no consumer has seen its identifier or type. For
        // a known one the value is taken from the contents, not from state.text, so an enumeration
        // goes out as its number.
        if (!appeared) {
            contents = valueOnly(*contents.value);
        }
        publish(path, glow::Parameter{path, std::move(contents), std::nullopt}, out);
        // The twin under the node of texts changes along: text "1" goes out as the integer 1 on
        // the slot and as the string "1" here.
        if (branch->values.contains(state.index)) {
            const glow::Path text = child(child(device, textsNumber), static_cast<std::uint32_t>(state.index));
            publish(text, glow::Parameter{text, valueOnly(state.text), std::nullopt}, out);
        }
        break;
    }
    case DeviceKind::Gpi: {
        // Points exist only as configured, so a report for another number creates nothing.
        if (!branch->points.contains(state.index)) {
            return;
        }
        branch->points[state.index] = state.state != 0;
        const glow::Path path = child(device, static_cast<std::uint32_t>(state.index));
        publish(path, glow::Parameter{path, valueOnly(state.state != 0), std::nullopt}, out);
        break;
    }
    }
}

// A repeated report sends nothing. Only the device's node is published; the nodes below it show
// the new flag when they are listed next.
void StudioTree::setOnline(int device, bool online, TreeOutput& out) {
    Branch* branch = branchOf(device);
    if (branch == nullptr || branch->online == online) {
        return;
    }
    branch->online = online;
    const glow::Path path{branch->number};
    publish(path, glow::Node{path, deviceContents(*branch), std::nullopt}, out);
}

// Sends to connections listening on the element or on its direct parent: a change at 2.5 reaches
// listeners on 2.5 and 2, but not one that listed only the root. The path must not be empty, since
// its last number is cut off to get the parent.
void StudioTree::publish(const glow::Path& path, const glow::Element& element, TreeOutput& out) {
    const glow::Path parent(path.begin(), path.end() - 1);
    // One frame is shared by all receivers, so a change is encoded once however many listen.
    const auto framed = std::make_shared<const ::ember::Bytes>(::ember::frame(rootOf(element)));
    // True from the start when no write is in progress, which keeps the final step from queuing a
    // message for connection 0.
    bool requesterHasIt = requester_ == 0;
    for (const auto& [connection, paths] : listening_) {
        if (paths.contains(path) || paths.contains(parent)) {
            out.messages.push_back({connection, framed});
            requesterHasIt = requesterHasIt || connection == requester_;
        }
    }
    if (!requesterHasIt) {
        out.messages.push_back({requester_, framed});
    }
}

}  // namespace orva::host::emberplus
