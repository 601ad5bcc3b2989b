// Event records as a host builds them, for a component's notify.
//
//   RevertiveRecord revertive(12, 3, 1, "Cam 1");
//   component->notify(revertive.data(), orva_revertive);
//   ButtonRecord button("20", "Page_1");
//   component->notify(button.data(), orva_button);
//
// Each record owns its memory (texts included) and stays valid while it lives; data()
// is the word to pass to notify. A button's payload has the key and value given and
// every part pointing to an empty text; with no value (std::nullopt) it says hasValue
// false. withoutPayload() and the null-text constructor model a host that passes null
// pointers (a component must read them as empty texts).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/orva_interface.h"

namespace orva::interface {

class RevertiveRecord {
public:
    RevertiveRecord(int32_t device, int32_t index, int32_t state, std::string_view text);
    // The same record kept inside this object for a text of up to about 240 bytes (a
    // longer one goes on the heap), for a host that makes one for every revertive and
    // wants no allocation for it. A component that reads past the text then reads this
    // object's own room, which a sanitizer does not see: the checked form above is the
    // one for checking a component.
    struct InPlace {};
    RevertiveRecord(InPlace, int32_t device, int32_t index, int32_t state, std::string_view text);
    // The record points into its own members.
    RevertiveRecord(const RevertiveRecord&) = delete;
    RevertiveRecord& operator=(const RevertiveRecord&) = delete;
    intptr_t data() const { return reinterpret_cast<intptr_t>(words_); }

private:
    static constexpr std::size_t inPlaceWords = 64;
    // The words a record of `text` takes.
    static std::size_t wordsFor(std::string_view text);
    void fill(int32_t device, int32_t index, int32_t state, std::string_view text);

    // Raw storage, aligned for the record's fixed fields, with the text inline. Unless
    // made InPlace it is on the heap and no larger than the record, so that a sanitizer
    // (and orva-validate) sees a component that reads past the text or keeps the record.
    std::vector<int32_t> bytes_;
    std::array<int32_t, inPlaceWords> inPlace_;
    int32_t* words_;
};

class ButtonRecord {
public:
    // A null optional puts a null pointer in the record.
    ButtonRecord(std::optional<std::string> panelId, std::optional<std::string> controlId,
                 std::optional<std::string> key = "", std::optional<std::string> value = "");
    // Points at the texts given, copying none: they must outlive the record. A null
    // value says hasValue false; the others must not be null.
    struct Borrowing {};
    ButtonRecord(Borrowing, const char* panelId, const char* controlId, const char* key, const char* value);
    // The record points into its own members.
    ButtonRecord(const ButtonRecord&) = delete;
    ButtonRecord& operator=(const ButtonRecord&) = delete;

    ButtonRecord& withoutPayload();
    intptr_t data() const { return reinterpret_cast<intptr_t>(&record_); }

private:
    std::optional<std::string> panelId_, controlId_, key_, value_;
    orva_key_value_layout payload_{};
    orva_button_record record_{};
};

}  // namespace orva::interface
