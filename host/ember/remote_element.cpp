/*
 * Builds the requests an Ember+ device sends to its provider and turns the provider's messages
 * back into updates by index. Each request addresses its element by full path, so it needs nothing
 * from an earlier answer. absorb() starts a fresh Reading for each message and hands the root
 * elements to absorbElement(), which recurses through their children and rebuilds the paths on the
 * way. The helpers before them decide which value types suit a device and word the complaint when
 * an element doesn't fit.
 */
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

// Only direct children count: 3.1 is a child of 3, while 3 itself and 3.1.2 are not. The size test
// comes first because std::equal() reads as many numbers from path as parent has.
bool isChildOf(const glow::Path& path, const glow::Path& parent) {
    return path.size() == parent.size() + 1 && std::equal(parent.begin(), parent.end(), path.begin());
}

std::optional<int> pointState(const glow::Value& value) {
    if (const auto* state = std::get_if<bool>(&value)) {
        return *state ? 1 : 0;
    }
    // An integer other than 0 and 1 gives no state, so a point reading 2 yields no update instead
    // of being taken as on.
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
        // Default stream formatting keeps six significant digits and drops trailing zeros: 2.50
        // reads as 2.5 and 0.1234567 as 0.123457.
        std::ostringstream text;
        text << *real;
        return text.str();
    }
    if (const auto* state = std::get_if<bool>(&value)) {
        return std::string(*state ? "1" : "0");
    }
    return std::nullopt;
}

// The parameter's type as the DTD derives it: a trigger, an enumeration where it names
// its entries, else the type of its value, else its declared type.
std::optional<glow::ParameterType> effectiveType(const glow::ParameterContents& contents) {
    if (contents.type == glow::ParameterType::Trigger) {
        return contents.type;
    }
    // Tested before the value, since an enumeration's value travels as an integer and would
    // otherwise be reported as one.
    if (contents.enumeration || contents.enumMap) {
        return glow::ParameterType::Enum;
    }
    if (contents.value) {
        // Indexed by the number of the variant's alternative, so the entries must follow the order
        // in which glow::Value declares its alternatives, with one entry for each.
        static constexpr glow::ParameterType byValue[] = {glow::ParameterType::Integer, glow::ParameterType::Real,
                                                          glow::ParameterType::String, glow::ParameterType::Boolean,
                                                          glow::ParameterType::Octets};
        return byValue[contents.value->index()];
    }
    return contents.type;
}

const char* typeName(glow::ParameterType type) {
    switch (type) {
    case glow::ParameterType::Integer:
        return "an integer";
    case glow::ParameterType::Real:
        return "a real";
    case glow::ParameterType::String:
        return "a string";
    case glow::ParameterType::Boolean:
        return "a boolean";
    case glow::ParameterType::Trigger:
        return "a trigger";
    case glow::ParameterType::Enum:
        return "an enumeration";
    case glow::ParameterType::Octets:
        break;
    }
    return "an octets";
}

// Asked only for GPI devices and information drivers, as absorbElement() reads no parameters for a
// router. Triggers and octets suit neither.
bool takes(DeviceKind kind, glow::ParameterType type) {
    if (kind == DeviceKind::Gpi) {
        return type == glow::ParameterType::Boolean || type == glow::ParameterType::Integer;
    }
    return type == glow::ParameterType::String || type == glow::ParameterType::Enum ||
           type == glow::ParameterType::Integer || type == glow::ParameterType::Real;
}

// What a device of the kind needs at its path.
const char* needs(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Router:
        return "a router needs a matrix";
    case DeviceKind::Info:
        return "an information driver needs a node of strings";
    case DeviceKind::Gpi:
        break;
    }
    return "a GPI device needs a node of booleans";
}

template <class Kind>
const char* elementName() {
    if constexpr (std::is_same_v<Kind, glow::Node>) {
        return "a node";
    } else if constexpr (std::is_same_v<Kind, glow::Parameter>) {
        return "a parameter";
    } else if constexpr (std::is_same_v<Kind, glow::Matrix>) {
        return "a matrix";
    } else {
        return "a function";
    }
}

}  // namespace

std::string stateText(DeviceKind kind, const RemoteElement::Update& update) {
    switch (kind) {
    case DeviceKind::Router:
        return "source " + std::to_string(update.state);
    case DeviceKind::Info:
        return '"' + update.text + '"';
    case DeviceKind::Gpi:
        break;
    }
    return std::to_string(update.state);
}

std::string pathText(const glow::Path& path) {
    std::string text;
    for (const std::uint32_t number : path) {
        text += (text.empty() ? "" : ".") + std::to_string(number);
    }
    return text;
}

// The command sits among the children of an otherwise empty element, which is how Glow asks about
// the element at a path. A router asks its matrix directly; the other kinds ask their node.
glow::Root RemoteElement::directoryRequest() const {
    if (kind_ == DeviceKind::Router) {
        return glow::Root{glow::RootElements{
            {glow::Matrix{path_, std::nullopt, getDirectory(), std::nullopt, std::nullopt, std::nullopt}}}};
    }
    return glow::Root{glow::RootElements{{glow::Node{path_, std::nullopt, getDirectory()}}}};
}

