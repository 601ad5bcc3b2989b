#include "web/internal/state_changes.h"

#include <map>
#include <string>

namespace orva::web::detail {

namespace {

// The members of each element of `list` by its `key` member.
std::map<Json, const Json*> byKey(const Json& list, const char* key) {
    std::map<Json, const Json*> found;
    for (const Json& element : list) {
        found.emplace(element.at(key), &element);
    }
    return found;
}

// The keys of a list's elements, in order.
Json keys(const Json& list, const char* key) {
    Json found = Json::array();
    for (const Json& element : list) {
        found.push_back(element.at(key));
    }
    return found;
}

void add(Json& changes, const char* member, Json element) { changes[member].push_back(std::move(element)); }

// A panel's layout: all but the controls' enabled state and properties.
bool sameLayout(const Json& before, const Json& after) {
    if (before.at("file") != after.at("file") || before.at("error") != after.at("error") ||
        before.at("width") != after.at("width") || before.at("height") != after.at("height") ||
        before.at("controls").size() != after.at("controls").size()) {
        return false;
    }
    for (std::size_t at = 0; at < after.at("controls").size(); ++at) {
        const Json& was = before["controls"][at];
        const Json& is = after["controls"][at];
        for (const char* member : {"id", "kind", "x", "y", "width", "height"}) {
            if (was.at(member) != is.at(member)) {
                return false;
            }
        }
    }
    return true;
}

void panelChanges(const Json& before, const Json& after, Json& changes) {
    if (keys(before, "panel") != keys(after, "panel")) {
        changes["shown"] = keys(after, "panel");
    }
    const auto was = byKey(before, "panel");
    for (const Json& panel : after) {
        const auto found = was.find(panel.at("panel"));
        if (found == was.end() || !sameLayout(*found->second, panel)) {
            add(changes, "panels", panel);
            continue;
        }
        const Json& controls = found->second->at("controls");
        for (std::size_t at = 0; at < panel.at("controls").size(); ++at) {
            const Json& control = panel["controls"][at];
            if (controls[at].at("enabled") != control.at("enabled") ||
                controls[at].at("properties") != control.at("properties")) {
                add(changes, "controls",
                    {{"panel", panel.at("panel")},
                     {"id", control.at("id")},
                     {"enabled", control.at("enabled")},
                     {"properties", control.at("properties")}});
            }
        }
    }
}

void routerChanges(const Json& before, const Json& after, Json& changes) {
    if (before.is_null() || after.is_null() || before.at("device") != after.at("device") ||
        before.at("name") != after.at("name") || before.at("sources") != after.at("sources") ||
        keys(before.at("destinations"), "index") != keys(after.at("destinations"), "index")) {
        if (before != after) {
            changes["router"] = after;
        }
        return;
    }
    const Json& was = before.at("destinations");
    const Json& is = after.at("destinations");
    for (std::size_t at = 0; at < is.size(); ++at) {
        if (was[at].at("name") != is[at].at("name")) {
            changes["router"] = after;
            changes.erase("routes");
            return;
        }
        if (was[at].at("source") != is[at].at("source")) {
            add(changes, "routes", {{"index", is[at].at("index")}, {"source", is[at].at("source")}});
        }
    }
}

void gpiChanges(const Json& before, const Json& after, Json& changes) {
    if (before.is_null() || after.is_null() || before.at("device") != after.at("device") ||
        before.at("name") != after.at("name") ||
        keys(before.at("points"), "point") != keys(after.at("points"), "point") ||
        keys(before.at("follows"), "input") != keys(after.at("follows"), "input")) {
        if (before != after) {
            changes["gpi"] = after;
        }
        return;
    }
    for (const char* member : {"points", "follows"}) {
        const Json& was = before.at(member);
        const Json& is = after.at(member);
        for (std::size_t at = 0; at < is.size(); ++at) {
            if (was[at] != is[at]) {
                add(changes, member, is[at]);
            }
        }
    }
}

// The writes newer than the newest of `before`: the fewest of the first of `after` that
// `before` follows (less its oldest ones, which fell off the end); all of them when
// `before` is not there at all.
Json newWrites(const Json& before, const Json& after) {
    std::size_t added = 0;
    for (; added < after.size(); ++added) {
        bool follows = before.size() + added >= after.size();
        for (std::size_t at = added; at < after.size() && follows; ++at) {
            follows = after[at] == before[at - added];
        }
        if (follows) {
            break;
        }
    }
    return Json(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(added));
}

void infoChanges(const Json& before, const Json& after, Json& changes) {
    bool same = keys(before, "device") == keys(after, "device");
    for (std::size_t at = 0; same && at < after.size(); ++at) {
        same = before[at].at("name") == after[at].at("name");
    }
    Json found = Json::object();
    for (std::size_t at = 0; same && at < after.size(); ++at) {
        const Json& device = after[at].at("device");
        const auto was = byKey(before[at].at("slots"), "index");
        const auto is = byKey(after[at].at("slots"), "index");
        for (const auto& [index, slot] : is) {
            if (const auto old = was.find(index); old == was.end() || *old->second != *slot) {
                add(found, "slots", {{"device", device}, {"index", index}, {"text", slot->at("text")}});
            }
        }
        for (const auto& [index, slot] : was) {
            if (!is.contains(index)) {
                add(found, "slots", {{"device", device}, {"index", index}, {"text", nullptr}});
            }
        }
        const Json& kept = after[at].at("writes");
        const Json writes = newWrites(before[at].at("writes"), kept);
        if (!writes.empty() || kept.size() != before[at].at("writes").size()) {
            add(found, "writes", {{"device", device}, {"writes", writes}, {"kept", kept.size()}});
        }
    }
    if (!same) {
        changes["info"] = after;
        return;
    }
    changes.update(found);
}

}  // namespace

Json stateChanges(const Json& before, const Json& after) {
    Json changes = Json::object();
    for (const char* member : {"alive", "virtualTime", "now"}) {
        if (before.at(member) != after.at(member)) {
            changes[member] = after.at(member);
        }
    }
    panelChanges(before.at("panels"), after.at("panels"), changes);
    routerChanges(before.at("router"), after.at("router"), changes);
    gpiChanges(before.at("gpi"), after.at("gpi"), changes);
    infoChanges(before.at("info"), after.at("info"), changes);
    return changes;
}

}  // namespace orva::web::detail
