// What a browser holds after the messages it got: the last "state" with every later
// "changes" applied, as the page applies them (web/page/console.js). The tests compare it
// with the state a newcomer gets, so a change left out, or applied wrongly, shows.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace web_test {

class ClientView {
public:
    using json = nlohmann::json;

    // Applies every message of the kinds above; the others are left alone.
    void apply(const std::vector<json>& messages) {
        for (const json& message : messages) {
            apply(message);
        }
    }
    void apply(const json& message) {
        if (message["type"] == "state") {
            state = message;
            state["type"] = "state";
        } else if (message["type"] == "changes") {
            applyChanges(message);
        }
    }

    json state;

private:
    static json* find(json& list, const char* key, const json& value) {
        for (json& element : list) {
            if (element[key] == value) {
                return &element;
            }
        }
        return nullptr;
    }

    void applyChanges(const json& changes) {
        for (const char* member : {"alive", "virtualTime", "now", "router", "gpi", "info"}) {
            if (changes.contains(member)) {
                state[member] = changes[member];
            }
        }
        json& panels = state["panels"];
        for (const json& panel : changes.value("panels", json::array())) {
            if (json* shown = find(panels, "panel", panel["panel"])) {
                *shown = panel;
            } else {
                panels.push_back(panel);
            }
        }
        if (changes.contains("shown")) {
            json ordered = json::array();
            for (const json& number : changes["shown"]) {
                ordered.push_back(*find(panels, "panel", number));
            }
            panels = ordered;
        }
        for (const json& control : changes.value("controls", json::array())) {
            json* shown = find(find(panels, "panel", control["panel"])->at("controls"), "id", control["id"]);
            (*shown)["enabled"] = control["enabled"];
            (*shown)["properties"] = control["properties"];
        }
        for (const json& route : changes.value("routes", json::array())) {
            (*find(state["router"]["destinations"], "index", route["index"]))["source"] = route["source"];
        }
        for (const json& point : changes.value("points", json::array())) {
            *find(state["gpi"]["points"], "point", point["point"]) = point;
        }
        for (const json& follow : changes.value("follows", json::array())) {
            *find(state["gpi"]["follows"], "input", follow["input"]) = follow;
        }
        for (const json& slot : changes.value("slots", json::array())) {
            applySlot(*find(state["info"], "device", slot["device"]), slot);
        }
        for (const json& writes : changes.value("writes", json::array())) {
            json& kept = (*find(state["info"], "device", writes["device"]))["writes"];
            json all = writes["writes"];
            all.insert(all.end(), kept.begin(), kept.end());
            all.erase(all.begin() + writes["kept"].get<std::ptrdiff_t>(), all.end());
            kept = all;
        }
    }

    // The slots stay in index order.
    static void applySlot(json& driver, const json& slot) {
        json& slots = driver["slots"];
        auto at = slots.begin();
        while (at != slots.end() && (*at)["index"] < slot["index"]) {
            ++at;
        }
        const bool there = at != slots.end() && (*at)["index"] == slot["index"];
        if (slot["text"].is_null()) {
            if (there) {
                slots.erase(at);
            }
        } else if (there) {
            (*at)["text"] = slot["text"];
        } else {
            slots.insert(at, json{{"index", slot["index"]}, {"text", slot["text"]}});
        }
    }
};

}  // namespace web_test