// source must not be negative, since the cast would turn -1 into 4294967295. Absolute replaces the
// target's whole source list, so the old source needs no separate disconnect.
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

// The root elements start with an empty parent path, so a relative number counts from the root. A
// root that carries something else than elements gives an empty Reading.
RemoteElement::Reading RemoteElement::absorb(const glow::Root& root) const {
    Reading reading;
    std::optional<std::string> child;
    if (const auto* elements = std::get_if<glow::RootElements>(&root)) {
        for (const glow::Element& element : elements->elements) {
            absorbElement(element, {}, reading, child);
        }
    }
    // Runs after the whole message is read, because a child seen early proves nothing if the
    // matrix itself follows. Only at the end is it known that the answer held children alone.
    if (kind_ == DeviceKind::Router && !reading.listed && !reading.wrongKind && child) {
        reading.wrongKind = "ember-path " + pathText(path_) + " holds " + *child + "; " + needs(kind_);
    }
    // One misfit voids the message, including updates collected before it was found, so callers
    // never get half of a wrong element.
    if (reading.wrongKind) {
        reading.updates.clear();
        reading.writable.clear();
        reading.locked.clear();
        reading.listed = false;
    }
    return reading;
}

// Works depth first: the recursion passes the element's own path down as parent, while reading and
// child gather the results of the whole message. A command carries no state and ends the descent.
void RemoteElement::absorbElement(const glow::Element& element, const glow::Path& parent, Reading& reading,
                                  std::optional<std::string>& child) const {
    if (std::holds_alternative<glow::Command>(element)) {
        return;
    }
    std::visit(
        [&](const auto& each) {
            using Kind = std::decay_t<decltype(each)>;
            if constexpr (!std::is_same_v<Kind, glow::Command>) {
                const glow::Path path = glow::qualifiedPath(each.address, parent);
                const bool wanted =
                    kind_ == DeviceKind::Router ? std::is_same_v<Kind, glow::Matrix> : std::is_same_v<Kind, glow::Node>;
                if (isChildOf(path, path_) && !child) {
                    child = pathText(path) + ", " + elementName<Kind>();
                }
                if (path == path_ && !wanted && !reading.wrongKind) {
                    reading.wrongKind =
                        "ember-path " + pathText(path_) + " is " + elementName<Kind>() + "; " + needs(kind_);
                }
                if constexpr (std::is_same_v<Kind, glow::Matrix>) {
                    if (kind_ == DeviceKind::Router && path == path_) {
                        reading.listed = true;
                        for (const glow::Connection& connection :
                             each.connections.value_or(std::vector<glow::Connection>{})) {
                            // A matrix may report several sources for one target; the last one
                            // wins, so sources 3 and 10 give 10. An empty list gives 0, meaning no
                            // source.
                            const int source =
                                connection.sources.empty() ? 0 : static_cast<int>(connection.sources.back());
                            reading.updates.push_back({connection.target, source, ""});
                            if (connection.disposition == glow::ConnectionDisposition::Locked) {
                                reading.locked.insert(connection.target);
                            }
                        }
                    }
                }
                if constexpr (std::is_same_v<Kind, glow::Node>) {
                    if (kind_ != DeviceKind::Router && path == path_) {
                        reading.listed = true;
                    }
                }
                if constexpr (std::is_same_v<Kind, glow::Parameter>) {
                    // The upper limit keeps the cast to int in range; a parameter numbered above
                    // it is skipped and doesn't count as an answer.
                    if (kind_ != DeviceKind::Router && isChildOf(path, path_) &&
                        path.back() <= static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
                        reading.listed = true;
                        const int index = static_cast<int>(path.back());
                        // Without contents, or with contents that reveal no type, the parameter is
                        // accepted as it stands, because a message may carry only part of it.
                        const auto type = each.contents ? effectiveType(*each.contents) : std::nullopt;
                        if (type && !takes(kind_, *type) && !reading.wrongKind) {
                            reading.wrongKind = "ember-path " + pathText(path_) + " holds " + pathText(path) + ", " +
                                                typeName(*type) + " parameter; " +
                                                (kind_ == DeviceKind::Gpi ? "a GPI device needs booleans"
                                                                          : "an information driver needs strings");
                        }
                        if (each.contents && each.contents->access) {
                            reading.writable[index] = *each.contents->access == glow::ParameterAccess::Write ||
                                                      *each.contents->access == glow::ParameterAccess::ReadWrite;
                        }
                        if (each.contents && each.contents->value) {
                            if (kind_ == DeviceKind::Gpi) {
                                if (const auto state = pointState(*each.contents->value)) {
                                    reading.updates.push_back({index, *state, ""});
                                }
                            } else if (const auto text = slotText(*each.contents->value)) {
                                reading.updates.push_back({index, 0, *text});
                            }
                        }
                    }
                }
                // Children are visited whatever the element is, since the wanted one may sit
                // deeper: for path 3.1 the message may start at 3.
                for (const glow::Element& inner : each.children.value_or(glow::ElementCollection{})) {
                    absorbElement(inner, path, reading, child);
                }
            }
        },
        element);
}

}  // namespace orva::host::emberplus
