// orva_stringlist: an ordered list of orva_string items, and its iterator.
//
// Built from a text and a separator, the list holds the pieces between separators in
// order, empty pieces included; an empty (or null) text gives an empty list:
//   "alm_1,alm_2" split at ','  gives "alm_1", "alm_2"
//   "a,,b"                      gives "a", "", "b"
//   "a,"                        gives "a", ""
//   ""                          gives no items
// toString joins the items with the separator between them: one item gives that item
// alone, no items give "".
#pragma once

#include <vector>

#include "hostlib/orva_string.h"

class orva_stringlistIterator;

class orva_stringlist {
public:
    orva_stringlist() = default;
    orva_stringlist(const orva_stringlist& other) = default;
    orva_stringlist(const char* text, char separator);
    orva_stringlist(const orva_string& text, char separator);
    virtual ~orva_stringlist() = default;
    orva_stringlist& operator=(const orva_stringlist& other) = default;

    orva_stringlist& operator<<(const orva_string& item);
    orva_string toString(char separator) const;

    int count() const;
    // The item at `position`, or the empty text when the position is out of range.
    orva_string at(int position) const;

    orva_stringlistIterator begin() const;
    orva_stringlistIterator end() const;

private:
    friend class orva_stringlistIterator;
    std::vector<orva_string> items_;
};

// Walks a list from begin() to end(). Valid while the list it came from is alive and
// unchanged.
class orva_stringlistIterator {
public:
    const orva_string& operator*() const;
    bool operator!=(const orva_stringlistIterator& other) const;
    orva_stringlistIterator& operator++();

private:
    friend class orva_stringlist;
    orva_stringlistIterator(const orva_stringlist* list, std::size_t position) : list_(list), position_(position) {}
    const orva_stringlist* list_;
    std::size_t position_;
};
