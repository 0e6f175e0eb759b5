// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/json_reader.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

// Builds the value from the parser's events. A container under construction is always the last
// member of its parent, and the parent gains nothing until it is complete, so the pointers on
// the stack stay valid.
class OrderedBuilder : public nlohmann::json_sax<json> {
  public:
    OrderedBuilder(int max_depth, std::string too_deep_error)
        : _max_depth(max_depth), _too_deep_error(std::move(too_deep_error)) {}

    json result;
    std::string error;

    bool null() override { return add(json(nullptr)); }
    bool boolean(bool value) override { return add(json(value)); }
    bool number_integer(number_integer_t value) override { return add(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(json(value)); }
    bool string(string_t& value) override { return add(json(std::move(value))); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        _key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& failure) override {
        error = failure.what();
        return false;
    }

  private:
    struct Open {
        json* container;
        std::unordered_map<std::string, std::size_t> index;  // object members by key
    };

    // Places a value in the open container (or as the result) and returns where it landed.
    json* place(json&& value) {
        if (_stack.empty()) {
            result = std::move(value);
            return &result;
        }
        Open& top = _stack.back();
        if (top.container->is_array()) {
            auto& items = top.container->get_ref<json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& members = top.container->get_ref<json::object_t&>();
        const auto [found, inserted] = top.index.try_emplace(_key, members.size());
        if (!inserted) {
            // (ordered_map's operator[] takes a key, so the slot is reached by iterator.)
            auto slot = members.begin() + static_cast<std::ptrdiff_t>(found->second);
            slot->second = std::move(value);
            return &slot->second;
        }
        members.emplace_back(std::move(_key), std::move(value));
        return &members.back().second;
    }

    bool add(json&& value) {
        place(std::move(value));
        return true;
    }

    bool open(json&& container) {
        if (static_cast<int>(_stack.size()) >= _max_depth) {
            error = _too_deep_error;
            return false;
        }
        _stack.push_back({place(std::move(container)), {}});
        return true;
    }

    bool close() {
        _stack.pop_back();
        return true;
    }

    int _max_depth;
    std::string _too_deep_error;
    std::vector<Open> _stack;
    std::string _key;
};

}  // namespace

JsonRead read_ordered_json(std::string_view text, int max_depth,
                           const std::string& too_deep_error) {
    OrderedBuilder builder(max_depth, too_deep_error);
    if (!json::sax_parse(text.begin(), text.end(), &builder)) return {json(), builder.error};
    return {std::move(builder.result), {}};
}

}  // namespace orbiscope
