#include "validate/handed_in.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "interface/orva_interface.h"
#include "validate/checking_host.h"
#include "validate/memory_probe.h"

namespace orva::validate {

namespace {
constexpr std::size_t zoneSize = 16;

std::string bytes(std::ptrdiff_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}
}  // namespace

HandedIn::~HandedIn() {
    for (const Buffer& buffer : buffers_) {
        ::munmap(buffer.mapping, buffer.mapped);
    }
}

void* HandedIn::copy(const void* bytes, std::size_t size, std::size_t alignment, std::string what) {
    const std::size_t page = pageSize();
    const std::size_t pages = (zoneSize + size + alignment + page - 1) / page + 1;
    void* mapping = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* base = static_cast<unsigned char*>(mapping);
    unsigned char* end = base + (pages - 1) * page;
    ::mprotect(end, page, PROT_NONE);
    auto* start = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(end) - size) &
                                                   ~(static_cast<std::uintptr_t>(alignment) - 1));
    unsigned char* zoneStart = start - std::min<std::size_t>(zoneSize, static_cast<std::size_t>(start - base));
    std::memset(zoneStart, guardFill, static_cast<std::size_t>(end - zoneStart));
    std::memcpy(start, bytes, size);
    buffers_.push_back(Buffer{mapping, pages * page, zoneStart, start, size, end, std::move(what)});
    return start;
}

const char* HandedIn::text(const std::optional<std::string>& text, std::string what) {
    if (!text) {
        return nullptr;
    }
    return static_cast<const char*>(copy(text->c_str(), text->size() + 1, 1, std::move(what)));
}

intptr_t HandedIn::revertive(const Revertive& event) {
    std::vector<char> bytes(orva_revertive_text_offset + event.text.size() + 1);
    const orva_revertive_record fields{event.device, 0, event.index, event.state};
    std::memcpy(bytes.data(), &fields, sizeof fields);
    std::memcpy(bytes.data() + orva_revertive_text_offset, event.text.c_str(), event.text.size() + 1);
    return reinterpret_cast<intptr_t>(
        copy(bytes.data(), bytes.size(), alignof(orva_revertive_record), "the revertive record"));
}

intptr_t HandedIn::button(const Button& event) {
    orva_key_value_layout payload{};
    payload.key = text(event.key, "the button's key");
    const char* empty = text(std::string(), "an empty part");
    for (const char*& part : payload.parts) {
        part = empty;
    }
    payload.value = text(event.value, "the button's value");
    payload.hasValue = !event.value.empty();
    orva_button_record record{};
    record.panelId = text(event.panel, "the panel id");
    record.controlId = text(event.control, "the control id");
    record.payload = static_cast<const orva_key_value_layout*>(
        copy(&payload, sizeof payload, alignof(orva_key_value_layout), "the button payload"));
    return reinterpret_cast<intptr_t>(copy(&record, sizeof record, alignof(orva_button_record), "the button record"));
}

std::vector<std::string> HandedIn::damage() const {
    std::vector<std::string> found;
    for (const Buffer& buffer : buffers_) {
        for (const unsigned char* p = buffer.zoneStart; p < buffer.start; ++p) {
            if (*p != guardFill) {
                found.push_back(buffer.what + " was written " + bytes(buffer.start - p) + " before its start");
                break;
            }
        }
        for (const unsigned char* p = buffer.end; p > buffer.start + buffer.size; --p) {
            if (p[-1] != guardFill) {
                found.push_back(buffer.what + " was written " + bytes(p - (buffer.start + buffer.size)) +
                                " past its end");
                break;
            }
        }
    }
    return found;
}

void HandedIn::retire() {
    for (const Buffer& buffer : buffers_) {
        // A text keeps its NUL: a kept pointer reads the fill, not past the buffer.
        const bool text = buffer.size > 0 && buffer.start[buffer.size - 1] == '\0';
        std::memset(buffer.start, recordFill, buffer.size - (text ? 1 : 0));
    }
}

}  // namespace orva::validate
