#include "hostlib/orva_stringlist.h"

#include <climits>
#include <string>
#include <string_view>

orva_stringlist::orva_stringlist(const char* text, char separator) {
    const std::string_view whole(text == nullptr ? "" : text);
    if (whole.empty()) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        // A NUL separator is never found: a text holds none, so it stays one item.
        const std::size_t end = whole.find(separator, start);
        const std::string piece(whole.substr(start, end == std::string_view::npos ? end : end - start));
        items_.emplace_back(piece.c_str());
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

orva_stringlist::orva_stringlist(const orva_string& text, char separator) : orva_stringlist(text.c_str(), separator) {}

orva_stringlist& orva_stringlist::operator<<(const orva_string& item) {
    items_.push_back(item);
    return *this;
}

orva_string orva_stringlist::toString(char separator) const {
    // A NUL separator would end the text early; it joins with nothing between.
    const char between[2] = {separator, 0};
    orva_string joined;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) {
            joined += between;
        }
        joined += items_[i];
    }
    return joined;
}

int orva_stringlist::count() const {
    return items_.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(items_.size());
}

orva_string orva_stringlist::at(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= items_.size()) {
        return orva_string();
    }
    return items_[static_cast<std::size_t>(position)];
}

orva_stringlistIterator orva_stringlist::begin() const { return orva_stringlistIterator(this, 0); }

orva_stringlistIterator orva_stringlist::end() const { return orva_stringlistIterator(this, items_.size()); }

const orva_string& orva_stringlistIterator::operator*() const {
    static const orva_string pastTheEnd;
    if (list_ == nullptr || position_ >= list_->items_.size()) {
        return pastTheEnd;
    }
    return list_->items_[position_];
}

bool orva_stringlistIterator::operator!=(const orva_stringlistIterator& other) const {
    return list_ != other.list_ || position_ != other.position_;
}

orva_stringlistIterator& orva_stringlistIterator::operator++() {
    if (list_ != nullptr && position_ < list_->items_.size()) {
        ++position_;
    }
    return *this;
}
